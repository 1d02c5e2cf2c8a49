// Prefabs in scene files: instances that change fields of the prefab's components and children,
// prefabs inside prefabs, and errors that name the scene, the object and the prefab file.
#include "TestSupport.h"

namespace sp::test {
namespace {

// Each test writes small prefab files into a prefabs folder, loads a scene that uses them, and
// reads the resulting objects or the error text. Files go to disk first, since nothing reads them
// until the scene is loaded. Tests that expect success load the scene and look objects up by path;
// the one that expects failure goes through loadError, which hands back the message to compare.
class PrefabTest : public EngineTest {
protected:
    void writePrefab(const std::string& name, const std::string& json) {
        std::filesystem::path file = dir_ / "prefabs" / (name + ".json");
        // A name may hold a folder, as "fx/Puff" does, so the file's own parent is created and not
        // just prefabs/.
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a load opens the file.
        std::ofstream(file) << json;
    }
    // Wraps the given objects in a scene named "Bad" and returns the message of the failed load.
    // The build list is read again first so that the new scene is known; that must succeed, so the
    // error comes from the load itself. The check for no roots assumes that the calling test has
    // loaded no scene before.
    std::string loadError(const std::string& objects) {
        writeScene("Bad", R"({ "objects": [ )" + objects + " ] }");
        std::string error;
        EXPECT_TRUE(engine().scenes().readBuildList(&error)) << error;
        EXPECT_FALSE(engine().scenes().loadNow("Bad", &error));
        EXPECT_EQ(engine().world().roots().size(), 0u);
        return error;
    }
    // The object must have a Recorder: the pointer is not checked.
    static std::string label(Object& o) { return o.get<Recorder>()->label; }
};

// A tool: a picture, a recorder, and a child "Glow" with a picture of its own.
const char* kTool = R"({ "name": "Tool", "scale": [0.5, 0.5],
    "components": [
      { "type": "SpriteRenderer", "sprite": "tool", "sortingOrder": 20 },
      { "type": "Recorder", "label": "tool", "other": "Manager" } ],
    "children": [
      { "name": "Glow", "position": [0, 1],
        "components": [ { "type": "SpriteRenderer", "sprite": "glow", "sortingOrder": 19 } ] } ] })";

TEST_F(PrefabTest, InstancesChangeTheirCopyOfThePrefab) {
    writePrefab("Tool", kTool);
    // Covers the kinds of change an instance can make: plain keys, a component's field
    // (Recorder.label), a child's key (Glow/position) and a child's component field. The listed
    // components and children are added to the prefab's own, not put in their place.
    load(R"({ "objects": [
        { "name": "Manager" },
        { "name": "Tools", "children": [
          { "prefab": "Tool", "name": "Soap", "position": [-1, 0],
            "Recorder.label": "soap", "SpriteRenderer.enabled": false, "Glow/SpriteRenderer.sortingOrder": 5,
            "Glow/position": [2, 3], "components": [ { "type": "AudioSource" } ],
            "children": [ { "name": "Foam" } ] },
          { "prefab": "Tool", "position": [1, 0] } ] } ],
      "templates": [ { "prefab": "Tool", "name": "Spare", "Recorder.other": "@Spare/Glow" } ] })");
    Object& soap = obj("Tools/Soap");
    EXPECT_EQ(soap.localPosition(), (Vec3{-1, 0, 0}));
    EXPECT_EQ(soap.localScale(), (Vec3{0.5f, 0.5f, 1})) << "what the instance leaves alone stays";
    EXPECT_EQ(label(soap), "soap");
    EXPECT_FALSE(soap.get<SpriteRenderer>()->enabled());
    // The prefab names "Manager" without containing it; the name is looked up in the scene that
    // uses the prefab.
    EXPECT_EQ(soap.get<Recorder>()->other.get(), &obj("Manager"));
    EXPECT_NE(soap.get<AudioSource>(), nullptr);
    EXPECT_EQ(obj("Tools/Soap/Glow").get<SpriteRenderer>()->sortingOrder, 5);
    EXPECT_EQ(obj("Tools/Soap/Glow").localPosition(), (Vec3{2, 3, 0}));
    // The prefab's Glow comes first, then the instance's Foam.
    EXPECT_EQ(soap.childCount(), 2u);
    EXPECT_EQ(soap.child(1)->name(), "Foam");

    Object& plain = obj("Tools/Tool");  // no name: the prefab's
    EXPECT_EQ(label(plain), "tool");
    EXPECT_TRUE(plain.get<SpriteRenderer>()->enabled());
    EXPECT_EQ(plain.get<SpriteRenderer>()->sprite.name, "tool");
    // Still 19, although Soap set its own Glow to 5: one instance's changes must not leak into the
    // prefab or its other instances.
    EXPECT_EQ(obj("Tools/Tool/Glow").get<SpriteRenderer>()->sortingOrder, 19);
    EXPECT_EQ(plain.get<AudioSource>(), nullptr);

    // A template is found by "@" and its name. The instance's new name counts here, so its own
    // child is "@Spare/Glow", not "@Tool/Glow".
    Object* spare = engine().world().find("@Spare");
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(spare->get<Recorder>()->other.get(), spare->findChild("Glow"));
}

