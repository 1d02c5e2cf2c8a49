// The home screen's bubbles through the real home scene: five a second at depth 4.5 in the
// middle of the screen, each drifting and gone 7.5 s later; a tapped bubble pops with a sound
// (silent with sound off), leaves a star that ends itself, and goes 0.2 s later.
#include <cmath>
#include <functional>
#include <map>

#include "HomeTestFixture.h"
#include "common/BubbleWaterTalkMoving.h"
#include "core/DefaultAssets.h"
#include "menu/BubbleTap.h"
#include "physics/Physics2D.h"
#include "render/PictureFile.h"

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

// What the child sees: the alpha of the built pictures (textures/NAME.webp), read here on its own
// rather than through the masks the game uses.
class PaintedPixels {
public:
    // Whether the world point lies on a pixel of the object's picture whose alpha is 128 or more.
    bool at(const Object& o, Vec2 w) {
        const Sprite& sprite = o.get<SpriteRenderer>()->sprite;
        PngImage& png = image(sprite.name);
        Vec3 local = o.localToWorld().inverse().apply({w.x, w.y, 0});
        RectF r = sprite.localRect();
        float u = (local.x - r.x) / r.width, v = (local.y - r.y) / r.height;
        if (u < 0 || u >= 1 || v < 0 || v >= 1) return false;
        int x = static_cast<int>(u * static_cast<float>(png.width));
        int y = static_cast<int>((1 - v) * static_cast<float>(png.height));
        y = std::min(y, png.height - 1);
        return png.rgba[(static_cast<size_t>(y) * static_cast<size_t>(png.width) + static_cast<size_t>(x)) * 4 + 3] >= 128;
    }

private:
    PngImage& image(const std::string& name) {
        auto known = images_.find(name);
        if (known != images_.end()) return known->second;
        PngImage& png = images_[name];
        std::string error;
        std::string dir = SP_BUILT_CONTENT_DIR;
        EXPECT_TRUE(readPicture(dir + "/" + pictureFile(dir, name), png, &error)) << error;
        return png;
    }
    std::map<std::string, PngImage> images_;
};

// Where a home bubble lies: on the kitten's or the title's painted pixels (its middle, or any
// part of its touch circle), over a button's touch area, or in open sky.
class BubbleSky {
public:
    explicit BubbleSky(std::function<Object&(const char*)> obj) : obj_(std::move(obj)) {}

    static float radius(const Object& b) { return b.get<CircleCollider2D>()->radius * b.localScale().x; }
    // How much of the middle of a bubble (a grid of 5 x 5 points 0.03 apart, wider than the
    // masks' 8-pixel cells) lies on painted pixels of the kitten or the title: 0 is in sight, 25
    // hidden, anything between on the picture's edge.
    int middleHidden(const Object& b) {
        Vec3 p = b.position();
        int hidden = 0;
        for (int i = -2; i <= 2; ++i) {
            for (int j = -2; j <= 2; ++j) {
                Vec2 at{p.x + 0.03f * static_cast<float>(i), p.y + 0.03f * static_cast<float>(j)};
                hidden += painted_.at(obj_("Kitty"), at) || painted_.at(obj_("Title"), at) ? 1 : 0;
            }
        }
        return hidden;
    }
    // Whether its touch circle reaches `margin` close to a button's.
    bool overAButton(const Object& b, float margin = 0) {
        for (const char* button : {"PlayButton", "FbLikeButton", "MuteButton"}) {
            Object& o = obj_(button);
            float reach = radius(b) + o.get<CircleCollider2D>()->radius * o.localScale().x + margin;
            Vec3 d = b.position() - o.position();
            if (d.x * d.x + d.y * d.y < reach * reach) return true;
        }
        return false;
    }
    // Whether another bubble's touch circle reaches into this one's (the newer is on top).
    static bool overlapsAnother(const Object& b, const std::vector<Object*>& all) {
        for (const Object* other : all) {
            if (other == &b) continue;
            Vec3 d = other->position() - b.position();
            float reach = radius(b) + radius(*other);
            if (d.x * d.x + d.y * d.y < reach * reach) return true;
        }
        return false;
    }
    // The whole touch circle in open sky: no painted pixel of the kitten or the title under its
    // middle or its rim, no button under it.
    bool inOpenSky(const Object& b) {
        if (middleHidden(b) || overAButton(b, 0.15f)) return false;
        Vec3 p = b.position();
        for (int i = 0; i < 16; ++i) {
            float a = static_cast<float>(i) * 0.3927f;
            Vec2 rim{p.x + radius(b) * std::cos(a), p.y + radius(b) * std::sin(a)};
            if (painted_.at(obj_("Kitty"), rim) || painted_.at(obj_("Title"), rim)) return false;
        }
        return true;
    }

private:
    std::function<Object&(const char*)> obj_;
    PaintedPixels painted_;
};

