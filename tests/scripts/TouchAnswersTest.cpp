// Every touch gets an answer, through the real scene files: a tap on the kitten (home, bath, spa)
// giggles or purrs, squashes and bounces her and blinks her eyes, at most once every 0.6 s, and
// changes nothing in the game; a tool that cannot be used now wiggles, says "not yet" and shows
// the hint for the right action at once, staying untouchable for the game.
#include <fstream>
#include <functional>

#include "HomeTestFixture.h"
#include "common/HintStep.h"
#include "common/IdleHint.h"
#include "common/KittenTapReaction.h"
#include "physics/Physics2D.h"

namespace sp::test {
namespace {

constexpr const char* kTools = "BathCleaningToolsParent/";

// Where each scene's kitten is painted (world units), away from every collider but mud spots.
struct KittenSpot {
    const char* scene;
    Vec3 at;
    const char* picture;
};
const KittenSpot kKittens[] = {
    {"Home", {0, -1.0f, 0}, "Kitty"},
    {"Sudhollow", {-0.3f, 0.2f, 0}, "KittyWater"},
    {"Velvetnook", {0, 0.9f, 0}, "NormalKitty"},
};

class TouchAnswersTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        for (const char* scene : {"Sudhollow", "Velvetnook"}) {
            std::filesystem::copy_file(sourceContent() / "scenes" / (std::string(scene) + ".json"),
                                       dir_ / "scenes" / (std::string(scene) + ".json"));
        }
    }
    // The home screen as the game starts, then `scene` unless it is the home screen; with
    // `answers` false the kitten's and the tools' answers are switched off before their first
    // frame. With `tracePath`, the run's trace goes there.
    void open(const std::string& scene, bool answers = true, const std::string& tracePath = "") {
        if (engine_) {
            restart();
        } else {
            loadHome();
        }
        std::string error;
        if (!tracePath.empty()) {
            ASSERT_TRUE(engine().trace().open(tracePath, &error)) << error;
        }
        if (scene != "Home") {
            frames(1);
            ASSERT_TRUE(engine().scenes().loadNow(scene, &error)) << error;
        }
        if (!answers) {
            obj("KittenTap").setActive(false);
            if (scene != "Home") obj("ToolNudge").setActive(false);
        }
    }
    void run(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    Vec2 screenAt(Vec3 world) { return engine().input().worldToScreen(*engine().mainCamera(), world); }
    void tapAt(Vec3 world) {
        touch(true, screenAt(world));
        frames(1);
        touch(false, screenAt(world));
        frames(1);
    }
    int kittenSounds() { return audio_.count("giggle") + audio_.count("purr"); }
    IdleHint& hint() { return *obj("IdleHint").get<IdleHint>(); }
    const HintStep* hintShown() { return hint().shown(); }
    const HintStep* step(const std::string& name) { return obj("IdleHint/" + name).get<HintStep>(); }
    bool colliderOn(const std::string& path) { return obj(path).get<Collider2D>()->enabled(); }
};

// Every object of the game as the trace dumps them; the answers' own objects and the hint (which
// changes nothing in the game either, see the hint's test) left out.
std::vector<nlohmann::json> gameState(const World& world) {
    std::vector<nlohmann::json> out;
    world.forEachObject([&](Object& o) {
        const std::string& path = o.path();
        if (path.rfind("KittenTap", 0) && path.rfind("ToolNudge", 0) && path.rfind("IdleHint", 0)) {
            out.push_back(dumpObject(o));
        }
    });
    return out;
}

// The trace's lines but the answers' own sounds.
std::vector<std::string> traceLines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        bool answer = false;
        for (const char* clip : {"giggle", "purr", "not_yet"}) {
            answer = answer || line.find(std::string("\"clip\":\"") + clip + "\"") != std::string::npos;
        }
        if (!answer) out.push_back(line);
    }
    return out;
}

}  // namespace

