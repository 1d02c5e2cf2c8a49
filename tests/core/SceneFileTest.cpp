// Every way a scene file can be wrong gives one error naming the file, the object and the field.
#include "TestSupport.h"
#include "core/FieldCodecs.h"
#include "core/DefaultAssets.h"
#include "core/SceneFile.h"
#include "common/ButtonType.h"

namespace sp::test {

// Checks scene loading from the outside: each test writes a small JSON scene, loads it or lists
// its assets, then looks at the error text, the world or the returned names. The parameterised
// suites run one body over a table, where a broken scene is paired with words its error must
// contain, or a field is paired with one value it takes and one it refuses. The other tests cover
// deep nesting, asset lists made before a load, and documents kept from one read to the next. A
// failed loadNow hands its message back through the string it is given, while errors_ holds what
// was reported during the run, so many tests check that errors_ stays empty.
struct BrokenScene {
    const char* json;
    // Each entry is looked up in the message on its own, so their order in the message is not
    // checked.
    std::vector<const char*> mentions;
};

class SceneFileErrors : public EngineTest, public ::testing::WithParamInterface<BrokenScene> {};

// The body shared by every row. The message must fit on one line, name the file and contain all
// the row's words, and the world must be as empty as before the load.
TEST_P(SceneFileErrors, AreReportedInOneLineAndLoadNothing) {
    writeScene("Bad", GetParam().json);
    std::string error;
    // Asserted separately, so that a failure of the build list is not mistaken for the scene error
    // expected from loadNow.
    ASSERT_TRUE(engine().scenes().readBuildList(&error));
    EXPECT_FALSE(engine().scenes().loadNow("Bad", &error));
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
    for (const char* m : GetParam().mentions) EXPECT_NE(error.find(m), std::string::npos) << error << " lacks " << m;
    // Some rows fail inside a child or in a second object, so this also shows that objects named
    // earlier in the file do not stay behind after a refusal.
    EXPECT_EQ(engine().world().roots().size(), 0u);
}

// The numeric rows each sit past a different limit. 1e400 is beyond a double (about 1.8e308),
// while 1e39 fits a double but not a float (about 3.4e38). Layer 4294967301 is 2^32 + 5, which
// would pass as layer 5 if it were cut to 32 bits before the range check. Sorting order
// 9223372036854775807 would become -1 when cut the same way, and -2147483649 is one below the
// smallest 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrors,
    ::testing::Values(
        BrokenScene{R"({ "objects": [ { "name": "A" )", {"malformed JSON"}},
        BrokenScene{R"({ "objects": [ { "name": "A", "components": [ { "type": "Wizard" } ] } ] })", {"A", "Wizard"}},
        BrokenScene{R"({ "objects": [ { "name": "A", "children": [ { "name": "B",
            "components": [ { "type": "ToolButton", "Dragable": true } ] } ] } ] })",
                    {"A/B", "ToolButton.Dragable", "no such field"}},
        BrokenScene{R"({ "objects": [ { "name": "A", "components": [ { "type": "ToolButton", "Draggable": 3 } ] } ] })",
                    {"A", "ToolButton.Draggable", "true or false"}},
        BrokenScene{
            R"({ "objects": [ { "name": "A", "components": [ { "type": "ToolButton", "buttonType": "Sponge" } ] } ] })",
            {"ToolButton.buttonType", "Sponge"}},
        BrokenScene{
            R"({ "objects": [ { "name": "A", "components": [ { "type": "ToolButton", "OnClick": "Ghost" } ] } ] })",
            {"A", "ToolButton.OnClick", "Ghost"}},
        // A reference to a component means the first of its type: an object with two is refused.
        BrokenScene{
            R"({ "objects": [ { "name": "Sfx", "components": [ { "type": "AudioSource" }, { "type": "AudioSource" } ] },
            { "name": "A", "components": [ { "type": "SoundManager", "MainMusic": "Sfx" } ] } ] })",
            {"A", "SoundManager.MainMusic", "\"Sfx\" has 2 AudioSource components"}},
        BrokenScene{R"({ "objects": [ { "name": "A", "position": [1] } ] })", {"A", "position"}},
        BrokenScene{R"({ "objects": [ { "name": "A", "colour": 1 } ] })", {"A", "colour"}},
        BrokenScene{R"({ "things": [] })", {"things"}},
        // Numbers out of range: too large for a double, for the engine's float, or for an int.
        BrokenScene{R"({ "objects": [ { "name": "A", "position": [1e400, 0] } ] })", {"number out of range"}},
        BrokenScene{R"(1e3880)", {"number out of range"}},
        BrokenScene{R"({ "objects": [ { "name": "A", "position": [1e39, -1e39],
            "components": [ { "type": "BoxCollider2D", "size": [1, 1] } ] } ] })",
                    {"A: position", "1e+39 is too large"}},
        BrokenScene{R"({ "objects": [ { "name": "A", "rotation": -1e39 } ] })", {"A: rotation", "too large"}},
        BrokenScene{
            R"({ "objects": [ { "name": "A", "components": [ { "type": "CircleCollider2D", "radius": 1e39 } ] } ] })",
            {"A", "CircleCollider2D.radius", "too large"}},
        BrokenScene{R"({ "objects": [ { "name": "A", "components": [ { "type": "SpriteRenderer",
            "sprite": { "texture": "soap", "rect": [1e30, 0, 1, 1] } } ] } ] })",
                    {"SpriteRenderer.sprite", "unknown sprite key \"rect\""}},
        BrokenScene{R"({ "objects": [ { "name": "A", "layer": 4294967301 } ] })", {"A", "layer", "0 to 31"}},
        BrokenScene{R"({ "objects": [ { "name": "A", "components": [ { "type": "SpriteRenderer",
            "sortingOrder": 9223372036854775807 } ] } ] })",
                    {"SpriteRenderer.sortingOrder", "does not fit"}},
        BrokenScene{R"({ "objects": [ { "name": "A", "components": [ { "type": "SpriteRenderer",
            "sortingOrder": -2147483649 } ] } ] })",
                    {"SpriteRenderer.sortingOrder", "does not fit"}}));