// Values come from four layers: scale 0.5 from Tool, the label from Dryer, sorting order 18 and
// the inactive flag from Puff, and Smoke's sprite from the scene. Where layers set the same field,
// the outermost wins.
TEST_F(PrefabTest, APrefabMayUseAnotherAndTheSceneReachesIntoBoth) {
    writePrefab("Tool", kTool);
    // A variant of Tool with a child that is a prefab of its own, from a subfolder.
    writePrefab("Dryer", R"({ "prefab": "Tool", "name": "Dryer", "Recorder.label": "dryer",
        "children": [ { "prefab": "fx/Puff", "name": "Smoke", "position": [-1, 0] } ] })");
    writePrefab("fx/Puff", R"({ "name": "Puff", "active": false,
        "components": [ { "type": "SpriteRenderer", "sprite": "puff", "sortingOrder": 18 } ] })");
    load(R"({ "objects": [ { "name": "Manager" },
        { "prefab": "Dryer", "Smoke/SpriteRenderer.sprite": "smoke", "Glow/active": false } ] })");
    Object& dryer = obj("Dryer");
    EXPECT_EQ(label(dryer), "dryer");
    EXPECT_EQ(dryer.localScale().x, 0.5f);
    EXPECT_FALSE(obj("Dryer/Glow").activeSelf());
    Object& smoke = obj("Dryer/Smoke");
    EXPECT_FALSE(smoke.activeSelf());
    EXPECT_EQ(smoke.localPosition().x, -1.0f);
    EXPECT_EQ(smoke.get<SpriteRenderer>()->sprite.name, "smoke");
    EXPECT_EQ(smoke.get<SpriteRenderer>()->sortingOrder, 18);
}

TEST_F(PrefabTest, ProblemsNameTheSceneTheObjectAndThePrefabFiles) {
    writePrefab("Tool", kTool);
    writePrefab("Dryer", R"({ "prefab": "Tool", "children": [ { "prefab": "Puff", "name": "Smoke" } ] })");
    writePrefab("Puff", R"({ "name": "Puff", "components": [ { "type": "SpriteRenderer", "sortingOrder": "low" } ] })");
    // Loop and Knot contain each other, so a loader that simply followed the names would never
    // finish.
    writePrefab("Loop", R"({ "name": "Loop", "children": [ { "prefab": "Knot" } ] })");
    writePrefab("Knot", R"({ "name": "Knot", "children": [ { "prefab": "Loop" } ] })");
    writePrefab("Broken", R"({ "name": )");
    writePrefab("Two", R"({ "name": "Two", "components": [ { "type": "AudioSource" }, { "type": "AudioSource" } ] })");
    struct Case {
        const char* objects;
        const char* message;
    };
    // Each message is matched as a part of the error, so it may leave out the start or the end;
    // the two "Tol" cases check two parts of one message. This Dryer has no name of its own, so
    // its object is reported as Tool. The last case needs the j delimiter because its text
    // contains the characters that would close a plain raw string.
    const Case cases[] = {
        {R"({ "name": "Tools", "children": [ { "prefab": "Tool", "name": "Towel", "Recorder.label": 3 } ] })",
         "Bad.json: Tools/Towel (from Tool.json): Recorder.label: expected text"},
        {R"({ "prefab": "Tool", "name": "Towel", "Recorder.lable": "x" })",
         "Bad.json: Towel (from Tool.json): Recorder.lable: no such field"},
        {R"({ "prefab": "Tool", "name": "Towel", "Recorder.other": "Nobody" })",
         "Bad.json: Towel (from Tool.json): Recorder.other: no object \"Nobody\""},
        {R"({ "prefab": "Dryer" })", "Bad.json: Tool/Smoke (from Dryer.json, Puff.json): SpriteRenderer.sortingOrder: "},
        {R"({ "prefab": "Loop" })", "Bad.json: Loop/Knot/Loop (from Loop.json, Knot.json): prefab \"Loop\" contains "
                                    "itself: Loop -> Knot -> Loop"},
        {R"({ "prefab": "Tol", "name": "Towel" })", "Bad.json: Towel: prefab \"Tol\": "},
        {R"({ "prefab": "Tol", "name": "Towel" })", "prefabs/Tol.json: cannot open the prefab"},
        {R"({ "prefab": "../scenes/Bad" })", "prefab: expected the name of a file in prefabs/"},
        {R"({ "prefab": "Broken" })", "Broken.json: malformed JSON"},
        {R"({ "prefab": "Tool", "Camera.depth": 1 })", "Tool (from Tool.json): Camera.depth: no Camera component"},
        {R"({ "prefab": "Tool", "Lid/active": false })", "Tool (from Tool.json): Lid/active: no child \"Lid\""},
        {R"({ "prefab": "Tool", "Glow/colour": 1 })", "Glow/colour: expected CHILD/key or [CHILD/]Type.field"},
        {R"({ "prefab": "Two", "AudioSource.loop": true })", "AudioSource.loop: more than one AudioSource component"},
        {R"({ "prefab": "Tool", "colour": 1 })", "Tool (from Tool.json): unknown key \"colour\""},
        {R"j({ "name": "A", "(from)": "Tool.json" })j", "Bad.json: A: unknown key \"(from)\""},
    };
    for (const Case& c : cases) {
        std::string error = loadError(c.objects);
        EXPECT_NE(error.find(c.message), std::string::npos) << error << "\n  lacks: " << c.message;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace sp::test
