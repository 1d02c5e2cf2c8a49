// Every way a scene file can be wrong gives one error naming the file, the object and the field.
#include "TestSupport.h"

namespace sp::test {

struct BrokenScene {
    const char* json;
    std::vector<const char*> mentions;
};

class SceneFileErrors : public EngineTest, public ::testing::WithParamInterface<BrokenScene> {};

TEST_P(SceneFileErrors, AreReportedInOneLineAndLoadNothing) {
    writeScene("Bad", GetParam().json);
    std::string error;
    ASSERT_TRUE(engine().scenes().readBuildList(&error));
    EXPECT_FALSE(engine().scenes().loadNow("Bad", &error));
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
    for (const char* m : GetParam().mentions) EXPECT_NE(error.find(m), std::string::npos) << error << " lacks " << m;
    EXPECT_EQ(engine().world().roots().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrors,
    ::testing::Values(
        BrokenScene{R"({ "objects": [ { "name": "A" )", {"malformed JSON"}},
        BrokenScene{R"({ "objects": [ { "name": "A", "components": [ { "type": "Wizard" } ] } ] })", {"A", "Wizard"}},
        BrokenScene{R"({ "objects": [ { "name": "A", "children": [ { "name": "B",
            "components": [ { "type": "ToolButton", "Dragable": true } ] } ] } ] })", {"A/B", "ToolButton.Dragable", "no such field"}},
        BrokenScene{R"({ "objects": [ { "name": "A", "components": [ { "type": "ToolButton", "Draggable": 3 } ] } ] })",
                    {"A", "ToolButton.Draggable", "true or false"}},
        BrokenScene{R"({ "objects": [ { "name": "A", "components": [ { "type": "ToolButton", "buttonType": "Sponge" } ] } ] })",
                    {"ToolButton.buttonType", "Sponge"}},
        BrokenScene{R"({ "objects": [ { "name": "A", "components": [ { "type": "ToolButton", "OnClick": "Ghost" } ] } ] })",
                    {"A", "ToolButton.OnClick", "Ghost"}},
        BrokenScene{R"({ "objects": [ { "name": "A", "position": [1] } ] })", {"A", "position"}},
        BrokenScene{R"({ "objects": [ { "name": "A", "colour": 1 } ] })", {"A", "colour"}},
        BrokenScene{R"({ "things": [] })", {"things"}}));

TEST_F(EngineTest, SceneValuesOfEveryKindAreRead) {
    load(std::string(R"({ "objects": [ )") + kCamera + R"(,
        { "name": "T", "tag": "Bubble", "layer": 3, "rotation": [0, 0, -90], "scale": [2, 3],
          "components": [
            { "type": "SpriteRenderer", "sprite": { "texture": "none", "pivot": [0, 1], "ppu": 100 },
              "color": "#ff800080", "sortingOrder": 4 },
            { "type": "ToolButton", "buttonType": "NailPolish", "OnClick": "Cam", "Draggable": true,
              "DragPosOffset": [0.5, -1] } ] } ] })");
    Object& t = obj("T");
    EXPECT_EQ(t.tag(), "Bubble");
    EXPECT_EQ(t.layer(), 3);
    EXPECT_FLOAT_EQ(t.localEulerAngles().z, 270.0f);  // read back in 0..360
    EXPECT_EQ(t.localScale(), (Vec3{2, 3, 1}));
    auto* sr = t.get<SpriteRenderer>();
    EXPECT_FLOAT_EQ(sr->color.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(sr->sprite.pixelsPerUnit, 100);
    EXPECT_EQ(sr->sortingOrder, 4);
    nlohmann::json d = dumpObject(t);
    EXPECT_EQ(d["behaviours"]["ToolButton"]["buttonType"], "NailPolish");
    EXPECT_EQ(d["behaviours"]["ToolButton"]["OnClick"], "Cam");
    ASSERT_EQ(errors_.size(), 1u);  // the missing picture, reported once
    EXPECT_NE(errors_[0].find("textures/none.png"), std::string::npos);
}

}  // namespace sp::test