// Children nested far deeper than any scene are refused before the reader walks them.
TEST_F(EngineTest, ASceneNestedTenThousandDeepIsOneErrorNotACrash) {
    // The text has to be well-formed JSON, or the load would fail on syntax instead of depth. Each
    // of the 10000 rounds opens an object and its children array, the second loop closes the same
    // number of pairs, and the last "]}" closes the objects array and the root.
    std::string json = "{\"objects\": [";
    for (int i = 0; i < 10000; ++i) json += "{\"name\": \"a\", \"children\": [";
    json += "{\"name\": \"b\"}";
    for (int i = 0; i < 10000; ++i) json += "]}";
    writeScene("Deep", json + "]}");
    std::string error;
    ASSERT_TRUE(engine().scenes().readBuildList(&error));
    EXPECT_FALSE(engine().scenes().loadNow("Deep", &error));
    EXPECT_NE(error.find("Deep.json: nested deeper than"), std::string::npos) << error;
}

// The pictures a scene will ask for, listed without loading it: a value its field does not take,
// or an unknown type, loses only that one; a file that cannot be read lists nothing and says
// nothing (its load reports it).
TEST_F(EngineTest, ScenePicturesAreListedAheadOnlyAsFarAsTheFileCanBeRead) {
    // Every call overwrites the same Ahead.json before listing it, so each expectation below sees
    // only its own text.
    auto names = [this](const std::string& json) {
        writeScene("Ahead", json);
        return scenePictureNames((dir_ / "scenes" / "Ahead.json").string(), dir_.string(), registry_);
    };
    // Expected order is file order, a parent before its children and the objects before the
    // templates. "hat" is lost with its unknown type and the sprite 3 with its wrong kind. C still
    // counts despite its bad sortingOrder, but its "soap" is already listed and is not repeated.
    EXPECT_EQ(names(R"({ "objects": [
        { "name": "A", "components": [ { "type": "SpriteRenderer", "sprite": "soap" } ],
          "children": [ { "name": "B", "components": [ { "type": "SpriteRenderer", "sprite": { "texture": "foam" } },
                                                       { "type": "Wizard", "sprite": "hat" },
                                                       { "type": "SpriteRenderer", "sprite": 3 } ] } ] },
        { "name": "C", "components": [ { "type": "SpriteRenderer", "sprite": "soap", "sortingOrder": "high" } ] } ],
      "templates": [ { "name": "T", "components": [ { "type": "SpriteRenderer", "sprite": "star" } ] } ] })"),
              (std::vector<std::string>{"soap", "foam", "star"}));
    EXPECT_TRUE(names(R"({ "objects": [ { "name": "A" )").empty());
    // An unknown prefab spoils the whole file, unlike an unknown component type, so nothing is
    // listed.
    EXPECT_TRUE(names(R"({ "objects": [ { "prefab": "Nowhere" } ] })").empty());
    EXPECT_TRUE(scenePictureNames((dir_ / "scenes" / "None.json").string(), dir_.string(), registry_).empty());
    // Checked last so that it covers all the calls above, including the ones for the cut-off file
    // and the missing file.
    EXPECT_TRUE(errors_.empty());
}

