// Animators: clips sampled over time, bools that choose the state, enabling and disabling, and
// the checks on the controller a scene file gives.
#include "TestSupport.h"
#include "core/Animator.h"

namespace sp::test {
namespace {

// Plays controllers written inline in a scene and checks what they do to the animated object and
// its child. Most tests load a Box with loadBox(), step a fixed number of quarter-second frames,
// and compare the objects with values worked out from the keys; bools are set between frames and
// take effect when the next ones run. Messages gather in errors_, which the tests read to prove
// that nothing, or exactly the expected warning, was reported. Controllers that must be refused go
// through loadError() instead.
class AnimatorTest : public EngineTest {
protected:
    // One animated object "Box" with a child "Lid" (which has a picture) and the controller given.
    void loadBox(const std::string& controller, bool enabled = true) {
        // Both pictures are written before the load, since the scene names lid_a and the clip
        // switches to lid_b.
        writePicture("lid_a");
        writePicture("lid_b");
        load(std::string(R"({ "objects": [ )") + kCamera + R"(,
            { "name": "Box", "position": [0, 0, 2],
              "components": [ { "type": "Animator", "enabled": )" + (enabled ? "true" : "false") +
             R"(, "controller": )" + controller + R"( } ],
              "children": [ { "name": "Lid", "components": [ { "type": "SpriteRenderer", "sprite": "lid_a" } ] } ] } ] })");
    }
    // Just enough of a PNG for its size to be read.
    void writePicture(const std::string& name) {
        std::filesystem::create_directories(dir_ / "textures");
        // The PNG signature, the length and name of the IHDR chunk, then width and height as
        // big-endian 32-bit numbers, 8 by 8. There is no pixel data, so these files serve only
        // where the size is enough.
        const unsigned char header[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                          'I',  'H', 'D', 'R', 0,    0,    0,    8,    0, 0, 0, 8};
        std::ofstream(dir_ / "textures" / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(header), sizeof header);
    }
    // Looks the component up on each call, so a test holds no reference across a reload.
    Animator& animator() { return *obj("Box").get<Animator>(); }
    // The load error of a Box whose controller is `controller`.
    std::string loadError(const std::string& controller) {
        // The controller is spliced in as raw JSON and must itself be well formed if the error is
        // to be about its contents.
        writeScene("Bad", R"({ "objects": [ { "name": "Box", "components": [
            { "type": "Animator", "controller": )" + controller + " } ] } ] }");
        std::string error;
        EXPECT_TRUE(engine().scenes().readBuildList(&error)) << error;
        // The load has to fail; if it went through, this would fail the test, whatever the caller
        // makes of the returned text.
        EXPECT_FALSE(engine().scenes().loadNow("Bad", &error));
        return error;
    }
};

// Keys at 0 and 1 s, stepped a quarter second per frame: frame n samples n / 4 s.
const char* kClip = R"({ "states": [ { "name": "Play", "clip": { "loop": LOOP, "length": 1, "tracks": [
    { "property": "position", "keys": [[0, [0, 0]], [1, [4, -2]]] },
    { "property": "rotation", "keys": [[0, 0], [1, 90]] },
    { "property": "scale", "keys": [[0, [1, 1, 1]], [1, [3, 1, 5]]] },
    { "path": "Lid", "property": "tint", "keys": [[0, [1, 1, 1, 1]], [1, "#00000000"]] },
    { "path": "Lid", "property": "active", "keys": [[0, true], [0.5, false], [0.75, true]] },
    { "path": "Lid", "property": "sprite", "keys": [[0, "lid_a"], [0.5, "lid_b"]] } ] } } ] })";

std::string clip(bool loop) {
    std::string s = kClip;
    // The template is not valid JSON until this runs. The search is case-sensitive, so it passes
    // over the "loop" key and finds the placeholder after it.
    s.replace(s.find("LOOP"), 4, loop ? "true" : "false");
    return s;
}

