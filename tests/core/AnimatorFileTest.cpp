// Shared animator controllers: named by a scene instead of written inline, read from
// content/animators/, with their bools in the order the file gives them.
#include "TestSupport.h"
#include "core/Animator.h"

namespace sp::test {
namespace {

// Runs animators whose controller is a name, resolved to a JSON file under animators/, beside ones
// written inline in the scene. The helpers write controller files and splice controller text into
// scene JSON, so a controller file has to be written before the scene that names it is loaded. One
// test compares the two forms in play; the other checks that a bad reference or file stops the
// load with an error that leads to it.
class AnimatorFileTest : public EngineTest {
protected:
    void writeController(const std::string& name, const std::string& json) {
        std::filesystem::create_directories(dir_ / "animators");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a scene load reads it.
        std::ofstream(dir_ / "animators" / (name + ".json")) << json;
    }
    // Scene objects "A" and "B" with an animator each, whose controllers are given.
    void loadTwo(const std::string& a, const std::string& b) {
        // The arguments go in as raw JSON: an inline controller is passed as it is, but a name
        // must bring its own quotes, as in "\"Slide\"".
        load(R"({ "objects": [
            { "name": "A", "components": [ { "type": "Animator", "controller": )" + a + R"( } ] },
            { "name": "B", "components": [ { "type": "Animator", "controller": )" + b + R"( } ] } ] })");
    }
    static std::vector<std::string> boolNames(Object& o) {
        std::vector<std::string> names;
        for (auto& [name, value] : o.get<Animator>()->bools()) names.push_back(name);
        return names;
    }
    std::string loadError(const std::string& controller) {
        writeScene("Bad", R"({ "objects": [ { "name": "Box", "components": [
            { "type": "Animator", "controller": )" + controller + " } ] } ] }");
        std::string error;
        EXPECT_TRUE(engine().scenes().readBuildList(&error)) << error;
        // A load that succeeds fails the test here, so callers need only look at the text
        // returned.
        EXPECT_FALSE(engine().scenes().loadNow("Bad", &error));
        return error;
    }
};

// Slides right while "Open" holds; its bools are deliberately not in alphabetical order.
const char* kSlide = R"({ "bools": { "Open": false, "Locked": true, "Ajar": false },
    "states": [
      { "name": "Shut" },
      { "name": "Sliding", "clip": { "tracks": [ { "property": "position", "keys": [[0, [0, 0]], [1, [4, 0]]] } ] } } ],
    "transitions": [ { "from": "Shut", "to": "Sliding", "when": { "Open": true } } ] })";

TEST_F(AnimatorFileTest, ASceneNamesASharedControllerAndPlaysItLikeAnInlineOne) {
    writeController("Slide", kSlide);
    loadTwo("\"Slide\"", kSlide);
    for (const char* name : {"A", "B"}) {
        SCOPED_TRACE(name);
        Animator& a = *obj(name).get<Animator>();
        EXPECT_EQ(boolNames(obj(name)), (std::vector<std::string>{"Open", "Locked", "Ajar"}));
        EXPECT_TRUE(a.getBool("Locked"));
        frames(1, 0.25f);
        a.setBool("Open", true);
        // The first of these frames enters Sliding at 0 s and the next two bring it to 0.5 s,
        // halfway to x = 4, hence 2. Frames run for A also pass for B, but B stays in Shut until
        // its own "Open" is set.
        frames(3, 0.25f);
        EXPECT_EQ(a.stateName(), "Sliding");
        EXPECT_NEAR(obj(name).localPosition().x, 2.0f, 1e-5);
    }
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(AnimatorFileTest, AMissingOrBrokenControllerFileFailsTheLoadNamingIt) {
    // The controller file and the failing scene are both called Bad, so the expected text has to
    // tell the scene's Bad.json from animators/Bad.json.
    writeController("Bad", R"({ "states": [ { "name": "A", "clip": { "tracks": [ { "property": "spin", "keys": [[0, 1]] } ] } } ] })");
    writeController("Torn", R"({ "states": [ )");
    struct Case {
        const char* controller;
        std::vector<const char*> mentions;
    };
    const Case cases[] = {
        {"\"Gone\"", {"Bad.json: Box: Animator.controller: ", "animators/Gone.json: cannot open the animator controller"}},
        {"\"Bad\"", {"Bad.json: Box: Animator.controller: ", "animators/Bad.json: states[0].clip.tracks[0].property: "}},
        {"\"Torn\"", {"animators/Torn.json: malformed JSON"}},
        {"\"../scenes/Bad\"", {"Animator.controller: expected a controller or the name of one in animators/"}},
    };
    for (const Case& c : cases) {
        std::string error = loadError(c.controller);
        // The whole error must fit on one line, even when it names both the scene and the
        // controller file.
        EXPECT_EQ(error.find('\n'), std::string::npos);
        for (const char* m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error << "\n  lacks: " << m;
    }
}

}  // namespace
}  // namespace sp::test
