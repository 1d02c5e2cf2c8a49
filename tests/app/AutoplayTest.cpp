// The built-in player reads the scene's hint steps: a scene with one more tool, named only by its
// hint step, is played without a line of the player changed; the plan's choices (another target,
// taps no hint shows, the end of the visit) come from its file; a broken plan is one error naming
// the file and the key.
#include <cmath>
#include <fstream>

#include "Autoplay.h"
#include "AutoplayPlan.h"
#include "TestSupport.h"
#include "common/HintStep.h"

namespace sp::test {
namespace {

// A kitten, a bell to tap and two tools to drag over it; the sponge, a tool the player has never
// heard of, is locked (its collider off) until the test unlocks it. The hint steps come latest
// stage first, as in the game's scenes.
std::string toolScene() {
    return std::string(R"({ "objects": [ )") + kCamera + R"(,
      { "name": "Kitten", "position": [0, 1, 0] },
      { "name": "Bell", "position": [-2, 3, 0], "components": [ { "type": "BoxCollider2D", "size": [0.5, 0.5] } ] },
      { "name": "OtherBell", "position": [2, 3, 0], "components": [ { "type": "BoxCollider2D", "size": [0.5, 0.5] } ] },
      { "name": "Soap", "position": [-1, -3, 0], "components": [ { "type": "BoxCollider2D", "size": [0.6, 0.6] } ] },
      { "name": "Sponge", "position": [1, -3, 0],
        "components": [ { "type": "BoxCollider2D", "size": [0.6, 0.6], "enabled": false } ] },
      { "name": "IdleHint", "components": [ { "type": "IdleHint", "Hand": "IdleHint/Hand", "Ring": "IdleHint/Ring" } ],
        "children": [
          { "name": "Hand", "active": false, "components": [ { "type": "SpriteRenderer" } ] },
          { "name": "Ring", "active": false, "components": [ { "type": "SpriteRenderer" } ] },
          { "name": "DragSponge", "components": [ { "type": "HintStep", "Gesture": "Drag", "Target": "Sponge", "Path": ["Kitten"] } ] },
          { "name": "DragSoap", "components": [ { "type": "HintStep", "Gesture": "Drag", "Target": "Soap", "Path": ["Kitten"] } ] },
          { "name": "TapBell", "components": [ { "type": "HintStep", "Gesture": "Tap", "Target": "Bell" } ] }
        ] }
    ] })";
}

class AutoplayTest : public EngineTest {
protected:
    // One frame played by `player`; notes where each press begins, by the object under it.
    void play(Autoplay& player, int n = 1) {
        for (int i = 0; i < n; ++i) {
            TouchState t = player.next(engine());
            if (t.held && !held_) presses_.push_back(objectAt({t.x, t.y}));
            held_ = t.held;
            if (t.held) last_ = {t.x, t.y};
            engine().input().setTouch(t);
            engine().frame(Engine::kFixedStep);
        }
    }
    std::string objectAt(Vec2 screen) {
        for (const char* name : {"Bell", "OtherBell", "Soap", "Sponge"}) {
            Vec2 s = screenOf(name);
            if (std::abs(s.x - screen.x) < 1 && std::abs(s.y - screen.y) < 1) return name;
        }
        return "elsewhere";
    }
    // How far the finger last pressed is from `world`, in world units across the screen.
    float fingerFrom(Vec2 world) const {
        Vec3 f = engine_->input().screenToWorld(*engine_->mainCamera(), {last_.x, last_.y, 0});
        return std::hypot(f.x - world.x, f.y - world.y);
    }
    void unlock(const char* tool) { obj(tool).get<Collider2D>()->setEnabled(true); }
    void lock(const char* tool) { obj(tool).get<Collider2D>()->setEnabled(false); }

    std::vector<std::string> presses_;
    bool held_ = false;
    Vec2 last_{0, 0};
};

TEST_F(AutoplayTest, ANewToolIsPlayedFromItsHintStepAlone) {
    load(toolScene());
    Autoplay player;
    play(player, 120);
    // The soap (the newest usable tool) taken up and scrubbed over the kitten.
    ASSERT_EQ(presses_, (std::vector<std::string>{"Soap"}));
    EXPECT_TRUE(held_);
    EXPECT_LT(fingerFrom({0, 1}), 2.0f) << "the soap goes over the kitten";

    unlock("Sponge");  // the next stage: the sponge can be used
    play(player, 120);
    ASSERT_EQ(presses_, (std::vector<std::string>{"Soap", "Sponge"}));
    EXPECT_TRUE(held_);
    EXPECT_LT(fingerFrom({0, 1}), 2.0f) << "the sponge is scrubbed over the kitten";

    lock("Sponge");  // its stage is over: the finger lets go, and the soap's step comes back
    play(player, 30);
    EXPECT_EQ(presses_.back(), "Soap");

    lock("Soap");  // only the bell is left: tapped once while its step stays on offer
    play(player, 120);
    EXPECT_EQ(presses_, (std::vector<std::string>{"Soap", "Sponge", "Soap", "Bell"}));
    EXPECT_FALSE(held_);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(AutoplayTest, ThePlanChoosesTheTargetTapsWhatNoHintShowsAndEndsTheVisit) {
    load(toolScene());
    lock("Soap");
    AutoplayPlan plan;
    std::string problem;
    ASSERT_TRUE(plan.parse(R"({ "scenes": { "Test": { "steps": { "TapBell": {
        "Presses": [ { "Target": "OtherBell", "Wait": 10, "Pictures": [ { "Name": "Rung", "At": 2 } ] } ],
        "Then": [ { "Target": "Soap", "Wait": 5 }, { "Target": "Bell", "EndsVisit": true } ] } } } } })",
                           &problem))
        << problem;
    Autoplay player(std::move(plan));
    std::vector<std::string> pictures;
    for (int i = 0; i < 120; ++i) {
        bool due = player.milestoneDue();
        play(player);
        std::string moment = player.milestone();
        EXPECT_EQ(due, !moment.empty());
        if (!moment.empty()) pictures.push_back(moment);
    }
    // The plan's own taps need their object only shown: the soap is locked, and still tapped.
    EXPECT_EQ(presses_, (std::vector<std::string>{"OtherBell", "Soap", "Bell"}));
    EXPECT_EQ(pictures, (std::vector<std::string>{"Test-open", "Test-Rung"}));
    EXPECT_TRUE(player.backHome(engine())) << "the visit is over on the first scene of the build list";
}