// How large each picture is drawn, as the file places it: its objects' scales with their
// parents' (the larger of x and y, mirrored or not) over its sprite's "ppu", the largest of its uses.
TEST_F(EngineTest, ScenePicturesComeWithTheLargestScaleTheFileDrawsThemAt) {
    writeScene("Scaled", R"({ "objects": [
        { "name": "A", "scale": [2, 0.5, 1], "components": [ { "type": "SpriteRenderer", "sprite": "soap" } ],
          "children": [ { "name": "B", "scale": [-1.5, 1, 1],
                          "components": [ { "type": "SpriteRenderer", "sprite": { "texture": "wall", "ppu": 96 } } ] } ] },
        { "name": "C", "scale": [0.5, 0.5, 1], "components": [ { "type": "SpriteRenderer", "sprite": "soap" } ] },
        { "name": "D", "components": [ { "type": "SpriteRenderer", "sprite": "star" } ] } ] })");
    std::vector<float> scales;
    std::vector<std::string> names =
        scenePictureNames((dir_ / "scenes" / "Scaled.json").string(), dir_.string(), registry_);
    // The scales come back through the last argument in the same order as the names, so scales[i]
    // belongs to names[i]. The size check on the files guards that pairing before the indexing
    // below.
    std::vector<std::string> files = scenePictureFiles(dir_.string(), "Scaled", registry_, &scales);
    ASSERT_EQ(names, (std::vector<std::string>{"soap", "wall", "star"}));
    ASSERT_EQ(files.size(), 3u);
    // A gives max(2, 0.5) = 2 and C gives 0.5, so 2 is kept. Neither sprite sets "ppu", which
    // leaves the scale undivided.
    EXPECT_FLOAT_EQ(scales[0], 2) << "soap: the larger of its two uses";
    // B's x is 2 x 1.5 = 3 once the mirroring sign is dropped, and its y is 0.5 x 1 = 0.5. The
    // larger, 3, is doubled because 96 is half of 192.
    EXPECT_FLOAT_EQ(scales[1], 6) << "wall: 2 x 1.5 x 192 / 96";
    EXPECT_FLOAT_EQ(scales[2], 1);
    // Compared exactly, not within a tolerance, so both functions must arrive at the same float
    // values.
    EXPECT_EQ(sceneAssetFiles(dir_.string(), "Scaled", registry_).pictureScales, scales) << "the same from one read";
    EXPECT_TRUE(errors_.empty());
}

