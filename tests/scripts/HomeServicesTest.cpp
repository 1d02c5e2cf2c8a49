// What the home screen reaches outside the game: links (which addresses are opened, how the
// desktop opener gets them, the link settings file, the scene-configured openers) and the
// advertising stand-in. No test opens a browser: the opener here is a small script.
#include <chrono>
#include <thread>

#include "HomeTestFixture.h"
#include "ads/AdStrip.h"
#include "links/SystemOpener.h"
#include "render/NullGraphics.h"

namespace sp::test {
namespace {

// One row of the address table. A null desktop does double duty: it marks the address as refused,
// so open() has to return false for it and no comparison with a desktop address is made.
struct UrlCase {
    const char* url;
    UrlKind kind;
    const char* desktop;  // what the desktop opens; null when refused
};

// Lines of the trace file of kind `kind`.
std::vector<Json> traced(const std::filesystem::path& file, const std::string& kind) {
    // The matching lines keep their order in the file, so a caller can compare entry i with the
    // i-th call it made. Callers close the trace before reading it back.
    std::vector<Json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        Json e = Json::parse(line);
        if (e["kind"] == kind) out.push_back(e);
    }
    return out;
}

// Polls every 10 ms for at most 500 rounds, about 5 s, because the opener runs as a separate
// process. A timeout is not reported here: the file then cannot be read, the result is empty text,
// and the caller's comparison fails.
std::string waitForFile(const std::filesystem::path& file) {
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the writer may still be writing
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Notes the cameras drawn and their items; everything else does nothing.
class CameraGraphics : public NullGraphics {
public:
    // Holds copies of the view and the items, so a test can look at them after the render call has
    // returned.
    std::vector<std::pair<CameraView, std::vector<DrawItem>>> drawn;
    TextureId createTexture(int, int, const uint8_t*) override { return 7; }
    Vec2 textureSize(TextureId) const override { return {540, 960}; }
    void renderCamera(const CameraView& view, const std::vector<DrawItem>& items) override { drawn.push_back({view, items}); }
};

// Takes the place of the scene renderer under the advert strip. Its count shows whether the strip
// passes each render call on, with or without a banner.
struct CountingRenderer : FrameRenderer {
    int frames = 0;
    void render(Engine&) override { ++frames; }
};

}  // namespace

// Each row is checked three ways: by classifyUrl, by what open() returns, and by its entry in the
// trace. The trace is matched to the table by position, so every row must be opened exactly once
// and in table order.
TEST_F(HomeTest, OnlyTheGamesSchemesAreOpenedAndAMarketLinkOpensTheStoresWebPage) {
    const UrlCase cases[] = {
        {"https://play.google.com/store/apps/developer?id=Me", UrlKind::Web, "https://play.google.com/store/apps/developer?id=Me"},
        {"HTTP://example.org/", UrlKind::Web, "HTTP://example.org/"},
        {"mailto:hello@example.org?subject=Hi", UrlKind::Mail, "mailto:hello@example.org?subject=Hi"},
        {"market://details?id=com.example.game", UrlKind::Market, "https://play.google.com/store/apps/details?id=com.example.game"},
        {"javascript:alert(1)", UrlKind::Refused, nullptr},
        {"file:///etc/passwd", UrlKind::Refused, nullptr},
        {"ftp://example.org/x", UrlKind::Refused, nullptr},
        {"", UrlKind::Refused, nullptr},
        {"example.org/no-scheme", UrlKind::Refused, nullptr},
        {"-https://example.org/", UrlKind::Refused, nullptr},
        {"https://example.org/a b", UrlKind::Refused, nullptr},
        {"https://example.org/\n--help", UrlKind::Refused, nullptr},
        {"https:", UrlKind::Refused, nullptr},
        {"https://", UrlKind::Refused, nullptr},
        {"https:///path", UrlKind::Refused, nullptr},
        {"http://user@:80/", UrlKind::Refused, nullptr},
        {"market:details?id=com.x", UrlKind::Refused, nullptr},
        {"mailto:", UrlKind::Refused, nullptr},
        {"mailto:?subject=Hi", UrlKind::Refused, nullptr},
        {"https://example.org/\u00a0x", UrlKind::Refused, nullptr},
        {"https://example.org/\u2028x", UrlKind::Refused, nullptr},
        {"https://exa\u200bmple.org/", UrlKind::Refused, nullptr},
        {"https://example.org/\u202e", UrlKind::Refused, nullptr},
        {"https://b\u00fccher.example/k\u00e4tzchen", UrlKind::Web, "https://b\u00fccher.example/k\u00e4tzchen"},
    };
    std::string error;
    ASSERT_TRUE(engine().trace().open((dir_ / "t.jsonl").string(), &error)) << error;
    // In Record mode an accepted address is noted in requested() and traced as "recorded"; the
    // test needs no opener program.
    DesktopLinks links(engine().log(), engine().trace(), LinkMode::Record);
    size_t refused = 0;
    for (const UrlCase& c : cases) {
        EXPECT_EQ(classifyUrl(c.url), c.kind) << c.url;
        EXPECT_EQ(links.open(c.url), c.desktop != nullptr) << c.url;
        // The guard is needed because comparing a string with a null char pointer is undefined
        // behaviour.
        if (c.desktop) {
            EXPECT_EQ(desktopAddress(c.url), c.desktop);
        }
        refused += c.desktop ? 0 : 1;
    }
    // Closed before the file is read back, so that every entry has been written out.
    engine().trace().close();
    EXPECT_EQ(errors_.size(), refused) << "one warning per refused address";
    std::vector<Json> urls = traced(dir_ / "t.jsonl", "url");
    // Refused addresses are traced too, so the count is that of the whole table: 24 rows, of which
    // 19 are refused and 5 end up in requested().
    ASSERT_EQ(urls.size(), std::size(cases));
    for (size_t i = 0; i < urls.size(); ++i) {
        EXPECT_EQ(urls[i]["url"], cases[i].url);
        EXPECT_EQ(urls[i]["result"], cases[i].desktop ? "recorded" : "refused");
    }
    // Index 3 is the market row, where the address handed to the desktop differs from the one
    // asked for. A row inserted above it shifts this index.
    EXPECT_EQ(urls[3]["address"], cases[3].desktop);
    EXPECT_EQ(links.requested().size(), std::size(cases) - refused);
    // Malformed UTF-8 (the trace could only show it mended, so it is checked apart).
    EXPECT_EQ(classifyUrl("https://example.org/\xff"), UrlKind::Refused);
    EXPECT_EQ(classifyUrl("https://example.org/\xc0\xaf"), UrlKind::Refused);  // an overlong '/'
    // A huge refused address is cut in the warning, not echoed whole.
    errors_.clear();
    // The scheme with its colon is 11 bytes, and 200000 letters follow, which gives the 200011
    // bytes the warning has to name while staying under 300 characters itself.
    EXPECT_FALSE(links.open("javascript:" + std::string(200000, 'a')));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_LT(errors_[0].size(), 300u);
    EXPECT_NE(errors_[0].find("(200011 bytes)"), std::string::npos) << errors_[0];
}

// The address reaches the opener as its one argument, untouched: nothing in it is a command.
TEST_F(HomeTest, TheDesktopOpenerGetsTheAddressAsItsOnlyArgumentWithoutAShell) {
    // The script writes its argument count and first argument to a .tmp file and then renames it.
    // The output name therefore appears only once the text is complete, and waitForFile cannot
    // pick up half of it.
    std::filesystem::path opener = dir_ / "opener.sh", out = dir_ / "opener.out", marker = dir_ / "ran";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string() << ".tmp\"\nmv \""
                          << out.string() << ".tmp\" \"" << out.string() << "\"\n";
    // A file made by ofstream is not executable, and the opener is started as a program of its
    // own.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // Should a shell ever interpret the address, one of the separators, the $( ) or the backticks
    // would run touch and create the marker file. ${IFS} stands where a blank is needed, since an
    // address with a real space is refused before it reaches the opener.
    std::string url = "https://example.org/?q=1;touch${IFS}" + marker.string() + "&r=$(touch${IFS}" + marker.string() +
                      ")|`touch${IFS}" + marker.string() + "`";
    DesktopLinks links(engine().log(), engine().trace(), LinkMode::Open, opener.string());
    EXPECT_TRUE(links.open(url));
    // The first line is the argument count, the second the address exactly as it was passed in.
    EXPECT_EQ(waitForFile(out), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));

