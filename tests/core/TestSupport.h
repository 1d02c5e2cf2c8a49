// Shared test fixture: an engine over a temporary content folder, scenes written from strings,
// and a Recorder behaviour that notes every hook and message it receives.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameBehaviours.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "physics/Physics2D.h"
#include "core/SceneDump.h"

namespace sp::test {

// Everything any Recorder saw, in order, as "name:hook".
inline std::vector<std::string>& journal() {
    // A static inside an inline function is one vector for the whole program, so recorders and
    // tests in different source files share it. It outlives each test, which is why SetUp() clears
    // it.
    static std::vector<std::string> j;
    return j;
}

// Turns hook calls and messages into journal lines, so a test can check what ran and in which
// order. A component's label tells its lines from those of other recorders.
class Recorder : public Behaviour {
public:
    static constexpr const char* kTypeName = "Recorder";
    static void describe(Fields<Recorder>& f) {
        f.field("label", &Recorder::label);
        f.field("other", &Recorder::other);
        f.field("others", &Recorder::others);
    }
    static void bindMessages(MessageTable<Recorder>& t) {
        t.on("Ping", &Recorder::Ping);
        t.on("PingWith", &Recorder::PingWith);
        t.on("Tick", &Recorder::Tick);
        t.on("UseOthers", &Recorder::UseOthers);
        // Count is a coroutine that returns a Sequence, so it is registered with sequence() and
        // not with on() like the plain messages.
        t.sequence("Count", &Recorder::Count);
    }

    std::string label = "r";
    Ref<Object> other;
    std::vector<Ref<Object>> others;

    // With the default label, start() writes "r:start".
    void note(const std::string& what) { journal().push_back(label + ":" + what); }
    void start() override { note("start"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void update() override { note("update"); }
    void onSceneLoaded() override { note("loaded"); }
    void onTouchDown() override { note("down"); }
    void onTouchDrag() override { note("drag"); }
    void onTouchUp() override { note("up"); }
    void onContactBegin(Object& o) override { note("begin " + o.name()); }
    void onContactStay(Object& o) override { note("stay " + o.name()); }
    void Ping() { note("Ping"); }
    // A null argument is noted as "PingWith null", so a test can tell it from a message that never
    // came.
    void PingWith(Object* o) { note(std::string("PingWith ") + (o ? o->name() : "null")); }
    void Tick() { note("Tick"); }
    void UseOthers() {
        for (auto& o : others) note("uses " + o->name());
    }
    Sequence Count(int n) {
        // Suspends after each note: Count(3) writes "count 0", "count 1" and "count 2" with a
        // nextFrame() wait after each. Zero or less writes nothing.
        for (int i = 0; i < n; ++i) {
            note("count " + std::to_string(i));
            co_await nextFrame();
        }
    }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        // The process id and test name keep test processes running side by side out of each
        // other's folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("sp-test-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "scenes");
        // The registry is filled here, before engine() hands its address to a new Engine.
        addEngineComponents(registry_);
        addPhysicsComponents(registry_);
        addGameBehaviours(registry_);
        registry_.add<Recorder>();
    }
    void TearDown() override {
        // The engine goes first, while its content folder and the errors_ list its log listener
        // writes to still exist.
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Writes scenes/NAME.json and lists the scenes in build order.
    void writeScene(const std::string& name, const std::string& json) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(dir_ / "scenes" / (name + ".json")) << json;
        // Writing a scene again replaces its file but keeps its first place in the build order.
        if (std::find(buildList_.begin(), buildList_.end(), name) == buildList_.end()) buildList_.push_back(name);
        std::string list = "{\"scenes\": [";
        // Scenes A and B give {"scenes": ["A", "B"]}. Names go in unescaped, so they must not
        // contain quotes or backslashes.
        for (size_t i = 0; i < buildList_.size(); ++i) list += (i ? ", \"" : "\"") + buildList_[i] + "\"";
        std::ofstream(dir_ / "scenes" / "build.json") << list << "]}";
    }

    Engine& engine() {
        // Built on first use, so a test can write files beforehand; later calls return the same
        // engine.
        if (!engine_) {
            EngineOptions o;
            o.contentDir = dir_.string();
            o.dataDir = dir_.string();
            o.seed = 7;
            engine_ = std::make_unique<Engine>(o, &registry_);
            engine_->log().setEcho(false);
            engine_->log().addListener([this](LogLevel l, const std::string& s) {
                if (l != LogLevel::Info) errors_.push_back(s);
            });
        }
        return *engine_;
    }

    // Loads a scene written from JSON, failing the test on any error.
    void load(const std::string& json, const std::string& name = "Test") {
        writeScene(name, json);
        std::string error;
        // The build list was just rewritten, so it is read again before the load. A failed ASSERT
        // leaves only this function, and the calling test carries on.
        ASSERT_TRUE(engine().scenes().readBuildList(&error)) << error;
        ASSERT_TRUE(engine().scenes().loadNow(name, &error)) << error;
    }

    void frames(int n, float dt = Engine::kFixedStep) {
        for (int i = 0; i < n; ++i) engine().frame(dt);
    }
    Object& obj(const std::string& path) {
        Object* o = findByNameOrPath(engine().world(), path);
        // Throwing fails the test with the path in the message instead of handing back a null
        // reference.
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // Journal entries that start with `prefix`.
    static std::vector<std::string> seen(const std::string& prefix) {
        std::vector<std::string> out;
        for (auto& e : journal()) {
            // Searching backwards from position 0 can match only at the start: "a:" finds
            // "a:start" but not "ba:start".
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        }
        return out;
    }
    // Runs no frame itself, so a test follows it with frames().
    void touch(bool held, Vec2 screen) { engine().input().setTouch({held, screen.x, screen.y}); }
    // Needs a main camera in the loaded scene, such as kCamera. The result can go straight to
    // touch().
    Vec2 screenOf(const std::string& path) {
        return engine().input().worldToScreen(*engine().mainCamera(), obj(path).position());
    }

    std::filesystem::path dir_;
    // Declared before engine_, which keeps a pointer to it, so it is destroyed later.
    ClassRegistry registry_;
    std::unique_ptr<Engine> engine_;
    std::vector<std::string> buildList_;
    std::vector<std::string> errors_;
};

// A camera at the origin looking at the scene, as most test scenes need.
inline const char* kCamera = R"({ "name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
    "components": [ { "type": "Camera", "orthographicSize": 5 } ] })";

}  // namespace sp::test
