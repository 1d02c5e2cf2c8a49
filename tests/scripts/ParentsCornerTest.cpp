// The parents' corner on the real home screen: the gear opens it only behind the parental gate
// (a wrong answer keeps it shut), the panel takes every touch meant for the home screen, each
// choice is stored and applied at once (the sound levels, the voice, the language, the gate
// with its question and the battery saver), the levels come back when the game starts again, the panel shows the
// home mute button's state, and a stored value it does not know is one error line and its
// default.
#include "HomeTestFixture.h"
#include "core/BatterySaver.h"
#include "core/Store.h"
#include "gate/ParentalGate.h"
#include "lang/Languages.h"
#include "menu/CornerButton.h"
#include "menu/CornerSettings.h"
#include "menu/ParentsCorner.h"

namespace sp::test {
namespace {

// Adds to the home screen fixture the objects the corner changes: the gate, the languages and the
// battery saver. The engine gets plain pointers to them while the fixture keeps ownership, so a
// test must call loadWithGate before it touches the corner, and TearDown takes the pointers back.
class CornerTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        std::vector<std::string> errors;
        languages_.read((sourceContent() / "lang").string(), errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        // gate_ is looked up when a language is applied, not here, so the listener follows
        // whichever gate loadWithGate makes later. Applying a language before that would go
        // through a null pointer.
        languages_.setListener([this](const PhraseBook& b) { gate_->setWording({b.gatePrompt, b.numbers}); });
    }
    // The home screen loads first because the gate is built on its engine's log and trace. The
    // gate is registered twice: as the touch filter it sees touches ahead of the game, and as a
    // service the corner can find it.
    void loadWithGate(bool on) {
        loadHome();
        gate_ = std::make_unique<ParentalGate>(engine().log(), engine().trace());
        gate_->setEnabled(on);
        engine().setTouchFilter(gate_.get());
        engine().setService<ParentalGate>(gate_.get());
        engine().setService<Languages>(&languages_);
        engine().setService<BatterySaver>(&saver_);
        run(1);
    }
    // The pointers are cleared while the engine still exists, before the base class takes it down;
    // a test that has already dropped its engine has nothing to clear.
    void TearDown() override {
        if (engine_) {
            engine().setTouchFilter(nullptr);
            engine().setService<ParentalGate>(nullptr);
            engine().setService<Languages>(nullptr);
            engine().setService<BatterySaver>(nullptr);
        }
        HomeTest::TearDown();
    }
    ParentsCorner& corner() { return *obj("Corner").get<ParentsCorner>(); }
    // The panel's button that stores `value` for `setting`.
    Object& button(const std::string& setting, int value) {
        // Walks the panel's whole tree with an explicit stack and matches on setting and value,
        // not on object name, so a language's button is found from its id alone. A missing button
        // throws, which fails the test at once.
        std::vector<Object*> todo = {&obj("Corner/Panel")};
        while (!todo.empty()) {
            Object* o = todo.back();
            todo.pop_back();
            auto* b = o->get<CornerButton>();
            if (b && b->Setting == setting && b->Value == value) return *o;
            for (size_t i = 0; i < o->childCount(); ++i) todo.push_back(o->child(i));
        }
        throw std::runtime_error("no corner button for " + setting);
    }
    // Presses and lifts in separate frames so the game sees both states. The place comes from the
    // object's world position through the main camera, so it suits an object found by button() as
    // well as a named one.
    void tapObject(Object& o) {
        Vec2 at = engine().input().worldToScreen(*engine().mainCamera(), o.position());
        touch(true, at);
        frames(1);
        touch(false, at);
        frames(1);
    }
    // The asked word's index in the gate's own number list is the digit, so this works in whatever
    // language the gate is using. The gate must be shown when it is called.
    void answerGate(bool right) {
        const auto& numbers = gate_->wording().numbers;
        int digit = static_cast<int>(std::find(numbers.begin(), numbers.end(), gate_->numberWord()) - numbers.begin());
        GateLayout l = gateLayout(engine().input().screenWidth(), engine().input().screenHeight());
        for (int i = 0; i < ParentalGate::kChoices; ++i) {
            // Skips buttons until one's match with the digit equals `right`. With 4 asked and
            // buttons 7, 4, 2, a right answer taps the second and a wrong one the first.
            if ((gate_->choices()[static_cast<size_t>(i)] == digit) != right) continue;
            touch(true, l.choice[static_cast<size_t>(i)]);
            frames(2);
            touch(false, l.choice[static_cast<size_t>(i)]);
            frames(1);
            // One answer closes the gate, so a further tap would land on the screen beneath.
            return;
        }
    }
    float alpha(Object& o) { return o.get<SpriteRenderer>()->color.a; }