// One read of a scene's file names what it draws, with which materials, and what it plays, for
// reading them ahead.
TEST_F(EngineTest, SceneSoundsAreListedAheadWithItsPictures) {
    writeScene("Ahead", R"({ "objects": [
        { "name": "A", "components": [ { "type": "SpriteRenderer", "sprite": "soap", "material": "masked" },
                                       { "type": "AudioSource", "clip": "pop" } ],
          "children": [ { "name": "B", "components": [ { "type": "AudioSource", "clip": "chime" },
                                                       { "type": "AudioSource", "clip": "pop" } ] } ] } ] })");
    SceneAssetFiles files = sceneAssetFiles(dir_.string(), "Ahead", registry_);
    EXPECT_EQ(files.pictures, (std::vector<std::string>{pictureFile(dir_.string(), "soap")}));
    // "pop" is played by A and again by B but is listed once, at the place of its first use, ahead
    // of "chime".
    EXPECT_EQ(files.sounds, (std::vector<std::string>{dir_.string() + "/sounds/pop.ogg",
                                                      dir_.string() + "/sounds/chime.ogg"}));
    // Materials are listed by name, whereas pictures and sounds are listed as file paths.
    EXPECT_EQ(files.materials, (std::vector<std::string>{"masked"}));
    EXPECT_TRUE(sceneAssetFiles(dir_.string(), "None", registry_).sounds.empty());
    EXPECT_TRUE(errors_.empty());
}

// A scene read ahead for its pictures is built from that one read: the file is not read again
// when it loads (here it is gone by then), and a later load reads it as it is then. A broken
// scene read ahead says nothing until its load, which names the file, once.
TEST_F(EngineTest, AStartSceneIsReadOnceForItsPicturesAndItsLoad) {
    writeScene(
        "Ahead",
        R"({ "objects": [ { "name": "A", "components": [ { "type": "SpriteRenderer", "sprite": "soap" } ] } ] })");
    writeScene("Broken", R"({ "objects": [ { "prefab": "Nowhere", "name": "B" } ] })");
    SceneDocuments documents(dir_.string());
    EXPECT_EQ(scenePictureNames(documents.read("Ahead"), registry_), (std::vector<std::string>{"soap"}));
    EXPECT_TRUE(scenePictureNames(documents.read("Broken"), registry_).empty());
    // Compares addresses, not contents: read returns a reference to the one kept document for that
    // name.
    EXPECT_EQ(&documents.read("Ahead"), &documents.read("Ahead")) << "kept, not read again";
    // With the file gone, the load below can succeed only from the kept document.
    std::filesystem::remove(dir_ / "scenes" / "Ahead.json");
    std::string error;
    ASSERT_TRUE(engine().scenes().readBuildList(&error)) << error;
    // The kept documents are moved into the scene loader here, so the local variable must not be
    // used after this line.
    engine().scenes().keepDocuments(std::move(documents));
    ASSERT_TRUE(engine().scenes().loadNow("Ahead", &error)) << error;
    EXPECT_NO_THROW(obj("A"));
    EXPECT_FALSE(engine().scenes().loadNow("Broken", &error));
    EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
    EXPECT_NE(error.find("Nowhere"), std::string::npos) << error;
    // The load's failure reaches the caller through the error string, and a second report in
    // errors_ would show the same fault twice.
    for (const std::string& line : errors_)
        EXPECT_EQ(line.find("Broken"), std::string::npos) << "the caller reports it: " << line;
    // The first load used up the kept document, so this one goes to the disk. If the document were
    // kept for good, later changes to a scene file would go unnoticed.
    EXPECT_FALSE(engine().scenes().loadNow("Ahead", &error)) << "built once, then read again: the file is gone";
    EXPECT_NE(error.find("Ahead.json"), std::string::npos) << error;
}

// Values echoed into the error line are cut: a 10 MB name gives a line a person can read.
TEST_F(EngineTest, AHugeNameIsCutInTheErrorLine) {
    // The unknown "colour" field makes the load fail in an object whose name is 10 << 20 =
    // 10485760 bytes long, the same count the message must give in place of the full name.
    writeScene("Huge", "{\"objects\": [{\"name\": \"" + std::string(10 << 20, 'n') + "\", \"colour\": 1}]}");
    std::string error;
    ASSERT_TRUE(engine().scenes().readBuildList(&error));
    EXPECT_FALSE(engine().scenes().loadNow("Huge", &error));
    EXPECT_LT(error.size(), 1000u);
    EXPECT_NE(error.find("colour"), std::string::npos) << error;
    // The failure output is cut to 400 characters too, so that a broken cut does not flood the
    // test log.
    EXPECT_NE(error.find("(10485760 bytes)"), std::string::npos) << error.substr(0, 400);
}

