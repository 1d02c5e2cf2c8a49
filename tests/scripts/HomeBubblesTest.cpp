// The home screen's bubbles through the real home scene: five a second at depth 4.5 in the
// middle of the screen, each drifting and gone 7.5 s later; a tapped bubble pops with a sound
// (silent with sound off), leaves a star that ends itself, and goes 0.2 s later.
#include <map>

#include "HomeTestFixture.h"
#include "common/BubbleWaterTalkMoving.h"
#include "menu/BubbleTap.h"
#include "physics/Physics2D.h"

namespace sp::test {
namespace {

struct Sighting {
    double bornAt;  // game time of the frame that made it
    double goneAt = -1;
    Vec3 position;
    std::string sprite;
    float gravityScale = kUnknown;
    static constexpr float kUnknown = -99;
};

class HomeBubblesTest : public HomeTest {
protected:
    // Runs `frames` frames, noting every bubble: when it appeared (and where), when it went.
    std::map<uint64_t, Sighting> watch(int count) {
        std::map<uint64_t, Sighting> seen;
        for (int i = 0; i < count; ++i) {
            double t = engine().time().time + (engine().time().begun ? engine().time().deltaTime : 0);
            frames(1);
            std::set<uint64_t> alive;
            for (Object* b : tagged("Bubble")) {
                alive.insert(b->serial());
                auto known = seen.find(b->serial());
                if (known == seen.end()) {
                    seen[b->serial()] = {t, -1, b->position(), b->get<SpriteRenderer>()->sprite.name};
                    EXPECT_NE(b->get<BubbleWaterTalkMoving>(), nullptr);
                    EXPECT_NE(b->get<BubbleTap>(), nullptr);
                } else if (auto* body = b->get<Rigidbody2D>(); body && known->second.gravityScale == Sighting::kUnknown) {
                    known->second.gravityScale = body->gravityScale;  // the drift starts a frame after the clone
                }
            }
            for (auto& [serial, s] : seen) {
                if (s.goneAt < 0 && !alive.count(serial)) s.goneAt = t;
            }
        }
        return seen;
    }
    // The one bubble that has appeared so far.
    Object& onlyBubble() {
        auto all = tagged("Bubble");
        EXPECT_EQ(all.size(), 1u);
        return *all.at(0);
    }
};

}  // namespace

TEST_F(HomeBubblesTest, FiveBubblesASecondAppearAtDepthFourAndAHalfInsideTheMiddleOfTheScreen) {
    loadHome();
    auto seen = watch(20 * 60);
    EXPECT_NEAR(static_cast<double>(seen.size()), 100, 1);  // the first at 0.05 s, then every 0.2 s
    std::set<std::string> pictures;
    double previous = -1;
    for (auto& [serial, s] : seen) {
        EXPECT_EQ(s.position.z, 4.5f);
        EXPECT_LE(std::abs(s.position.x), 1.5f);
        EXPECT_LE(std::abs(s.position.y), 2.5f);
        if (previous >= 0) {
            EXPECT_NEAR(s.bornAt - previous, 0.2, 1.01 / 60) << serial;
        }
        previous = s.bornAt;
        pictures.insert(s.sprite);
    }
    EXPECT_NEAR(seen.begin()->second.bornAt, 0.05, 1.01 / 60);
    EXPECT_EQ(pictures, (std::set<std::string>{"bubble_a", "bubble_b", "bubble_c"}));
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// One in nine floats (gravity 0), the others rise or sink slowly; each lives 7.5 s, so about 38
// are on screen once the first have gone.
TEST_F(HomeBubblesTest, EveryBubbleDriftsSlowlyAndIsGoneSevenAndAHalfSecondsAfterItCame) {
    loadHome();
    auto seen = watch(30 * 60);
    int floating = 0, rising = 0, sinking = 0, ended = 0;
    for (auto& [serial, s] : seen) {
        if (s.gravityScale == Sighting::kUnknown) continue;  // made in the last frame
        if (s.gravityScale == 0) {
            ++floating;
        } else {
            EXPECT_GE(std::abs(s.gravityScale), 0.005f);
            EXPECT_LE(std::abs(s.gravityScale), 0.025f);
            (s.gravityScale < 0 ? rising : sinking) += 1;
        }
        if (s.goneAt < 0) continue;
        ++ended;
        EXPECT_NEAR(s.goneAt - s.bornAt, 7.5, 1.01 / 60) << serial;
    }
    EXPECT_GT(ended, 100);
    EXPECT_GT(floating, 3);
    EXPECT_GT(rising, 30);
    EXPECT_GT(sinking, 30);
    size_t alive = tagged("Bubble").size();
    EXPECT_GE(alive, 37u);
    EXPECT_LE(alive, 38u);
}

// The title, the kitten and the buttons stay clear: every bubble is drawn behind them, and no
// bubble that can be touched overlaps any of them, frame after frame, while the bubbles stay as
// many as before; a touch near the mute button's edge reaches it.
TEST_F(HomeBubblesTest, NoBubbleCoversTheTitleTheKittenOrAButtonAndMuteTakesEveryTap) {
    loadHome();
    auto spriteRect = [&](const char* path) {
        Object& o = obj(path);
        RectF r = o.get<SpriteRenderer>()->sprite.localRect();
        Vec3 p = o.position(), s = o.localScale();
        return RectF{p.x + r.x * s.x, p.y + r.y * s.y, r.width * s.x, r.height * s.y};
    };
    const char* kept[] = {"Title", "Kitty", "PlayButton", "FbLikeButton", "MuteButton"};
    int lowestKept = 1 << 30;
    for (const char* path : kept) lowestKept = std::min(lowestKept, obj(path).get<SpriteRenderer>()->sortingOrder);
    int touchable = 0;
    size_t drawn = 0;
    for (int frame = 0; frame < 600; ++frame) {
        frames(1);
        RectF clear[5];
        for (int i = 0; i < 5; ++i) clear[i] = spriteRect(kept[i]);
        for (Object* b : tagged("Bubble")) {
            auto* sprite = b->get<SpriteRenderer>();
            EXPECT_LT(sprite->sortingOrder, lowestKept);
            if (sprite->enabled() && frame >= 300) ++drawn;
            auto* collider = b->get<Collider2D>();
            RectF r;
            if (!collider->enabled() || !collider->worldBounds(r)) continue;
            ++touchable;
            for (const RectF& c : clear) {
                bool overlaps = r.x < c.x + c.width && c.x < r.x + r.width && r.y < c.y + c.height && c.y < r.y + r.height;
                EXPECT_FALSE(overlaps) << "frame " << frame << ": a bubble at " << b->position().x << ", "
                                       << b->position().y;
            }
        }
    }
    EXPECT_GT(touchable, 150) << "bubbles can still be popped where nothing is covered";
    EXPECT_GE(drawn / 300, 30u) << "about 38 bubbles are drawn at a time";
    Object& mute = obj("MuteButton");
    RectF m = spriteRect("MuteButton");
    for (int i = 0; i < 20; ++i) {
        int before = engine().store().getInt("Sound");
        // Near the button's edge, a different side each time.
        float dx = (i % 2 ? 0.3f : -0.3f) * m.width, dy = (i % 4 < 2 ? 0.3f : -0.3f) * m.height;
        Vec2 at = engine().input().worldToScreen(*engine().mainCamera(), mute.position() + Vec3{dx, dy, 0});
        touch(true, at);
        frames(1);
        touch(false, at);
        frames(1);
        EXPECT_NE(engine().store().getInt("Sound"), before) << "tap " << i;
        run(0.4);
    }
}

// The picture goes at once, the star stays where the bubble was until its own timed end, the
// bubble object 0.2 s later; a second tap in those 0.2 s pops it again. With sound off all of it
// happens silently.
TEST_F(HomeBubblesTest, ATappedBubblePopsWithASoundLeavesAStarAndGoesAFifthOfASecondLater) {
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        engine_.reset();
        audio_.plays.clear();
        engine().store().setInt("Sound", soundOn ? 0 : 1);
        loadHome();
        run(0.1);
        Object& bubble = onlyBubble();
        bubble.setPosition({2.3f, 1.2f, bubble.position().z});  // out in the sky, clear of the kitten
        frames(2);  // its collider is on again, and the physics world has it
        ObjectHandle handle = bubble.handle();
        Vec3 at = bubble.position();
        press(bubble.path());
        EXPECT_TRUE(bubble.get<SpriteRenderer>()->sprite.empty());
        EXPECT_EQ(audio_.count("pop"), soundOn ? 1 : 0);
        EXPECT_EQ(rootsNamed("BubbleBlastSource"), soundOn ? 1 : 0);
        ASSERT_EQ(rootsNamed("StarPop"), 1);
        Object* star = engine().world().find("StarPop");
        EXPECT_NEAR(star->position().x, at.x, 1e-3);
        EXPECT_NEAR(star->position().y, at.y, 1e-3);
        release(bubble.path());
        press(bubble.path());
        release(bubble.path());
        EXPECT_EQ(rootsNamed("StarPop"), 2);
        EXPECT_EQ(audio_.count("pop"), soundOn ? 2 : 0);
        run(0.1);
        EXPECT_NE(handle.get(), nullptr) << "still there 0.15 s after the first tap";
        run(0.1);
        EXPECT_EQ(handle.get(), nullptr) << "gone 0.2 s after it";
        run(0.6);
        EXPECT_EQ(rootsNamed("StarPop"), 0) << "the stars end themselves";
        EXPECT_TRUE(errors_.empty()) << errors_.front();
    }
}

}  // namespace sp::test