// On each scene: a tap on the kitten giggles, blinks her eyes and squashes her (she comes back
// to exactly her scale); a second tap within 0.6 s gets nothing, a later one purrs; a tap on a
// transparent corner of her picture is no tap on her. With sound off she still bounces, silently.
TEST_F(TouchAnswersTest, TheKittenAnswersATapWithAGiggleOrAPurrABounceAndABlinkAtMostEverySixTenths) {
    for (const KittenSpot& k : kKittens) {
        for (bool soundOn : {true, false}) {
            SCOPED_TRACE(std::string(k.scene) + (soundOn ? "" : ", sound off"));
            open(k.scene);
            run(k.scene == std::string("Velvetnook") ? 3 : 1.5);
            sound().PlaySound = soundOn;
            Object& kitten = obj(k.picture);
            const Vec3 rest = kitten.localScale(), place = kitten.position();
            Object& eyes = *obj("KittenTap").get<KittenTapReaction>()->HappyEyes;
            touch(true, screenAt(k.at));
            frames(1);
            EXPECT_EQ(audio_.count("giggle"), soundOn ? 1 : 0);
            EXPECT_TRUE(eyes.activeSelf()) << "the happy blink";
            touch(false, screenAt(k.at));
            frames(3);
            EXPECT_LT(kitten.localScale().y, rest.y) << "squashed";
            EXPECT_GT(kitten.localScale().x, rest.x) << "and wider";
            tapAt(k.at);  // 0.1 s after the first
            EXPECT_EQ(kittenSounds(), soundOn ? 1 : 0) << "not again so soon";
            run(0.6);
            EXPECT_EQ(kitten.localScale(), rest) << "back to exactly her scale";
            EXPECT_EQ(kitten.position(), place);
            EXPECT_FALSE(eyes.activeSelf());
            tapAt(k.at);
            EXPECT_EQ(audio_.count("purr"), soundOn ? 1 : 0) << "then a purr";
            EXPECT_EQ(obj("KittenTap").get<KittenTapReaction>()->answered(), 2);
            run(1);
            // The top left corner of her picture's rectangle is sky, not kitten.
            RectF r = kitten.get<SpriteRenderer>()->sprite.localRect();
            Vec3 corner = kitten.localToWorld().apply({r.x + 0.05f, r.y + r.height - 0.05f, 0});
            tapAt(corner);
            EXPECT_EQ(obj("KittenTap").get<KittenTapReaction>()->answered(), 2) << "a tap beside her";
            run(1);
            EXPECT_EQ(kitten.localScale(), rest);
            EXPECT_TRUE(errors_.empty() || k.scene == std::string("Sudhollow")) << errors_.front();
            errors_.clear();  // the bath's mask camera warns about a touch without a tool, as it should
        }
    }
}

// The answers change nothing the game keeps: played with taps on the kitten, on tools that can
// and cannot be used and on a paw, every object (the answers' own and the hint aside) dumps the
// same and the trace is the same line for line, the answers' sounds aside. In the spa the
// kitten keeps still while a paw is worked on.
TEST_F(TouchAnswersTest, TheAnswersChangeNothingInTheGame) {
    struct Scenario {
        const char* scene;
        std::function<void()> play;
    };
    const Vec3 home = kKittens[0].at, bath = kKittens[1].at, spa = kKittens[2].at;
    const Scenario scenarios[] = {
        {"Home",
         [&] {
             run(1);
             tapAt(home);
             run(0.3);
             tapAt(home);
             run(0.5);
             tapAt(home);
             run(2);
         }},
        {"Sudhollow",
         [&] {
             run(1.5);
             tapAt(bath);
             run(1);
             touch(true, screenOf(kTools + std::string("Soap")));
             frames(1);
             touch(true, screenOf("KittyWater"));
             run(1);
             touch(false, {0, 0});
             run(1);
             tapAt(bath);
             run(0.2);
             touch(true, screenOf(kTools + std::string("Dryer")));
             run(0.5);
             touch(false, {0, 0});
             run(2);
         }},
        {"Velvetnook",
         [&] {
             run(3);
             tapAt(spa);
             run(1);
             touch(true, screenOf("NailCutter"));
             run(0.5);
             touch(false, {0, 0});
             run(0.3);
             touch(true, screenOf("Paws/LeftHand"));
             frames(1);
             touch(false, screenOf("Paws/LeftHand"));
             run(1);
             tapAt(spa);  // the body is faded now: no answer
             run(3);
         }},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.scene);
        std::string withPath = (dir_ / "with.jsonl").string(), withoutPath = (dir_ / "without.jsonl").string();
        open(s.scene, true, withPath);
        s.play();
        std::vector<nlohmann::json> with = gameState(engine().world());
        int answered = obj("KittenTap").get<KittenTapReaction>()->answered();
        EXPECT_EQ(answered, s.scene == std::string("Velvetnook") ? 1 : 2);
        EXPECT_EQ(audio_.count("not_yet"), s.scene == std::string("Home") ? 0 : 1);
        ASSERT_TRUE(engine().trace().close());
        open(s.scene, false, withoutPath);
        s.play();
        std::vector<nlohmann::json> without = gameState(engine().world());
        ASSERT_TRUE(engine().trace().close());
        ASSERT_EQ(with.size(), without.size());
        for (size_t i = 0; i < with.size(); ++i) EXPECT_EQ(with[i], without[i]) << with[i]["path"];
        std::vector<std::string> a = traceLines(withPath), b = traceLines(withoutPath);
        EXPECT_GT(a.size(), 3u);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i;
    }
}