    // Without this, waitForFile would find the first launch's output at once and return the old
    // address.
    std::filesystem::remove(out);
    EXPECT_TRUE(links.open("market://details?id=com.example.game"));
    EXPECT_EQ(waitForFile(out), "1\nhttps://play.google.com/store/apps/details?id=com.example.game\n");
    EXPECT_TRUE(errors_.empty()) << errors_.front();

    std::string why;
    EXPECT_FALSE(launchDetached("sp-no-such-opener", "https://example.org/", &why));
    EXPECT_NE(why.find("sp-no-such-opener was not found"), std::string::npos) << why;
    DesktopLinks missing(engine().log(), engine().trace(), LinkMode::Open, "sp-no-such-opener");
    // The result of open() tells whether the address was accepted, not whether a program showed
    // it. A failed launch appears only as a logged error.
    EXPECT_TRUE(missing.open("https://example.org/")) << "accepted, but it could not be opened";
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("could not open https://example.org/"), std::string::npos) << errors_[0];
}

TEST_F(HomeTest, TheLinkSettingsFileIsReadAndEachOfItsProblemsIsNamed) {
    LinkSettings real;
    std::string error;
    // Reads the settings file from the source content, not a test copy. The checks below look at
    // the form of each link, so the ids and addresses in it can change without touching this test.
    ASSERT_TRUE(readLinkSettings((sourceContent() / "settings" / "links.json").string(), real, &error)) << error;
    EXPECT_EQ(real.developerPage.rfind("https://play.google.com/store/apps/developer?id=", 0), 0u) << real.developerPage;
    EXPECT_EQ(classifyUrl(real.socialPage), UrlKind::Web);
    EXPECT_EQ(classifyUrl(real.ratingLink()), UrlKind::Market);
    EXPECT_EQ(real.ratingLink(), "market://details?id=" + real.packageId);
    EXPECT_EQ(classifyUrl(real.contactLink()), UrlKind::Mail);
    EXPECT_NE(real.contactEmail.find('@'), std::string::npos);

    // Unfinished JSON and valid JSON that is not an object give the same message. The last two
    // rows are objects with one bad field, and the message has to name that field.
    const std::pair<const char*, const char*> broken[] = {
        {"{ \"developerPage\": ", "expected a JSON object"},
        {"[1, 2]", "expected a JSON object"},
        {R"({ "developerPage": "https://a", "socialPage": "https://b", "packageId": "x" })", "\"contactEmail\" is missing"},
        {R"({ "developerPage": 7, "socialPage": "https://b", "packageId": "x", "contactEmail": "a@b" })",
         "\"developerPage\" must be non-empty text"},
    };
    for (const auto& [text, why] : broken) {
        std::filesystem::path file = dir_ / "links.json";
        std::ofstream(file) << text;
        LinkSettings kept = real;
        EXPECT_FALSE(readLinkSettings(file.string(), kept, &error)) << text;
        EXPECT_NE(error.find(file.string() + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(why), std::string::npos) << error;
        EXPECT_EQ(kept.developerPage, real.developerPage) << "nothing half-read";
    }
    EXPECT_FALSE(readLinkSettings((dir_ / "none.json").string(), real, &error));
    EXPECT_NE(error.find("none.json: cannot open"), std::string::npos) << error;
}

// The ids are exact (case counts) and every match opens, in list order.
TEST_F(HomeTest, OpenGameIdOpensEveryExactMatchInListOrderAndOpenurlItsOneAddress) {
    attach();
    load(R"({ "objects": [
        { "name": "More", "components": [ { "type": "MoreGamesScript", "Links": [
            { "ID": "bath", "Link": "https://example.org/bath-1" },
            { "ID": "spa", "Link": "https://example.org/spa" },
            { "ID": "bath", "Link": "https://example.org/bath-2" } ] } ] },
        { "name": "Site", "components": [ { "type": "Openurl", "URL": "https://example.org/site" } ] } ] })");
    frames(1);
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"bath", {"https://example.org/bath-1", "https://example.org/bath-2"}},
        {"spa", {"https://example.org/spa"}},
        {"Bath", {}},
        {"BATH", {}},
        {"puzzle", {}},
    };
    for (const auto& [id, expected] : cases) {
        // requested() keeps growing over the cases, so only the entries added after this point
        // belong to the current id.
        size_t before = links_->requested().size();
        engine().broadcast(obj("More"), "OpenGameID", std::string(id), true);
        std::vector<std::string> opened(links_->requested().begin() + static_cast<long>(before), links_->requested().end());
        EXPECT_EQ(opened, expected) << id;
    }
    engine().broadcast(obj("Site"), "open", {}, true);
    EXPECT_EQ(links_->requested().back(), "https://example.org/site");
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(HomeTest, TheAdvertStandInRecordsEveryCallInTheTraceAndTheLogAndKnowsWhetherABannerShows) {
    std::string error;
    ASSERT_TRUE(engine().trace().open((dir_ / "t.jsonl").string(), &error)) << error;
    attach();
    load(R"({ "objects": [ { "name": "Ads", "components": [ { "type": "adsmanger" } ] } ] })");
    frames(1);
    ads_->initialize();
    engine().broadcast(obj("Ads"), "Showinters", {}, true);
    // An interstitial does not count as a banner; only showBanner and hideBanner change this
    // answer.
    EXPECT_FALSE(ads_->bannerShown());
    ads_->showBanner();
    EXPECT_TRUE(ads_->bannerShown());
    ads_->hideBanner();
    EXPECT_FALSE(ads_->bannerShown());
    engine().trace().close();
    const std::vector<std::string> calls{"initialize", "showInterstitial", "showBanner", "hideBanner"};
    EXPECT_EQ(ads_->calls(), calls);
    std::vector<Json> ads = traced(dir_ / "t.jsonl", "ad");
    ASSERT_EQ(ads.size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(ads[i]["call"], calls[i]);
    // Entry 2 is the showBanner call, the one whose size and position are checked.
    EXPECT_EQ(ads[2]["size"], "smart");
    EXPECT_EQ(ads[2]["position"], "bottom");
    // One log line for each of the four calls.
    EXPECT_EQ(infosContaining("Ads: "), 4);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Over the finished scene, only while a banner is shown: the bottom of the screen, full width,
// never clearing what the scene drew.
TEST_F(HomeTest, TheAdvertStripIsDrawnAcrossTheBottomOverTheSceneOnlyWhileABannerIsShown) {
    CameraGraphics graphics;
    CountingRenderer scene;
    DesktopAds ads(engine().log(), engine().trace());
    // Wraps the counting scene and uses its own DesktopAds, so the banner state here is separate
    // from the fixture's ads_.
    AdStrip strip(scene, graphics, ads);
    // With no banner the strip only passes the call on: the scene is rendered and no camera is
    // added.
    strip.render(engine());
    EXPECT_EQ(scene.frames, 1);
    EXPECT_TRUE(graphics.drawn.empty());
    ads.showBanner();
    strip.render(engine());
    EXPECT_EQ(scene.frames, 2);
    ASSERT_EQ(graphics.drawn.size(), 1u);
    const auto& [view, items] = graphics.drawn[0];
    EXPECT_EQ(view.clear, ClearFlags::Nothing);
    EXPECT_EQ(view.target, 0u);
    ASSERT_EQ(items.size(), 2u);
    // The view is centred on zero and runs from -halfHeight to +halfHeight, so the strip's top
    // edge is its share of the full height above the bottom. With a halfHeight of 1 and a share of
    // 0.1, for instance, it would lie at -0.8. Half the width is halfHeight times the aspect,
    // 0.5625.
    float aspect = 540.0f / 960.0f, top = -view.halfHeight + 2 * view.halfHeight * AdStrip::kHeightShare;
    RectF band = items[0].localRect;
    // The corners are compared after the item's transform, so it does not matter how size and
    // place are divided between the rectangle and the transform.
    EXPECT_NEAR(items[0].transform.apply({band.xMin(), band.yMin(), 0}).x, -view.halfHeight * aspect, 1e-5);
    EXPECT_NEAR(items[0].transform.apply({band.xMax(), band.yMax(), 0}).x, view.halfHeight * aspect, 1e-5);
    EXPECT_NEAR(items[0].transform.apply({band.xMin(), band.yMin(), 0}).y, -view.halfHeight, 1e-5);
    EXPECT_NEAR(items[0].transform.apply({band.xMax(), band.yMax(), 0}).y, top, 1e-5);
    // The text comes after the band in the list of items.
    EXPECT_EQ(items[1].kind, DrawItem::Kind::Text);
    ads.hideBanner();
    strip.render(engine());
    // Still the one camera from the second render: once the banner is hidden, the strip adds
    // nothing more.
    EXPECT_EQ(graphics.drawn.size(), 1u);
}

}  // namespace sp::test