    Languages languages_;
    std::unique_ptr<ParentalGate> gate_;
    BatterySaver saver_;
};

}  // namespace

TEST_F(CornerTest, TheGearOpensTheCornerOnlyBehindTheGateAndThePanelTakesTheHomeScreensTouches) {
    loadWithGate(true);
    EXPECT_FALSE(corner().isOpen());
    tap("Corner/Gear");
    ASSERT_TRUE(gate_->shown());
    answerGate(false);
    EXPECT_FALSE(gate_->shown());
    EXPECT_FALSE(corner().isOpen()) << "a wrong answer keeps it shut";
    tap("Corner/Gear");
    answerGate(true);
    ASSERT_TRUE(corner().isOpen());

    // Taken while the panel is open and before the taps, so any change below would mean a touch
    // got through to the home screen.
    Vec3 playScale = obj("PlayButton").localScale();
    std::string mute = muteSprite();
    tap("PlayButton");
    tap("MuteButton");
    run(1);
    EXPECT_EQ(obj("PlayButton").localScale().x, playScale.x) << "the panel took the touch";
    EXPECT_EQ(muteSprite(), mute);
    EXPECT_EQ(engine().scenes().currentName(), "Home");
    // Longer than the 4 s of quiet after which the idle hint shows, so its absence is due to the
    // panel and not to too short a wait.
    run(6);
    EXPECT_FALSE(obj("IdleHint").activeInHierarchy()) << "no hint over the panel";
    tap("Corner/Panel/Close");
    EXPECT_FALSE(corner().isOpen());
    EXPECT_TRUE(obj("IdleHint").activeInHierarchy());
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(CornerTest, EachChoiceIsStoredAndAppliedAtOnceAndTheLevelsComeBackAtTheNextStart) {
    loadWithGate(false);
    tap("Corner/Gear");
    ASSERT_TRUE(corner().isOpen()) << "with the gate off the corner opens at once";
    EXPECT_EQ(alpha(obj("Corner/Panel/Music3")), 1.0f) << "full by default";
    // The chosen button is drawn at full alpha and the others fainter, which is how the checks
    // below read the panel's choice.
    EXPECT_LT(alpha(obj("Corner/Panel/Music1")), 1.0f);

    tapObject(obj("Corner/Panel/Music1"));
    tapObject(obj("Corner/Panel/Effects2"));
    tapObject(obj("Corner/Panel/VoiceOff"));
    tapObject(button(CornerSettings::kLanguage, languages_.find("es")->id));
    tapObject(obj("Corner/Panel/GateOn"));
    EXPECT_LT(alpha(obj("Corner/Panel/SaverOn")), 1.0f) << "the saver as the run started it: off";
    tapObject(obj("Corner/Panel/SaverOn"));
    Store& store = engine().store();
    EXPECT_EQ(store.getInt("BatterySaver"), CornerSettings::kSaverOn);
    EXPECT_TRUE(saver_.on());
    EXPECT_EQ(alpha(obj("Corner/Panel/SaverOn")), 1.0f);
    EXPECT_LT(alpha(obj("Corner/Panel/SaverOff")), 1.0f);
    EXPECT_EQ(store.getInt("MusicVolume"), 1);
    EXPECT_EQ(store.getInt("EffectsVolume"), 2);
    // Voice off is stored as 1, so a store with no value still means voice on.
    EXPECT_EQ(store.getInt("Voice"), 1);
    EXPECT_EQ(store.getInt("Language"), languages_.find("es")->id);
    EXPECT_EQ(store.getInt("ParentalGate"), CornerSettings::kGateOn);
    // The stored step is turned into a level: step 1 gives 0.25 and step 2 gives 0.5.
    EXPECT_FLOAT_EQ(sound().MusicLevel, 0.25f);
    EXPECT_FLOAT_EQ(sound().EffectsLevel, 0.5f);
    // Turning the voice off flips its switch and leaves its level at full.
    EXPECT_FLOAT_EQ(sound().VoiceLevel, 1.0f);
    EXPECT_FALSE(sound().VoiceOn);
    EXPECT_EQ(languages_.current().code, "es");
    EXPECT_TRUE(gate_->enabled());
    EXPECT_EQ(alpha(obj("Corner/Panel/Music1")), 1.0f);
    EXPECT_LT(alpha(obj("Corner/Panel/Music3")), 1.0f);

    tap("Corner/Panel/Close");
    tap("Corner/Gear");  // the gate is on now, and asks in Spanish
    ASSERT_TRUE(gate_->shown());
    // The Spanish words reached the gate through the listener set in SetUp, when the language
    // button was tapped.
    EXPECT_EQ(gate_->prompt(), "Toca el número");
    answerGate(true);
    ASSERT_TRUE(corner().isOpen());
    tapObject(obj("Corner/Panel/GateOff"));
    EXPECT_FALSE(gate_->enabled());
    tapObject(obj("Corner/Panel/SaverOff"));
    EXPECT_FALSE(saver_.on());
    EXPECT_EQ(store.getInt("BatterySaver"), CornerSettings::kSaverOff);

    // Nothing is tapped after the restart, so the values below can only come from the store.
    restart();
    run(1);
    EXPECT_FLOAT_EQ(sound().MusicLevel, 0.25f) << "read back at start";
    EXPECT_FLOAT_EQ(sound().EffectsLevel, 0.5f);
    EXPECT_FALSE(sound().VoiceOn);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(CornerTest, ThePanelShowsTheHomeMuteButtonsState) {
    loadWithGate(false);
    tap("MuteButton");
    ASSERT_EQ(muteSprite(), "mute_off");
    tap("Corner/Gear");
    EXPECT_EQ(obj("Corner/Panel/SoundState").get<SpriteRenderer>()->sprite.name, "mute_off");
    // The panel has to close first, since while open it would take the tap meant for the home mute
    // button.
    tap("Corner/Panel/Close");
    tap("MuteButton");
    tap("Corner/Gear");
    EXPECT_EQ(obj("Corner/Panel/SoundState").get<SpriteRenderer>()->sprite.name, "mute_on");
}

// Values the corner never writes: each is one error line naming the file, the key and the
// value, and its default holds; nothing stored is the default without a line.
TEST_F(CornerTest, AStoredValueItDoesNotKnowIsOneErrorLineAndItsDefault) {
    loadWithGate(false);
    Store& store = engine().store();
    Log& log = engine().log();
    // The language check takes this test as an argument, so the settings code can tell a valid id
    // from a stale one without holding the list itself.
    auto known = [this](int id) { return languages_.findById(id) != nullptr; };
    EXPECT_EQ(CornerSettings::step(store, log, CornerSettings::kMusic), 3);
    EXPECT_TRUE(CornerSettings::voiceOn(store, log));
    EXPECT_EQ(CornerSettings::language(store, log, known), 0);
    // -1 means nothing was chosen, which is distinct from 0, a stored choice of off; the same
    // holds for the battery saver below.
    EXPECT_EQ(CornerSettings::gate(store, log), -1);
    EXPECT_EQ(CornerSettings::batterySaver(store, log), -1);
    EXPECT_TRUE(errors_.empty()) << errors_.front();

    store.setInt("MusicVolume", 7);
    store.setInt("Voice", 5);
    store.setInt("Language", 99);
    store.setInt("ParentalGate", -3);
    store.setInt("BatterySaver", 3);
    // Each setting is read exactly once, in the order of `named` below, because each bad read adds
    // a line and the lines are matched by position.
    EXPECT_EQ(CornerSettings::step(store, log, CornerSettings::kMusic), 3);
    EXPECT_TRUE(CornerSettings::voiceOn(store, log));
    EXPECT_EQ(CornerSettings::language(store, log, known), 0);
    EXPECT_EQ(CornerSettings::gate(store, log), -1);
    EXPECT_EQ(CornerSettings::batterySaver(store, log), -1);
    ASSERT_EQ(errors_.size(), 5u);
    const char* named[] = {"\"MusicVolume\" is 7", "\"Voice\" is 5", "\"Language\" is 99", "\"ParentalGate\" is -3",
                           "\"BatterySaver\" is 3"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NE(errors_[i].find(store.filePath()), std::string::npos) << errors_[i];
        EXPECT_NE(errors_[i].find(named[i]), std::string::npos) << errors_[i];
    }
    // Known values are translated, not returned as stored: 2 reads back as 0, off, while the
    // saver's 1 reads as 1, on.
    store.setInt("ParentalGate", 2);
    EXPECT_EQ(CornerSettings::gate(store, log), 0);
    store.setInt("BatterySaver", 1);
    EXPECT_EQ(CornerSettings::batterySaver(store, log), 1);
}

}  // namespace sp::test