TEST_F(AutoplayTest, ASceneWithoutHintStepsIsNotTouchedAndSaysSoOnce) {
    load(std::string(R"({ "objects": [ )") + kCamera +
         R"(, { "name": "Bell", "components": [ { "type": "BoxCollider2D" } ] } ] })");
    std::vector<std::string> infos;
    engine().log().addListener([&](LogLevel, const std::string& s) { infos.push_back(s); });
    Autoplay player;
    play(player, 100);
    EXPECT_TRUE(presses_.empty());
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "autoplay: scene \"Test\" has no hint steps; not touching"), 1);
}

TEST(AutoplayPlanTest, TheGamesPlanReadsAndNamesOnlyStepsOfItsScenes) {
    AutoplayPlan plan;
    std::string error;
    ASSERT_TRUE(plan.read(std::string(SP_SOURCE_CONTENT_DIR) + "/autoplay/plan.json", &error)) << error;
    ASSERT_NE(plan.step("Velvetnook", "TapBottle"), nullptr);
    EXPECT_EQ(plan.step("Velvetnook", "TapBottle")->presses.size(), 5u);
    EXPECT_EQ(plan.step("Sudhollow", "TapBottle"), nullptr);
    EXPECT_FALSE(plan.picturesOpening("Velvetnook"));
    EXPECT_TRUE(plan.picturesOpening("Home"));
    // Every step the plan names is a hint step of that scene's file: a renamed step is caught here.
    for (const char* scene : {"Sudhollow", "Velvetnook"}) {
        std::ifstream in(std::string(SP_SOURCE_CONTENT_DIR) + "/scenes/" + scene + ".json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto json = nlohmann::json::parse(std::ifstream(std::string(SP_SOURCE_CONTENT_DIR) + "/autoplay/plan.json"));
        for (const auto& [step, value] : json["scenes"][scene]["steps"].items())
            EXPECT_NE(text.find("\"name\": \"" + step + "\""), std::string::npos) << scene << " has no step " << step;
    }
}

TEST(AutoplayPlanTest, ABrokenPlanIsOneErrorNamingTheFileAndTheKey) {
    struct Case {
        const char* text;
        const char* says;
    };
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const Case cases[] = {
        {"{ \"scenes\": ", "malformed JSON"},
        {"[1, 2]", "the plan: expected an object"},
        {"{ \"steps\": {} }", "unknown key \"steps\""},
        {"{ \"scenes\": { \"Home\": { \"steps\": { \"TapPlay\": { \"Wait\": \"soon\" } } } } }",
         "scenes.Home.steps.TapPlay.Wait: expected a whole number of frames from 0"},
        {"{ \"scenes\": { \"Home\": { \"steps\": { \"TapPlay\": { \"Hold\": 0 } } } } }",
         "TapPlay.Hold: expected a whole number"},
        {"{ \"scenes\": { \"Home\": { \"steps\": { \"TapPlay\": { \"Presses\": [ { \"Traget\": \"A\" } ] } } } } }",
         "TapPlay.Presses[0]: unknown key \"Traget\""},
        {"{ \"scenes\": { \"Home\": { \"steps\": { \"TapPlay\": { \"Then\": [ { \"Wait\": 3 } ] } } } } }",
         "TapPlay.Then[0]: \"Target\" is missing"},
        {"{ \"scenes\": { \"Home\": { \"steps\": { \"A\": { \"Presses\": [ { \"Pictures\": [ { \"Name\": \"x\", "
         "\"After\": \"Lunch\" } ] } ] } } } } }",
         "Pictures[0].After: expected \"Press\" or \"Release\""},
        {"{ \"scenes\": { \"Home\": { \"open\": 1 } } }", "scenes.Home.open: expected true or false"},
    };
    const std::string path = ::testing::TempDir() + "/plan.json";
    for (const Case& c : cases) {
        std::ofstream(path) << c.text;
        AutoplayPlan plan;
        std::string error;
        EXPECT_FALSE(plan.read(path, &error)) << c.text;
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::ofstream(path) << deep;
    AutoplayPlan plan;
    std::string error;
    EXPECT_FALSE(plan.read(path, &error));
    EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;
    EXPECT_FALSE(plan.read(path + ".missing", &error));
    EXPECT_EQ(error.rfind(path + ".missing: ", 0), 0u) << error;
}

}  // namespace
}  // namespace sp::test