// A bubble can be popped wherever the child can see it: over a minute of the home screen nearly
// every bubble whose middle is not hidden behind the kitten or the title, and that is not near a
// button, can be touched; none whose middle is hidden, or that reaches a button, can. (Bubbles
// on a picture's very edge, or a hair from a button, may be either.)
TEST_F(HomeBubblesTest, BubblesCanBePoppedWhereverTheyAreSeenButNeverBehindTheKittenTheTitleOrOnAButton) {
    loadHome();
    BubbleSky sky([this](const char* path) -> Object& { return obj(path); });
    int seen = 0, poppable = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        frames(1);
        if (frame % 6) continue;
        for (Object* b : tagged("Bubble")) {
            bool touchable = b->get<Collider2D>()->enabled();
            int hidden = sky.middleHidden(*b);
            bool onButton = sky.overAButton(*b);
            if (touchable) {
                EXPECT_LT(hidden, 25) << "frame " << frame << ": a bubble behind the picture at " << b->position().x
                                     << ", " << b->position().y;
                EXPECT_FALSE(onButton) << "frame " << frame << ": a bubble over a button at " << b->position().x
                                       << ", " << b->position().y;
            }
            if (hidden || sky.overAButton(*b, 0.15f)) continue;
            ++seen;
            poppable += touchable ? 1 : 0;
        }
    }
    EXPECT_GT(seen, 2000) << "many bubbles are in sight";
    EXPECT_GE(poppable, seen * 97 / 100) << "of " << seen << " bubbles in sight";
}

// Taps on bubbles that drifted into open sky by themselves pop them, each with the pop and a
// star where it was; a touch near the mute button's edge always reaches the button.
TEST_F(HomeBubblesTest, TapsOnBubblesInOpenSkyPopThemAndMuteTakesEveryTap) {
    loadHome();
    BubbleSky sky([this](const char* path) -> Object& { return obj(path); });
    int popped = 0;
    for (int frame = 0; frame < 60 * 60 && popped < 8; ++frame) {
        frames(1);
        if (frame < 300 || frame % 30) continue;
        std::vector<Object*> all = tagged("Bubble");
        for (Object* b : all) {
            if (!sky.inOpenSky(*b) || b->get<SpriteRenderer>()->sprite.empty() || sky.overlapsAnother(*b, all)) continue;
            ObjectHandle handle = b->handle();
            Vec3 at = b->position();
            int pops = audio_.count("pop"), stars = rootsNamed("StarPop");
            Vec2 screen = engine().input().worldToScreen(*engine().mainCamera(), at);
            touch(true, screen);
            frames(1);
            touch(false, screen);
            frames(1);
            ASSERT_NE(handle.get(), nullptr);
            EXPECT_TRUE(handle.get()->get<SpriteRenderer>()->sprite.empty()) << "a bubble at " << at.x << ", " << at.y;
            EXPECT_EQ(audio_.count("pop"), pops + 1);
            EXPECT_EQ(rootsNamed("StarPop"), stars + 1);
            ++popped;
            break;
        }
    }
    EXPECT_EQ(popped, 8);
    Object& mute = obj("MuteButton");
    RectF m = mute.get<SpriteRenderer>()->sprite.localRect();
    m.width *= mute.localScale().x;
    m.height *= mute.localScale().y;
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
    EXPECT_TRUE(errors_.empty()) << errors_.front();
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
        BubbleSky sky([this](const char* path) -> Object& { return obj(path); });
        Object* found = nullptr;
        for (int frame = 0; frame < 1200 && !found; ++frame) {
            frames(1);
            std::vector<Object*> all = tagged("Bubble");
            for (Object* b : all) {
                if (sky.inOpenSky(*b) && !sky.overlapsAnother(*b, all)) found = b;
            }
        }
        ASSERT_NE(found, nullptr) << "a bubble drifted into open sky";
        Object& bubble = *found;
        ObjectHandle handle = bubble.handle();
        Vec3 at = bubble.position();
        Vec2 screen = engine().input().worldToScreen(*engine().mainCamera(), at);
        int pops = audio_.count("pop");
        touch(true, screen);
        frames(1);
        EXPECT_TRUE(bubble.get<SpriteRenderer>()->sprite.empty());
        EXPECT_EQ(audio_.count("pop"), pops + (soundOn ? 1 : 0));
        EXPECT_EQ(rootsNamed("BubbleBlastSource"), soundOn ? 1 : 0);
        ASSERT_EQ(rootsNamed("StarPop"), 1);
        Object* star = engine().world().find("StarPop");
        EXPECT_NEAR(star->position().x, at.x, 0.05);
        EXPECT_NEAR(star->position().y, at.y, 0.05);
        touch(false, screen);
        frames(1);
        screen = engine().input().worldToScreen(*engine().mainCamera(), bubble.position());
        touch(true, screen);
        frames(1);
        touch(false, screen);
        frames(1);
        EXPECT_EQ(rootsNamed("StarPop"), 2);
        EXPECT_EQ(audio_.count("pop"), pops + (soundOn ? 2 : 0));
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