TEST_F(AnimatorTest, ClipsAreLinearBetweenKeysAndStepForActiveAndSprite) {
    struct Case {
        bool loop;
        int frames;  // after this many frames of 0.25 s the clip is at (frames - 1) / 4 s
        float x, y, z, rotation, scaleX, scaleZ, alpha;
        bool lidActive;
        const char* sprite;
    };
    // The second row, at 0.25 s: x = 4 * 0.25 = 1, y = -2 * 0.25 = -0.5, rotation 90 * 0.25 =
    // 22.5, scale x = 1 + 2 * 0.25 = 1.5, scale z = 1 + 4 * 0.25 = 2, and alpha 1 - 0.25 = 0.75.
    // The sprite and the active flag keep their last key's value instead of blending.
    const Case cases[] = {
        {false, 1, 0, 0, 2, 0, 1, 1, 1, true, "lid_a"},            // the first key; z is kept
        {false, 2, 1, -0.5f, 2, 22.5f, 1.5f, 2, 0.75f, true, "lid_a"},
        {false, 3, 2, -1, 2, 45, 2, 3, 0.5f, false, "lid_b"},      // steps land on their key
        {false, 4, 3, -1.5f, 2, 67.5f, 2.5f, 4, 0.25f, true, "lid_b"},
        {false, 9, 4, -2, 2, 90, 3, 5, 0, true, "lid_b"},          // not looping: holds the end
        {true, 6, 1, -0.5f, 2, 22.5f, 1.5f, 2, 0.75f, true, "lid_a"},  // looping: 1.25 s is 0.25 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.loop ? "looping" : "once") << ", " << c.frames << " frames");
        // A fresh load for each case starts the clip at 0 again, so the frame counts do not add up
        // from row to row.
        loadBox(clip(c.loop));
        frames(c.frames, 0.25f);
        Object& box = obj("Box");
        Object& lid = obj("Box/Lid");
        EXPECT_NEAR(box.localPosition().x, c.x, 1e-5);
        EXPECT_NEAR(box.localPosition().y, c.y, 1e-5);
        // Compared exactly: the position keys hold only two numbers, so the scene's z of 2 must
        // come through untouched.
        EXPECT_EQ(box.localPosition().z, c.z);
        EXPECT_NEAR(box.localEulerAngles().z, c.rotation, 1e-4);
        EXPECT_NEAR(box.localScale().x, c.scaleX, 1e-5);
        EXPECT_EQ(box.localScale().y, 1.0f);
        EXPECT_NEAR(box.localScale().z, c.scaleZ, 1e-5);
        EXPECT_NEAR(lid.get<SpriteRenderer>()->color.a, c.alpha, 1e-5);
        // The tint runs from opaque white to all zeros, so red falls in step with alpha and one
        // expected number serves both.
        EXPECT_NEAR(lid.get<SpriteRenderer>()->color.r, c.alpha, 1e-5);
        // In the 0.5 s row the lid is inactive, yet its colour and sprite are expected to have
        // moved on: tracks keep writing to an object that another track has hidden.
        EXPECT_EQ(lid.activeSelf(), c.lidActive);
        EXPECT_EQ(lid.get<SpriteRenderer>()->sprite.name, c.sprite);
    }
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Closed -> Opening (when Open) -> Opened (at the end of the clip); any state -> Closed when
// Open is false again.
const char* kDoor = R"({ "bools": { "Open": false, "Locked": false },
    "states": [
      { "name": "Closed", "clip": { "tracks": [ { "property": "position", "keys": [[0, [0, 0]]] } ] } },
      { "name": "Opening", "clip": { "tracks": [ { "property": "position", "keys": [[0, [0, 0]], [0.5, [0, 1]]] } ] } },
      { "name": "Opened" } ],
    "transitions": [
      { "from": "Closed", "to": "Opening", "when": { "Open": true, "Locked": false } },
      { "from": "Opening", "to": "Opened", "atEnd": true },
      { "from": "*", "to": "Closed", "when": { "Open": false } } ] })";

