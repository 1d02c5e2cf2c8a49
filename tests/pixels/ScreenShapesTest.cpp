// Every scene of the build list on every portrait screen shape, from a 4:3 tablet to a 21:9 phone:
// after the scene has opened, every enabled collider lies wholly on the screen and is big enough
// for a finger, and the pictures reach every edge: no outermost row or column of the screen is the
// main camera's flat clear colour, as it is beside or above a background that ends short.
// A scene added to content/scenes/build.json is checked with no change here.
// The spa is also checked at its later stages (the curtain closed, the dress-up stage) and more
// strictly: no edge has a run of white or clear-colour pixels, as a curtain's white hem or a
// picture that ends short leaves in a corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>

#include "GameBehaviours.h"
#include "GameServices.h"
#include "core/Engine.h"
#include "physics/Physics2D.h"
#include "render/Display.h"
#include "spa/KittyHandNFootManager.h"

namespace sp::test {
namespace {

struct Shape {
    int width, height;
};
const Shape kShapes[] = {{720, 1280}, {1080, 1920}, {1080, 2400}, {1080, 2520}, {1536, 2048}, {768, 1024}};

// 2.5 s in coarse frames: the entry animations (the bath's tools slide in) are over.
constexpr int kOpeningFrames = 40;
constexpr float kOpeningDt = 1.0f / 16;
constexpr float kFingerShare = 0.055f;  // a touch target's smaller side, of the screen's width
constexpr float kClearTolerance = 3;  // channel levels within which a pixel counts as the clear colour
constexpr int kWhiteLevel = 250;       // every channel at least this: white
constexpr float kRunShare = 0.02f;     // a run of white or clear pixels this part of an edge is a fault
// One screen shape: a headless display and, per scene, a fresh engine with the game's services.
class ScreenShape {
public:
    explicit ScreenShape(Shape s) : shape_(s) {
        RenderSetup setup;
        setup.contentRoot = SP_TEST_CONTENT_DIR;
        std::string error;
        display_ = Display::createHeadless(s.width, s.height, &error, setup);
        if (!display_) error_ = error;
        dir_ = std::filesystem::temp_directory_path() /
               ("sp-shapes-" + std::to_string(::getpid()) + "-" + std::to_string(s.width) + "x" + std::to_string(s.height));
        std::filesystem::create_directories(dir_);
    }
    ~ScreenShape() { std::filesystem::remove_all(dir_); }
    const std::string& error() const { return error_; }

    // Opens the scene, runs its opening frames and returns what is wrong (empty: nothing).
    std::vector<std::string> check(const std::string& scene) {
        EngineOptions o;
        o.contentDir = SP_TEST_CONTENT_DIR;
        o.dataDir = dir_.string();
        o.screenWidth = shape_.width;
        o.screenHeight = shape_.height;
        o.seed = 3;
        ClassRegistry registry;
        addEngineComponents(registry);
        addPhysicsComponents(registry);
        addGameBehaviours(registry);
        Engine engine(o, &registry);
        engine.log().setEcho(false);
        GameServices services(engine, display_.get(), {true, true});
        std::string error;
        if (!engine.scenes().readBuildList(&error) || !engine.scenes().loadNow(scene, &error)) return {error};
        for (int i = 0; i < kOpeningFrames; ++i) engine.frame(kOpeningDt);
        std::vector<std::string> faults = colliderFaults(engine);
        const Camera* camera = engine.mainCamera();
        if (!camera) return faults;
        for (const std::string& edge : clearEdges(camera->backgroundColor))
            faults.push_back("the " + edge + " is the camera's flat clear colour: a picture ends short of it");
        if (scene == "Velvetnook") spaStages(engine, camera->backgroundColor, faults);
        return faults;
    }

private:
    // The spa as it opens, with its curtain closed and at the dress-up stage (an accessory of each
    // kind worn): no edge shows a run of white or of the clear colour.
    void spaStages(Engine& engine, Rgba clear, std::vector<std::string>& faults) {
        auto look = [&](const std::string& stage) {
            for (const std::string& run : edgeRuns(clear)) faults.push_back(stage + ": " + run);
        };
        look("open");
        KittyHandNFootManager& spa = *KittyHandNFootManager::instance;
        spa.CurtainTasselMouseDown();
        for (int i = 0; i < 40; ++i) engine.frame(kOpeningDt);
        look("curtain closed");
        for (int i = 0; i < 80; ++i) engine.frame(kOpeningDt);
        Object* style = engine.world().find("StyleManager");
        for (const char* button : {"HatButtonMouseDown", "GogglesButtonMouseDown", "PendantButtonMouseDown"})
            if (style) engine.broadcast(*style, button);
        for (int i = 0; i < 8; ++i) engine.frame(kOpeningDt);
        look("dress-up");
    }

