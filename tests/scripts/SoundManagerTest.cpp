// The sound manager through the real home scene and tiny stand-ins for the bath and the spa:
// every play gated by PlaySound, the meow schedule and the open mouth, the pop sounds, and one
// manager left after the home scene comes back (the copy it brings never takes over).
#include "HomeTestFixture.h"

namespace sp::test {
namespace {

struct SourceCase {
    void (SoundManager::*play)();
    const char* clip;
};

class SoundManagerTest : public HomeTest {
protected:
    // Meow clips played so far.
    int meows() const { return audio_.countPrefix("meow"); }
    Object& mouth() { return obj("SoundManager/OpenMouth"); }
    void goTo(const std::string& scene) {
        engine().scenes().load(scene);
        frames(1);
    }
};

}  // namespace

TEST_F(SoundManagerTest, EachPlayCallPlaysItsOwnSourceAndNothingWhileSoundIsOff) {
    const SourceCase cases[] = {{&SoundManager::PlayButtonSound, "button"},
                                {&SoundManager::PlaySoapBubbleSound, "soap"},
                                {&SoundManager::PlayShowerSound, "shower"},
                                {&SoundManager::PlayTowelSound, "towel"},
                                {&SoundManager::PlayDryerSound, "dryer"},
                                {&SoundManager::PlayNailCutterSound, "snip"},
                                {&SoundManager::PlayPerfumeSound, "spray"},
                                {&SoundManager::PlayClickSound, "click"},
                                {&SoundManager::PlayLastSound, "last"}};
    loadHome();
    run(1);
    for (const SourceCase& c : cases) {
        size_t before = audio_.plays.size();
        sound().PlaySound = false;
        (sound().*c.play)();
        EXPECT_EQ(audio_.plays.size(), before) << c.clip << " with sound off";
        sound().PlaySound = true;
        (sound().*c.play)();
        ASSERT_EQ(audio_.plays.size(), before + 1) << c.clip;
        EXPECT_EQ(audio_.plays.back().clip, c.clip);
    }
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// First 3.5 s after the manager starts, then every 10.5 s; the mouth opens at the place listed
// for the scene on screen and closes 1.5 s later.
TEST_F(SoundManagerTest, TheKittenMeowsAtThreeAndAHalfSecondsThenEveryTenAndAHalfWithItsMouthOpen) {
    loadHome(false, true);
    run(3.45);
    EXPECT_EQ(meows(), 0);
    EXPECT_FALSE(mouth().activeSelf());
    run(0.1);
    ASSERT_EQ(meows(), 1);
    EXPECT_TRUE(mouth().activeSelf());
    EXPECT_EQ(mouth().localPosition(), sound().MouthOpenPosition[0]);
    EXPECT_EQ(mouth().localScale(), sound().MouthOpenScale[0]);
    EXPECT_EQ(mouth().get<SpriteRenderer>()->sortingOrder, sound().Order[0]);
    run(1.4);
    EXPECT_TRUE(mouth().activeSelf());
    run(0.1);
    EXPECT_FALSE(mouth().activeSelf());

    goTo("Velvetnook");  // the spa: build index 2; the schedule goes on, counted from the start
    run(14.0 - 5.1 - 0.1);
    EXPECT_EQ(meows(), 1);
    run(0.2);
    ASSERT_EQ(meows(), 2);
    EXPECT_EQ(mouth().localPosition(), sound().MouthOpenPosition[2]);
    EXPECT_EQ(mouth().get<SpriteRenderer>()->sortingOrder, sound().Order[2]);
    run(10.5);
    EXPECT_EQ(meows(), 3);
    std::vector<double> at;
    for (const auto& p : audio_.plays) {
        if (p.clip.rfind("meow", 0) == 0) at.push_back(p.t);
    }
    ASSERT_EQ(at.size(), 3u);
    for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], 3.5 + 10.5 * static_cast<double>(i), 1.5 / 60) << i;
    for (const auto& p : audio_.plays) {
        if (p.clip.rfind("meow", 0) == 0) {
            EXPECT_TRUE(p.clip == "meow1" || p.clip == "meow2" || p.clip == "meow3") << p.clip;
        }
    }
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The schedule keeps firing in every case; it only returns at once.
TEST_F(SoundManagerTest, NoMeowInTheBathNorWithSoundOffNorWhileMeowsAreNotAllowed) {
    for (const char* why : {"bath", "sound off", "not allowed"}) {
        SCOPED_TRACE(why);
        engine_.reset();
        audio_.plays.clear();
        loadHome(true, false);
        run(1);
        if (std::string(why) == "bath") goTo("Sudhollow");
        if (std::string(why) == "sound off") sound().PlaySound = false;
        if (std::string(why) == "not allowed") sound().CanPlayMeow = false;
        run(25);
        EXPECT_EQ(meows(), 0);
        EXPECT_FALSE(mouth().activeSelf());
        EXPECT_TRUE(sound().isInvoking("MeowSound"));
    }
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Home -> bath -> spa -> home: the copy that comes with the home scene is removed and named in
// the log, and it never took over: `instance`, the music and the meows stay the survivor's.
TEST_F(SoundManagerTest, OneManagerSurvivesEveryLoadAndTheCopyThatComesHomeNeverTakesOver) {
    loadHome(true, true);
    Object* survivor = &obj("SoundManager");
    run(4);  // past the first meow
    goTo("Sudhollow");
    goTo("Velvetnook");
    run(0.5);
    EXPECT_EQ(tagged("SoundManager"), (std::vector<Object*>{survivor}));
    int musicBefore = audio_.count("music");
    EXPECT_EQ(infosContaining("duplicate sound manager"), 0);

    goTo("Home");  // the copy arrives here and starts in the next frame, already marked for removal
    frames(1);
    EXPECT_EQ(tagged("SoundManager"), (std::vector<Object*>{survivor}));
    EXPECT_EQ(SoundManager::instance.tryGet(), survivor->get<SoundManager>());
    EXPECT_EQ(infosContaining("Removed a duplicate sound manager: SoundManager"), 1);
    EXPECT_EQ(audio_.count("music"), musicBefore) << "the copy started no music";
    run(0.6);
    EXPECT_EQ(audio_.count("music"), musicBefore + 1) << "the home screen's own start-up plays it again";
    EXPECT_TRUE(sound().MainMusic->isPlaying());

    // Meows stay on the survivor's schedule (3.5 s + 10.5 s k); a copy's would come 3.5 s after
    // the return.
    double back = engine().time().time;
    int before = meows();
    run(4);
    EXPECT_EQ(meows(), before) << "no meow 3.5 s after coming back, at " << back + 3.5;
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The spa switches meows off while a paw is worked on; leaving it then (the back button) must
// not silence the kitten for good: back home she meows again on her schedule.
TEST_F(SoundManagerTest, BackOnTheHomeScreenTheKittenMeowsAgainWhateverTheSpaLeft) {
    loadHome(true, true);
    run(1);
    goTo("Velvetnook");
    sound().CanPlayMeow = false;  // as a paw chosen in the spa leaves it
    run(1);
    goTo("Home");
    EXPECT_TRUE(sound().CanPlayMeow);
    int before = meows();
    run(11);
    EXPECT_EQ(meows(), before + 1);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Every pop is its own clone at (1, 1, 1), playing at once and gone 1.5 s after its own pop.
TEST_F(SoundManagerTest, QuickPopsSoundTogetherAndEachSoundIsRemovedOneAndAHalfSecondsAfterItsPop) {
    loadHome();
    run(1);
    auto pops = [&] { return rootsNamed("BubbleBlastSource"); };
    sound().PlayBubbleBlastSound();
    run(0.5);
    sound().PlayBubbleBlastSound();
    run(0.5);
    sound().PlayBubbleBlastSound();
    run(0.1);
    EXPECT_EQ(audio_.count("pop"), 3);
    EXPECT_EQ(pops(), 3);
    for (auto& r : engine().world().roots()) {
        if (r->name() == "BubbleBlastSource") {
            EXPECT_EQ(r->position(), (Vec3{1, 1, 1}));
        }
    }
    run(0.5);
    EXPECT_EQ(pops(), 2);
    run(0.5);
    EXPECT_EQ(pops(), 1);
    run(0.5);
    EXPECT_EQ(pops(), 0);

    sound().PlaySound = false;
    sound().PlayBubbleBlastSound();
    run(0.1);
    EXPECT_EQ(pops(), 0);
    EXPECT_EQ(audio_.count("pop"), 3);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace sp::test
