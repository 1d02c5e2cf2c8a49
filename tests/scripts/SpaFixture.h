// The fixture of the spa tests: the real home scene (for its sound manager), then the real spa
// scene, and the moves of a child: touching a paw, dragging the cutter onto it, opening the
// polish panel, choosing a bottle or closing the panel.
#pragma once

#include "HomeTestFixture.h"
#include "common/BubbleWaterTalkMoving.h"
#include "common/ToolButton.h"
#include "core/Animator.h"
#include "physics/Physics2D.h"
#include "spa/KittyHandNFootManager.h"

namespace sp::test {

class SpaTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        std::filesystem::copy_file(sourceContent() / "scenes" / "Velvetnook.json", dir_ / "scenes" / "Velvetnook.json");
        for (const char* shared : {"prefabs", "animators"}) {  // what the scene file names
            std::filesystem::copy(sourceContent() / shared, dir_ / shared,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        }
        loadHome();
        frames(1);
        openSpa();
    }
    void openSpa() {
        std::string error;
        ASSERT_TRUE(engine().scenes().loadNow("Velvetnook", &error)) << error;
        frames(1);  // the controller starts
        start_ = engine().time().time;
    }
    KittyHandNFootManager& spa() { return *KittyHandNFootManager::instance; }
    double sinceStart() const { return engine_->time().time - start_; }
    void runTo(double t) {
        while (sinceStart() < t - 1e-6) frames(1);
    }
    Object& paw(const std::string& name) { return obj("Paws/" + name); }
    Object& picture(const std::string& name) { return *paw(name).child(0); }
    Object& nail(const std::string& name, int n) { return *picture(name).child(static_cast<size_t>(n)); }
    std::vector<Object*> bubbles() { return tagged("Talk"); }
    std::vector<Object*> rootsCalled(const std::string& name) {
        std::vector<Object*> out;
        for (auto& r : engine().world().roots()) {
            if (r->name() == name) out.push_back(r.get());
        }
        return out;
    }
    static std::string line(Object& bubble, int n) { return bubble.child(static_cast<size_t>(n))->get<TextLabel>()->text; }
    float alpha(const std::string& path) { return obj(path).get<SpriteRenderer>()->color.a; }
    bool collider(const std::string& path) { return obj(path).get<BoxCollider2D>()->enabled(); }
    bool exitFlag() { return obj("NailPolishPanel").get<Animator>()->getBool("Exit"); }

    // Drags the cutter from its place onto the paw until the cutting takes it over, then lets go.
    void dragCutterOnto(const std::string& name) {
        press("NailCutter");
        touch(true, screenOf("Paws/" + name));
        for (int i = 0; i < 60 && obj("NailCutter").get<ToolButton>()->Draggable; ++i) frames(1);
        ASSERT_FALSE(obj("NailCutter").get<ToolButton>()->Draggable) << "the cutter never reached " << name;
        contact_ = sinceStart();
        release("NailCutter");
    }
    void waitForPolishIcon() {
        for (int i = 0; i < 600 && !collider("NailPolishIcon"); ++i) frames(1);
        ASSERT_TRUE(collider("NailPolishIcon"));
    }
    void openPanel() {
        tap("NailPolishIcon");
        run(0.5);  // the panel has come in
    }
    // Waits for the next-paw step to end (the paws can be touched again).
    void waitForNextPaw() {
        for (int i = 0; i < 600 && spa().StopTouchOnHand; ++i) frames(1);
        ASSERT_FALSE(spa().StopTouchOnHand);
    }
    // A whole paw: chosen, cut if it was not, painted with a bottle (or the panel closed: -1).
    void carePaw(const std::string& name, int bottle) {
        paint(name, bottle);
        waitForNextPaw();
    }
    void paint(const std::string& name, int bottle) {
        bool first = !cut(name);
        tap("Paws/" + name);
        if (first) dragCutterOnto(name);
        waitForPolishIcon();
        openPanel();
        tap(bottle < 0 ? "NailPolishPanel/CloseButton" : "NailPolishPanel/Bottle" + std::to_string(bottle));
    }
    bool cut(const std::string& name) {
        KittyHandNFootManager& k = spa();
        if (name == "LeftHand") return !k.LeftHandCollide;
        if (name == "RightHand") return !k.RightHandCollide;
        if (name == "LeftLeg") return !k.LeftLegCollide;
        return !k.RightLegCollide;
    }

    double start_ = 0;
    double contact_ = 0;
};

}  // namespace sp::test