    std::vector<std::string> colliderFaults(Engine& engine) {
        std::vector<std::string> faults;
        const Camera* camera = engine.mainCamera();
        if (!camera) return {"no main camera"};
        float finger = kFingerShare * static_cast<float>(shape_.width);
        std::vector<Collider2D*> colliders;
        for (Component* c : engine.world().componentsOf<BoxCollider2D>()) colliders.push_back(static_cast<Collider2D*>(c));
        for (Component* c : engine.world().componentsOf<CircleCollider2D>()) colliders.push_back(static_cast<Collider2D*>(c));
        for (Component* c : engine.world().componentsOf<PolygonCollider2D>()) colliders.push_back(static_cast<Collider2D*>(c));
        for (Collider2D* collider : colliders) {
            RectF world;
            if (!collider->enabled() || !collider->object().activeInHierarchy() || !collider->worldBounds(world)) continue;
            Vec2 a = engine.input().worldToScreen(*camera, {world.xMin(), world.yMin(), 0});
            Vec2 b = engine.input().worldToScreen(*camera, {world.xMax(), world.yMax(), 0});
            float left = std::min(a.x, b.x), right = std::max(a.x, b.x), top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
            std::ostringstream where;
            where << collider->object().path() << " at x " << left << ".." << right << ", y " << top << ".." << bottom;
            if (left < -0.5f || top < -0.5f || right > shape_.width + 0.5f || bottom > shape_.height + 0.5f)
                faults.push_back(where.str() + ": off the screen");
            if (std::min(right - left, bottom - top) < finger)
                faults.push_back(where.str() + ": smaller than a finger (" + std::to_string(int(finger)) + " px)");
        }
        return faults;
    }

    // The screen's outermost rows and columns that show nothing but the clear colour.
    std::vector<std::string> clearEdges(Rgba clear) {
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        display_->graphics().readPixels(rgb, w, h);
        display_->present();
        if (w != shape_.width || h != shape_.height) return {"screen read back (" + std::to_string(w) + "x" + std::to_string(h) + ")"};
        struct Edge {
            const char* name;
            int x0, y0, dx, dy, count;
        };
        const Edge edges[] = {{"top row", 0, 0, 1, 0, w},
                              {"bottom row", 0, h - 1, 1, 0, w},
                              {"left column", 0, 0, 0, 1, h},
                              {"right column", w - 1, 0, 0, 1, h}};
        const float want[3] = {clear.r * 255, clear.g * 255, clear.b * 255};
        std::vector<std::string> bare;
        for (const Edge& e : edges) {
            bool allClear = true;
            for (int i = 0; i < e.count && allClear; ++i) {
                const uint8_t* p = &rgb[(static_cast<size_t>(e.y0 + i * e.dy) * w + (e.x0 + i * e.dx)) * 3];
                for (int c = 0; c < 3; ++c) allClear = allClear && std::abs(p[c] - want[c]) <= kClearTolerance;
            }
            if (allClear) bare.push_back(e.name);
        }
        return bare;
    }

    // Runs of white or clear-colour pixels along the screen's outermost rows and columns.
    std::vector<std::string> edgeRuns(Rgba clear) {
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        display_->graphics().readPixels(rgb, w, h);
        display_->present();
        if (w != shape_.width || h != shape_.height) return {"screen read back (" + std::to_string(w) + "x" + std::to_string(h) + ")"};
        const float want[3] = {clear.r * 255, clear.g * 255, clear.b * 255};
        auto bare = [&](int x, int y) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            bool white = p[0] >= kWhiteLevel && p[1] >= kWhiteLevel && p[2] >= kWhiteLevel;
            bool cleared = true;
            for (int c = 0; c < 3; ++c) cleared = cleared && std::abs(p[c] - want[c]) <= kClearTolerance;
            return white || cleared;
        };
        struct Edge {
            const char* name;
            int x0, y0, dx, dy, count;
        };
        const Edge edges[] = {{"top row", 0, 0, 1, 0, w},
                              {"bottom row", 0, h - 1, 1, 0, w},
                              {"left column", 0, 0, 0, 1, h},
                              {"right column", w - 1, 0, 0, 1, h}};
        std::vector<std::string> runs;
        for (const Edge& e : edges) {
            const int longest = std::max(2, static_cast<int>(kRunShare * static_cast<float>(e.count)));
            int run = 0;
            for (int i = 0; i <= e.count; ++i) {
                if (i < e.count && bare(e.x0 + i * e.dx, e.y0 + i * e.dy)) {
                    ++run;
                    continue;
                }
                if (run >= longest) {
                    runs.push_back(std::string(e.name) + " has " + std::to_string(run) + " white or clear pixels from " +
                                   std::to_string(i - run) + " on");
                }
                run = 0;
            }
        }
        return runs;
    }

    Shape shape_;
    std::unique_ptr<Display> display_;
    std::filesystem::path dir_;
    std::string error_;
};

std::vector<std::string> buildList() {
    EngineOptions o;
    o.contentDir = SP_TEST_CONTENT_DIR;
    o.dataDir = std::filesystem::temp_directory_path().string();
    Engine engine(o);
    engine.log().setEcho(false);
    std::vector<std::string> names;
    if (!engine.scenes().readBuildList(nullptr)) return names;
    for (int i = 0; i < engine.scenes().sceneCount(); ++i) names.push_back(engine.scenes().nameAt(i));
    return names;
}

TEST(ScreenShapes, EveryScenesTouchTargetsAreWhollyOnScreenAndFingerSizedAndItsPicturesReachTheEdges) {
    std::vector<std::string> scenes = buildList();
    ASSERT_GE(scenes.size(), 3u) << "home, bath and spa at least";
    for (Shape s : kShapes) {
        ScreenShape shape(s);
        ASSERT_TRUE(shape.error().empty()) << shape.error();
        for (const std::string& scene : scenes) {
            for (const std::string& fault : shape.check(scene))
                ADD_FAILURE() << scene << " at " << s.width << "x" << s.height << ": " << fault;
        }
    }
}

}  // namespace
}  // namespace sp::test
