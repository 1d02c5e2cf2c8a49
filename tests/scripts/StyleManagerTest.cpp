// The dress-up buttons on a small scene: each touch puts the next item on and shows the one
// after it on the button, the kinds are independent, a one-item list repeats, an empty list is
// one error, and the game-over panel follows 5 s after the behaviour starts.
#include "HomeTestFixture.h"

namespace sp::test {
namespace {

// Style starts inactive so that its StyleManager does not start until SetUp switches the object
// on. The lists cover three items, one item and none; each filled list's icon begins on that
// list's first item, the one the first touch will put on.
const char* kDressUp = R"({ "objects": [
    { "name": "Sound", "components": [ { "type": "SoundManager", "PlaySound": false } ] },
    { "name": "Kitty", "children": [
        { "name": "Hat", "components": [ { "type": "SpriteRenderer" } ] },
        { "name": "Goggles", "components": [ { "type": "SpriteRenderer" } ] },
        { "name": "Pendant", "components": [ { "type": "SpriteRenderer" } ] } ] },
    { "name": "GameOver", "active": false },
    { "name": "Style", "active": false, "components": [ { "type": "StyleManager",
        "HatHolder": "Kitty/Hat", "HatObjs": ["hat1", "hat2", "hat3"],
        "GogglesHolder": "Kitty/Goggles", "GogglesObjs": ["goggles1"],
        "PendantHolder": "Kitty/Pendant", "PendantObjs": [],
        "HatIcon": "Style/HatIcon", "GogglesIcon": "Style/GogglesIcon", "PendantIcon": "Style/PendantIcon",
        "GameOverPanel": "GameOver" } ],
      "children": [
        { "name": "HatIcon", "components": [ { "type": "SpriteRenderer", "sprite": "hat1" } ] },
        { "name": "GogglesIcon", "components": [ { "type": "SpriteRenderer", "sprite": "goggles1" } ] },
        { "name": "PendantIcon", "components": [ { "type": "SpriteRenderer" } ] } ] } ] })";

class StyleManagerTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        attach();  // the real pictures
        load(kDressUp);
        frames(1);
        obj("Style").setActive(true);  // as the style panel opening does
        frames(1);
    }
    std::string sprite(const std::string& path) { return obj(path).get<SpriteRenderer>()->sprite.name; }
    // The message goes straight to the Style object, so the buttons need no collider and no touch
    // position.
    void press(const char* message) { engine().broadcast(obj("Style"), message); }
};

TEST_F(StyleManagerTest, EachTouchPutsTheNextItemOnAndTheIconShowsTheOneAfter) {
    const char* worn[] = {"hat1", "hat2", "hat3", "hat1", "hat2"};
    const char* shown[] = {"hat2", "hat3", "hat1", "hat2", "hat3"};
    // Five touches run past the end of three hats: touch 3 wears hat3 and already shows hat1,
    // touch 4 wears hat1 again.
    for (int i = 0; i < 5; ++i) {
        press("HatButtonMouseDown");
        EXPECT_EQ(sprite("Kitty/Hat"), worn[i]) << "touch " << i + 1;
        EXPECT_EQ(sprite("Style/HatIcon"), shown[i]) << "touch " << i + 1;
        // Pressed between the second and third hat touches, so an index shared by the kinds would
        // make the next hat wrong.
        if (i == 1) {
            press("GogglesButtonMouseDown");
            EXPECT_EQ(sprite("Kitty/Goggles"), "goggles1") << "a one-item list puts that item on";
            EXPECT_EQ(sprite("Style/GogglesIcon"), "goggles1") << "and shows it again as the next";
        }
    }
    EXPECT_EQ(sprite("Kitty/Goggles"), "goggles1") << "hat touches leave the goggles alone";
    EXPECT_TRUE(errors_.empty()) << errors_.front();

    press("PendantButtonMouseDown");
    // The whole list is compared, and it was empty before this press, so the press adds exactly
    // one error.
    EXPECT_EQ(errors_, std::vector<std::string>{"StyleManager: PendantObjs is empty: nothing to put on"});
    EXPECT_EQ(sprite("Kitty/Pendant"), "");
}

TEST_F(StyleManagerTest, TheGameOverPanelShowsFiveSecondsAfterTheStageStarts) {
    // SetUp has already run one frame since the start, so this makes 296 frames at 60 a second,
    // about 4.93 s; the six below reach 302, about 5.03 s.
    frames(4 * 60 + 55);
    EXPECT_FALSE(obj("GameOver").activeSelf());
    frames(6);
    EXPECT_TRUE(obj("GameOver").activeSelf());
    press("HatButtonMouseDown");
    EXPECT_EQ(sprite("Kitty/Hat"), "hat1") << "the buttons go on working";
}

}  // namespace
}  // namespace sp::test