TEST_F(AnimatorTest, BoolsChooseTheStateAndClipsThatEndMoveOn) {
    loadBox(kDoor);
    frames(2, 0.25f);
    EXPECT_EQ(animator().stateName(), "Closed");
    animator().setBool("Locked", true);
    animator().setBool("Open", true);
    // "Open" now holds, but the way out of Closed also asks for "Locked" to be false, so both
    // frames must pass without a change.
    frames(2, 0.25f);
    EXPECT_EQ(animator().stateName(), "Closed") << "every condition must hold";
    animator().setBool("Locked", false);
    EXPECT_TRUE(animator().getBool("Open"));
    frames(1, 0.25f);
    EXPECT_EQ(animator().stateName(), "Opening");
    EXPECT_EQ(animator().stateTime(), 0.0f);  // a new state's clip starts at its beginning
    frames(1, 0.25f);
    EXPECT_NEAR(obj("Box").localPosition().y, 0.5f, 1e-5);
    // This frame reaches 0.5 s, the last key of Opening. The end position is applied and the
    // "atEnd" transition taken within the same frame, which is why the state is already Opened
    // while y is 1.
    frames(1, 0.25f);
    EXPECT_EQ(animator().stateName(), "Opened");
    EXPECT_NEAR(obj("Box").localPosition().y, 1.0f, 1e-5) << "a state without a clip leaves things be";
    // Opened has no transition of its own; the one from "*" is what leads out of it.
    animator().setBool("Open", false);
    frames(1, 0.25f);
    EXPECT_EQ(animator().stateName(), "Closed");
    // The single key in Closed puts y back to 0. Without that clip the door would stay at 1, as
    // Opened has just shown.
    EXPECT_EQ(obj("Box").localPosition().y, 0.0f);
    EXPECT_TRUE(errors_.empty()) << errors_.front();

    animator().setBool("Ajar", true);
    EXPECT_FALSE(animator().getBool("Ajar"));
    // Setting and then reading the undeclared bool gives one message between them, and the read
    // falls back to false.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "Animator on 'Box' has no bool \"Ajar\"");
    nlohmann::json dump = dumpObject(obj("Box"));
    EXPECT_EQ(dump["animatorEnabled"], true);
    // The refused "Ajar" must not have been added: the dump holds just the two bools the
    // controller declares.
    EXPECT_EQ(dump["animatorBools"], (nlohmann::json{{"Open", false}, {"Locked", false}}));
}

TEST_F(AnimatorTest, DisabledItStopsWhereItIsAndHiddenAndShownItBeginsAgain) {
    // The clip must not loop here. The four disabled frames below add up to 1 s, exactly its
    // length, so a looping clip that wrongly kept running would land on the same x and go
    // unnoticed.
    loadBox(clip(false), /*enabled=*/false);
    frames(3, 0.25f);
    EXPECT_EQ(obj("Box").localPosition().x, 0.0f) << "disabled in the scene: never played";
    EXPECT_EQ(dumpObject(obj("Box"))["animatorEnabled"], false);
    animator().setEnabled(true);
    frames(2, 0.25f);  // 0 s, then 0.25 s
    animator().setEnabled(false);
    frames(4, 0.25f);
    // Held at 0.25 s, where x = 4 * 0.25 = 1; had time run on, x would be 4.
    EXPECT_NEAR(obj("Box").localPosition().x, 1.0f, 1e-5);
    animator().setEnabled(true);
    frames(1, 0.25f);
    // The first frame after enabling advances at once to 0.5 s, so x = 2. Unlike entering a state,
    // it does not spend a frame at the old time.
    EXPECT_NEAR(obj("Box").localPosition().x, 2.0f, 1e-5) << "goes on from where it stopped";
    // Hiding the object differs from disabling the component: it discards the place in the clip,
    // so the first frame after showing samples 0 s.
    obj("Box").setActive(false);
    frames(2, 0.25f);
    obj("Box").setActive(true);
    frames(1, 0.25f);
    EXPECT_EQ(obj("Box").localPosition().x, 0.0f) << "shown again: from the first state's beginning";
}

