// The rating panel on a small scene, touched through its TouchOnStar colliders: the stars fill
// up to the one touched (sprite and height), the action button turns Contact or Rate, and the
// action and close buttons open their link (or none) and load the home screen.
#include "HomeTestFixture.h"

namespace sp::test {
namespace {

// These two heights repeat the FillStarY and BlankStarY values in panel()'s JSON. stars() compares
// against them to within 1e-6, so a change to one place must be made in the other too.
constexpr float kFillY = 0.3f;
constexpr float kBlankY = 0.1f;

// A star begins blank at the blank height, and its touch goes to "Panel", the object that carries
// the RatePanel. Its collider is 0.7 wide while panel() sets the stars 1.0 apart, so a touch at
// the middle of one cannot land on the next.
std::string star(int i, float x) {
    std::string n = std::to_string(i);
    return R"({ "name": "Star)" + n + R"(", "position": [)" + std::to_string(x) + R"(, 0.1, 0.2], "components": [
        { "type": "SpriteRenderer", "sprite": "rating_star_empty" },
        { "type": "BoxCollider2D", "size": [0.7, 0.7] }, { "type": "TouchOnStar", "OnClick": "Panel" } ] })";
}

// `buttonSprite` is the action button's picture before any star is touched. It is a parameter so
// that a test can start from a picture that disagrees with the rating, or that is neither of the
// two buttons.
std::string panel(const char* buttonSprite) {
    std::string stars;
    // The five stars stand at x = -2, -1, 0, 1 and 2. The comma goes before each star but the
    // first, which keeps the JSON list valid.
    for (int i = 1; i <= 5; ++i) stars += (i > 1 ? ", " : "") + star(i, -2.0f + (i - 1) * 1.0f);
    return std::string(R"({ "objects": [ )") + kCamera + R"(,
    { "name": "Panel", "components": [ { "type": "RatePanel", "RateContactButton": "Panel/Action",
        "Rate": "rate_button", "Contact": "contact_button",
        "Star1": "Panel/Star1", "Star2": "Panel/Star2", "Star3": "Panel/Star3", "Star4": "Panel/Star4",
        "Star5": "Panel/Star5", "Close": "Panel/Close", "FillStar": "rating_star_full",
        "BlankStar": "rating_star_empty", "FillStarY": 0.3, "BlankStarY": 0.1 } ],
      "children": [ )" + stars + R"(,
        { "name": "Action", "position": [0, -1.5], "components": [
            { "type": "SpriteRenderer", "sprite": ")" + buttonSprite + R"(" },
            { "type": "BoxCollider2D", "size": [2, 0.8] }, { "type": "TouchOnStar", "OnClick": "Panel" } ] },
        { "name": "Close", "position": [2, 2], "components": [
            { "type": "BoxCollider2D", "size": [0.6, 0.6] }, { "type": "TouchOnStar", "OnClick": "Panel" } ] } ] } ] })";
}

class RatePanelTest : public HomeTest {
protected:
    // "Home" is written to disk before anything is touched because the action and close buttons
    // load it. The panel itself is loaded under the name "Spa", so currentName() tells whether a
    // touch changed the scene.
    void open(const char* buttonSprite = "rate_button") {
        attach();
        writeScene("Home", std::string(R"({ "objects": [ )") + kCamera + " ] }");
        load(panel(buttonSprite), "Spa");
        frames(1);
    }
    // Press and release each get their own frame. The object is looked up again for the release,
    // so this does not suit the action and close buttons: by then the scene is "Home", which holds
    // only a camera.
    void touchOn(const std::string& path) {
        touch(true, screenOf(path));
        frames(1);
        touch(false, screenOf(path));
        frames(1);
    }
    // "F" for a filled star at the filled height, "b" for an empty one at the empty height.
    std::string stars() {
        std::string out;
        for (int i = 1; i <= 5; ++i) {
            Object& s = obj("Panel/Star" + std::to_string(i));
            bool full = s.get<SpriteRenderer>()->sprite.name == "rating_star_full";
            // The sprite decides which height is expected. A full star still at 0.1, or one whose
            // z moved away from 0.2, reads as "?", which matches none of the expected strings.
            float want = full ? kFillY : kBlankY;
            bool placed = std::abs(s.localPosition().y - want) < 1e-6f && std::abs(s.localPosition().z - 0.2f) < 1e-6f;
            out += placed ? (full ? 'F' : 'b') : '?';
        }
        return out;
    }
    std::string button() { return obj("Panel/Action").get<SpriteRenderer>()->sprite.name; }
};