// In the bath the towel before its turn, in the spa the cutter before a paw is chosen: a touch
// (held, or dragged) makes it wiggle and say "not yet", and the hint shows the right action at
// once, while the finger is still down, and goes on after it; the tool stays untouchable (its
// collider off, no message of it) and comes back to exactly its rotation. A tool that can be
// used says nothing of the kind.
TEST_F(TouchAnswersTest, ALockedToolWigglesSaysNotYetAndTheHintShowsTheRightActionAtOnce) {
    struct Case {
        const char* scene;
        const char* tool;
        const char* message;
        const char* hintStep;
        const char* usable;
    };
    const Case cases[] = {
        {"Sudhollow", "BathCleaningToolsParent/Towel", "TowelMouseDown", "DragSoap", "BathCleaningToolsParent/Soap"},
        {"Velvetnook", "NailCutter", "NailCutterMouseDown", "PulsePawHint", "Paws/LeftHand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        std::string tracePath = (dir_ / "nudge.jsonl").string();
        open(c.scene, true, tracePath);
        run(c.scene == std::string("Velvetnook") ? 3 : 1.5);
        Object& tool = obj(c.tool);
        ASSERT_FALSE(colliderOn(c.tool));
        const Vec3 angles = tool.localEulerAngles();
        touch(true, screenOf(c.tool));
        frames(1);
        EXPECT_EQ(audio_.count("not_yet"), 1);
        frames(1);
        EXPECT_EQ(hintShown(), step(c.hintStep)) << "at once, the finger still down";
        touch(true, screenOf(c.tool) + Vec2{40, -60});  // dragged
        frames(5);
        EXPECT_NE(tool.localEulerAngles(), angles) << "it wiggles";
        EXPECT_FALSE(colliderOn(c.tool)) << "and stays untouchable";
        touch(false, screenOf(c.tool));
        run(1);
        EXPECT_EQ(tool.localEulerAngles(), angles);
        EXPECT_EQ(hintShown(), step(c.hintStep)) << "the hint goes on after the touch";
        EXPECT_EQ(audio_.count("not_yet"), 1);
        // The right action: no "not yet", and the touch hides the hint.
        touch(true, screenOf(c.usable));
        frames(1);
        EXPECT_EQ(hintShown(), nullptr);
        touch(false, screenOf(c.usable));
        frames(1);
        EXPECT_EQ(audio_.count("not_yet"), 1);
        ASSERT_TRUE(engine().trace().close());
        std::ifstream in(tracePath);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(all.find(std::string("\"") + c.message + "\""), std::string::npos) << "the game heard nothing of it";
        errors_.clear();
    }
}

}  // namespace sp::test