// One field of every kind a scene file can fill.
class Kinds : public Behaviour {
public:
    // The same word is written as "type" by sceneWith and used as the key into the dump, so the
    // three must change together.
    static constexpr const char* kTypeName = "Kinds";
    // Ties each name used in the JSON to its member. The names must match the field column of the
    // KindCase table, which is how a row reaches its member.
    static void describe(Fields<Kinds>& f) {
        f.field("flag", &Kinds::flag);
        f.field("count", &Kinds::count);
        f.field("speed", &Kinds::speed);
        f.field("label", &Kinds::label);
        f.field("offset", &Kinds::offset);
        f.field("place", &Kinds::place);
        f.field("tint", &Kinds::tint);
        f.field("area", &Kinds::area);
        f.field("kind", &Kinds::kind);
        f.field("target", &Kinds::target);
        f.field("picture", &Kinds::picture);
        f.field("clip", &Kinds::clip);
        f.field("material", &Kinds::material);
        f.field("points", &Kinds::points);
    }
    // The starting values of flag, count, speed, label and kind differ from the good values in the
    // table, so a field that was silently skipped would fail its row.
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Vec2 offset;
    Vec3 place;
    Rgba tint;
    RectF area;
    ButtonType kind = ButtonType::Soap;
    Ref<Object> target;
    Sprite picture;
    AudioClip clip;
    Material material;
    std::vector<Vec2> points;
};

// One row of the table: a field with a value it must accept and one it must refuse.
struct KindCase {
    // Also serves as the test's name suffix, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* field;
    const char* value;  // as the scene file writes it
    const char* read;   // as the scene dump gives it back
    const char* wrong;  // a value of another kind
    const char* says;   // part of the error for it
};

class SceneValueKinds : public EngineTest, public ::testing::WithParamInterface<KindCase> {
protected:
    // The base setup comes first because registry_ and dir_ are inherited from it. Kinds has to be
    // registered before a scene naming it is loaded.
    void SetUp() override {
        EngineTest::SetUp();
        registry_.add<Kinds>();
        // A picture the default assets can size: the PNG signature and header are all they read.
        std::filesystem::create_directories(dir_ / "textures");
        const unsigned char png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                       'I', 'H', 'D', 'R', 0, 0, 0, 8, 0, 0, 0, 4};
        // Binary mode keeps the line-ending bytes as they are. The temporary stream closes at the
        // end of this statement, so the file is complete before a scene asks for it.
        std::ofstream(dir_ / "textures" / "dot.png", std::ios::binary).write(reinterpret_cast<const char*>(png), 24);
    }
    // The value is pasted in as raw JSON, so text values in the table carry their own quotes.
    // "Cam" is there for the "target" row to refer to, and "Ghost" is refused because no object
    // has that name.
    static std::string sceneWith(const std::string& value) {
        return std::string(R"({ "objects": [ { "name": "Cam" }, { "name": "T", "components": [
            { "type": "Kinds", ")") + GetParam().field + "\": " + value + " } ] } ] }";
    }
};