TEST_F(RatePanelTest, StarsFillUpToTheOneTouchedAndTheButtonFollowsTheRating) {
    open();
    struct Step {
        int star;
        const char* stars;
        const char* button;
    };
    // The ratings go down as well as up, so stars must also be emptied again: from 4 to 2, stars 3
    // and 4 go blank. Three stars or more show the Rate picture, one or two the Contact picture.
    const Step steps[] = {{4, "FFFFb", "rate_button"}, {2, "FFbbb", "contact_button"}, {3, "FFFbb", "rate_button"},
                          {1, "Fbbbb", "contact_button"}, {5, "FFFFF", "rate_button"}};
    for (const Step& s : steps) {
        // Read before the touch, since each star has its own x and only the height may change.
        float x = obj("Panel/Star" + std::to_string(s.star)).localPosition().x;
        touchOn("Panel/Star" + std::to_string(s.star));
        EXPECT_EQ(stars(), s.stars) << "after star " << s.star;
        EXPECT_EQ(button(), s.button) << "after star " << s.star;
        EXPECT_FLOAT_EQ(obj("Panel/Star" + std::to_string(s.star)).localPosition().x, x) << "x stays";
    }
    EXPECT_EQ(engine().scenes().currentName(), "Spa") << "stars open nothing and change no scene";
    EXPECT_TRUE(links_->requested().empty());
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

struct ActionCase {
    const char* sceneSprite;  // the button's sprite before any star
    int star;                 // touched first, 0 for none
    // True when the store link is expected, false for the mail link.
    bool rate;
};

class RatePanelActionTest : public RatePanelTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(RatePanelActionTest, TheActionButtonOpensTheLinkItsPictureShowsAndGoesHome) {
    const ActionCase c = GetParam();
    open(c.sceneSprite);
    // A touched star replaces the picture from the scene: a button that began as "rate_button"
    // must open the mail link after star 2.
    if (c.star) touchOn("Panel/Star" + std::to_string(c.star));
    // Pressed but not released: the press alone loads "Home", and "Panel/Action" could not be
    // looked up there for a release.
    touch(true, screenOf("Panel/Action"));
    frames(1);
    std::string want = c.rate ? "market://details?id=" + settings_.packageId
                              : "mailto:" + settings_.contactEmail + "?subject=bla&body=bla";
    EXPECT_EQ(links_->requested(), std::vector<std::string>{want});
    // Opening the store link logs one info line with "Rate" in it; the mail link logs none.
    EXPECT_EQ(infosContaining("Rate"), c.rate ? 1 : 0);
    EXPECT_EQ(engine().scenes().currentName(), "Home") << "loaded at once, in the same frame";
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The third case gives the button a picture that is neither Rate nor Contact, and it must fall to
// the mail link. The last two start with one picture and touch a star that turns it into the
// other.
INSTANTIATE_TEST_SUITE_P(Sprites, RatePanelActionTest,
                         ::testing::Values(ActionCase{"rate_button", 0, true}, ActionCase{"contact_button", 0, false},
                                           ActionCase{"rating_star_empty", 0, false}, ActionCase{"rate_button", 2, false},
                                           ActionCase{"contact_button", 3, true}));

TEST_F(RatePanelTest, TheCloseButtonGoesHomeAndOpensNothing) {
    open();
    // A rating is given first, so that Close is tried with the Rate picture showing and must still
    // open no link.
    touchOn("Panel/Star4");
    touch(true, screenOf("Panel/Close"));
    frames(1);
    EXPECT_EQ(engine().scenes().currentName(), "Home");
    EXPECT_TRUE(links_->requested().empty());
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST(MailtoLinkTest, ValuesArePercentEncodedInTheStandardForm) {
    EXPECT_EQ(mailtoLink("a@b.org", {{"subject", "bla"}, {"body", "bla"}}), "mailto:a@b.org?subject=bla&body=bla");
    // "&" and "?" inside a value have to be encoded, or they would read as separators of the link
    // itself. A blank becomes %20 and a line break %0A.
    EXPECT_EQ(mailtoLink("a@b.org", {{"subject", "Hi & bye?"}, {"body", "5 stars = 100%\n"}}),
              "mailto:a@b.org?subject=Hi%20%26%20bye%3F&body=5%20stars%20%3D%20100%25%0A");
    EXPECT_EQ(classifyUrl(mailtoLink("a@b.org", {{"body", "two words"}})), UrlKind::Mail) << "no blanks left in it";
}

}  // namespace
}  // namespace sp::test