TEST_F(AnimatorTest, ATrackWithoutItsObjectIsSkippedWithOneWarning) {
    // Two tracks cannot find their target: Lid has no child Knob, and Box itself has no
    // SpriteRenderer to tint. The valid track comes last, so it plays only if the others are
    // skipped without ending the clip.
    loadBox(R"({ "states": [ { "name": "S", "clip": { "tracks": [
        { "path": "Lid/Knob", "property": "rotation", "keys": [[0, 0], [1, 10]] },
        { "property": "tint", "keys": [[0, [1, 0, 0]]] },
        { "property": "position", "keys": [[0, [0, 0]], [1, [1, 0]]] } ] } } ] })");
    frames(3, 0.25f);
    EXPECT_NEAR(obj("Box").localPosition().x, 0.5f, 1e-5) << "the other tracks still play";
    // Three frames have run with two bad tracks, so two messages mean one for each track, not one
    // for each frame. The count must hold before the entries are indexed.
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_EQ(errors_[0], "Animator on 'Box', state \"S\": no object \"Lid/Knob\", track skipped");
    EXPECT_EQ(errors_[1], "Animator on 'Box', state \"S\": no SpriteRenderer on \"Box\", track skipped");
}

TEST_F(AnimatorTest, ABadControllerFailsTheLoadNamingThePlace) {
    struct Case {
        const char* controller;
        const char* message;
    };
    // Each message starts with the path to the fault inside the controller, with indexes from
    // zero: keys at 1 s and then 0.5 s are reported at keys[1], the first one out of order.
    // References are checked as well as shapes, so a transition to a missing state or on an
    // undeclared bool is caught at load, not in play.
    const Case cases[] = {
        {R"({ "bools": {} })", "controller: needs \"states\""},
        {R"({ "states": [], "speed": 2 })", "controller: unknown key \"speed\""},
        {R"({ "states": [ { "name": "A" }, { "name": "A" } ] })", "states[1].name: a second state named \"A\""},
        {R"({ "states": [ { "name": "A", "clip": { "tracks": [ { "property": "colour", "keys": [[0, 1]] } ] } } ] })",
         "states[0].clip.tracks[0].property: expected one of position, rotation, scale, tint, active, sprite"},
        {R"({ "states": [ { "name": "A", "clip": { "tracks": [ { "property": "rotation", "keys": [[1, 0], [0.5, 2]] } ] } } ] })",
         "states[0].clip.tracks[0].keys[1]: keys must be in ascending time"},
        {R"({ "states": [ { "name": "A", "clip": { "tracks": [ { "property": "position", "keys": [[0, [0, 0]], [1, [1, 2, 3]]] } ] } } ] })",
         "states[0].clip.tracks[0].keys[1]: every key needs as many numbers as the first"},
        {R"({ "states": [ { "name": "A", "clip": { "tracks": [ { "property": "tint", "keys": [[0, "#ff"]] } ] } } ] })",
         "states[0].clip.tracks[0].keys[0]: expected a colour like"},
        {R"({ "states": [ { "name": "A", "clip": { "length": 0, "tracks": [] } } ] })",
         "states[0].clip.length: expected a number of seconds above 0"},
        {R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "B", "atEnd": true } ] })",
         "transitions[0].to: no state named \"B\""},
        {R"({ "bools": { "Go": false }, "states": [ { "name": "A" }, { "name": "B" } ],
             "transitions": [ { "from": "A", "to": "B", "when": { "Run": true } } ] })",
         "transitions[0].when.Run: not one of the controller's bools"},
        {R"({ "states": [ { "name": "A" }, { "name": "B" } ], "transitions": [ { "from": "*", "to": "B" } ] })",
         "transitions[0]: needs a condition: \"when\" or \"atEnd\": true"},
    };
    for (const Case& c : cases) {
        std::string error = loadError(c.controller);
        // The scene, object and field are the same for all the cases, so they are checked here and
        // left out of the table.
        EXPECT_NE(error.find("Bad.json: Box: Animator.controller: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(AnimatorTest, ClonesPlayOnTheirOwn) {
    loadBox(kDoor);
    frames(1);
    // Set before the copy is made, so a clone that took over the original's current bools would
    // open as well.
    animator().setBool("Open", true);
    Object* copy = engine().world().instantiate(obj("Box"), {5, 0, 0});
    // The original enters Opening on the first frame and is at 0.25 s on the second. A third would
    // reach the clip's end at 0.5 s and move it on to Opened.
    frames(2, 0.25f);
    EXPECT_EQ(animator().stateName(), "Opening");
    EXPECT_EQ(copy->get<Animator>()->stateName(), "Closed");
    EXPECT_FALSE(copy->get<Animator>()->getBool("Open")) << "a clone begins with the scene's values";
}

}  // namespace
}  // namespace sp::test