// Each row runs twice: the good value is loaded and read back through the dump, then the wrong one
// must be refused with an error that gives file, object, type and field in that order.
TEST_P(SceneValueKinds, AreReadAsTheirFieldsKindAndRefusedAsAnother) {
    const KindCase& c = GetParam();
    load(sceneWith(c.value));
    // Both sides are compared as parsed JSON, so spacing does not matter and a whole number equals
    // the same value held as a float.
    EXPECT_EQ(dumpObject(obj("T"))["behaviours"]["Kinds"][c.field], nlohmann::json::parse(c.read));
    EXPECT_TRUE(errors_.empty()) << errors_.front();

    // Written under its own name, so the path expected in the message can come only from this
    // second load.
    writeScene("Wrong", sceneWith(c.wrong));
    std::string error;
    ASSERT_TRUE(engine().scenes().readBuildList(&error)) << error;
    EXPECT_FALSE(engine().scenes().loadNow("Wrong", &error));
    EXPECT_NE(error.find(std::string("Wrong.json: T: Kinds.") + c.field), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
}

// Some rows read back differently from how they are written. "place" takes [1, 2] and fills z with
// 0, the alpha 80 in "tint" is 128 / 255 = 0.50196 as a float, and "picture" is dumped as its
// texture name alone. In "points" the bad entry is the second, reported as item 1 because items
// count from 0.
INSTANTIATE_TEST_SUITE_P(
    AllFourteen, SceneValueKinds,
    ::testing::Values(KindCase{"flag", "true", "true", "1", "true or false"},
                      KindCase{"count", "-4", "-4", "1.5", "a whole number"},
                      KindCase{"speed", "0.25", "0.25", "\"fast\"", "a number"},
                      KindCase{"label", "\"Hi\"", "\"Hi\"", "5", "text"},
                      KindCase{"offset", "[0.5, -1]", "[0.5, -1]", "[1]", "[x, y]"},
                      KindCase{"place", "[1, 2]", "[1, 2, 0]", "[1, 2, 3, 4]", "[x, y, z]"},
                      KindCase{"tint", "\"#ff000080\"", "[1, 0, 0, 0.501960813999176]", "\"#ff00\"", "colour"},
                      KindCase{"area", "[0, 0.5, 1, 2]", "[0, 0.5, 1, 2]", "[1, 2, 3]", "[x, y, width, height]"},
                      KindCase{"kind", "\"NailPolish\"", "\"NailPolish\"", "\"Sponge\"", "unknown value \"Sponge\""},
                      KindCase{"target", "\"Cam\"", "\"Cam\"", "\"Ghost\"", "Ghost"},
                      KindCase{"picture", "{ \"texture\": \"dot\", \"pivot\": [0, 1], \"ppu\": 100 }", "\"dot\"",
                               "{ \"pivot\": [0, 1] }", "a texture name"},
                      KindCase{"clip", "\"pop\"", "\"pop\"", "[\"pop\"]", "a sound name"},
                      KindCase{"material", "\"masked\"", "\"masked\"", "7", "a material name"},
                      KindCase{"points", "[[0, 0], [1, 0.5]]", "[[0, 0], [1, 0.5]]", "[[0, 0], [1]]", "item 1: expected [x, y]"}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.field); });

// A missing picture does not refuse the scene, unlike the bad values above: the object is built
// with all its settings and the loss is only reported.
TEST_F(EngineTest, ObjectValuesAreReadAndAMissingPictureIsReportedOnce) {
    load(std::string(R"({ "objects": [ )") + kCamera + R"(,
        { "name": "T", "tag": "Bubble", "layer": 3, "rotation": [0, 0, -90], "scale": [2, 3],
          "components": [
            { "type": "SpriteRenderer", "sprite": { "texture": "none", "pivot": [0, 1], "ppu": 100 },
              "color": "#ff800080", "sortingOrder": 4 },
            { "type": "SpriteRenderer", "sprite": "none" } ] } ] })");
    Object& t = obj("T");
    EXPECT_EQ(t.tag(), "Bubble");
    EXPECT_EQ(t.layer(), 3);
    EXPECT_FLOAT_EQ(t.localEulerAngles().z, 270.0f);  // read back in 0..360
    // A scale given as two numbers leaves z at 1, where a two-number "place" gets 0.
    EXPECT_EQ(t.localScale(), (Vec3{2, 3, 1}));
    // The object has two SpriteRenderers and get returns the first, the only one that sets "ppu"
    // and "pivot". Both settings are kept although the texture is missing.
    auto* sr = t.get<SpriteRenderer>();
    EXPECT_FLOAT_EQ(sr->sprite.pixelsPerUnit, 100);
    EXPECT_EQ(sr->sprite.pivot, (Vec2{0, 1}));
    // Both renderers ask for "none", yet one report is expected. The assert also guards the
    // errors_[0] below.
    ASSERT_EQ(errors_.size(), 1u);  // the missing picture, reported once
    EXPECT_NE(errors_[0].find("textures/none.webp"), std::string::npos);
}

}  // namespace sp::test
