// Services that are always there: an engine that was given none hands out its own null ones,
// which only record what they are asked, and the game's behaviours use them without checking.
#include "TestSupport.h"
#include "ads/RecordingAds.h"
#include "camera/Cameras.h"
#include "gate/ParentalGate.h"
#include "lang/Languages.h"
#include "links/RecordingLinks.h"
#include "photos/RecordingShare.h"
#include "render/Graphics.h"

namespace sp::test {
namespace {

class ServicesTest : public EngineTest {
protected:
    // Nothing attached: the engine's own; attached: that one; attached null: the engine's again.
    template <class T>
    void checkAlwaysThere(T& attached, const char* name) {
        Engine& e = engine();
        T* own = e.service<T>();
        ASSERT_NE(own, nullptr) << name;
        EXPECT_EQ(own, &static_cast<T&>(e.nullService<T>())) << name;
        EXPECT_EQ(e.service<T>(), own) << name << ": made once and kept";
        e.setService<T>(&attached);
        EXPECT_EQ(e.service<T>(), &attached) << name;
        e.setService<T>(nullptr);
        EXPECT_EQ(e.service<T>(), own) << name;
    }
};

TEST_F(ServicesTest, EveryServiceButTheGraphicsIsThereWhenTheRunAttachedNone) {
    RecordingAds ads;
    RecordingLinks links;
    LinkSettings settings;
    RecordingShare share;
    RecordingSnapshots snapshots;
    NoCameras cameras;
    Languages languages;
    ParentalGate gate(engine().log(), engine().trace());
    checkAlwaysThere<Ads>(ads, "Ads");
    checkAlwaysThere<Links>(links, "Links");
    checkAlwaysThere<LinkSettings>(settings, "LinkSettings");
    checkAlwaysThere<Share>(share, "Share");
    checkAlwaysThere<SnapshotTaker>(snapshots, "SnapshotTaker");
    checkAlwaysThere<Cameras>(cameras, "Cameras");
    checkAlwaysThere<Languages>(languages, "Languages");
    checkAlwaysThere<ParentalGate>(gate, "ParentalGate");
    EXPECT_EQ(engine().service<Graphics>(), nullptr) << "a run that draws nothing has no Graphics";
    EXPECT_FALSE(engine().nullService<ParentalGate>().enabled()) << "the gate of a run without one lets everything out";
    EXPECT_EQ(engine().nullService<Languages>().current().code, Languages::kEnglish);
}

// The null opener notes every address, as asked, and answers as an opener would.
TEST_F(ServicesTest, TheNullOnesRecordWhatTheyAreAskedAndDoNothingElse) {
    Engine& e = engine();
    RecordingLinks& links = e.nullService<Links>();
    EXPECT_TRUE(e.service<Links>()->open("https://example.org/"));
    EXPECT_FALSE(e.service<Links>()->open("javascript:alert(1)")) << "refused, as by any opener";
    EXPECT_EQ(links.asked(), (std::vector<std::string>{"https://example.org/", "javascript:alert(1)"}));
    RecordingAds& ads = e.nullService<Ads>();
    e.service<Ads>()->showBanner();
    EXPECT_TRUE(ads.bannerShown());
    e.service<Ads>()->hideBanner();
    EXPECT_FALSE(ads.bannerShown());
    EXPECT_EQ(ads.calls(), (std::vector<std::string>{"showBanner", "hideBanner"}));
    EXPECT_EQ(e.service<SnapshotTaker>()->capture(), "") << "nothing is saved";
    EXPECT_EQ(e.service<SnapshotTaker>()->saved(), 0);
    EXPECT_EQ(e.nullService<SnapshotTaker>().asked(), 1);
    EXPECT_TRUE(e.service<LinkSettings>()->developerPage.empty());
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Scene-configured link and advert buttons in a run without any outlets: what they asked for is
// recorded, and no line is logged.
TEST_F(ServicesTest, LinkAndAdvertButtonsOfARunWithoutOutletsAskTheNullOnes) {
    load(R"({ "objects": [
        { "name": "Site", "components": [ { "type": "Openurl", "URL": "https://example.org/site" } ] },
        { "name": "More", "components": [ { "type": "MoreGamesScript", "Links": [
            { "ID": "bath", "Link": "https://example.org/bath" } ] } ] },
        { "name": "Ads", "components": [ { "type": "adsmanger" } ] } ] })");
    frames(1);
    engine().broadcast(obj("Site"), "open", {}, true);
    engine().broadcast(obj("More"), "OpenGameID", std::string("bath"), true);
    engine().broadcast(obj("Ads"), "Showinters", {}, true);
    EXPECT_EQ(engine().nullService<Links>().asked(),
              (std::vector<std::string>{"https://example.org/site", "https://example.org/bath"}));
    EXPECT_EQ(engine().nullService<Ads>().calls(), (std::vector<std::string>{"showInterstitial"}));
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace sp::test
