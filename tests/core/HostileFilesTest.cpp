// Files made to crash or exhaust the loader: values nested 100k deep in every kind of file the
// game reads, prefabs that fan out or chain through thousands of files, and names that would
// cut or leave the path they become. Each is one error line naming the file, never a crash.
#include "TestSupport.h"
#include "core/JsonText.h"
#include "core/Prefabs.h"
#include "gate/GateSetting.h"
#include "links/LinkSettings.h"

namespace sp::test {
namespace {

// A value nested `levels` deep ([[[...]]]) followed by another key: the library's ordered map
// copied such a value recursively as it grew, before any check after the parse could run.
std::string deepValue(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// `levels` objects each the only child of the one before.
std::string deepChildren(int levels) {
    std::string json;
    for (int i = 0; i < levels; ++i) json += R"({"name": "a", "children": [)";
    json += R"({"name": "b"})";
    for (int i = 0; i < levels; ++i) json += "]}";
    return json;
}

class HostileFilesTest : public EngineTest {
protected:
    void write(const std::string& relative, const std::string& text) {
        std::filesystem::path file = dir_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // The error of loading scene "Bad" with these root objects; nothing is loaded. (A name
    // in it is quoted as it is: the log escapes what reaches the terminal.)
    std::string loadError(const std::string& objects) {
        writeScene("Bad", R"({ "objects": [ )" + objects + " ] }");
        std::string error;
        EXPECT_TRUE(engine().scenes().readBuildList(&error)) << error;
        EXPECT_FALSE(engine().scenes().loadNow("Bad", &error));
        EXPECT_EQ(engine().world().roots().size(), 0u);
        EXPECT_LT(error.size(), 2000u);
        return error;
    }
};

TEST_F(HostileFilesTest, AValueNestedAHundredThousandDeepIsOneErrorInEveryFileThatHoldsOne) {
    const std::string deep = deepValue(100000);
    write("prefabs/DeepValue.json", R"({ "name": "P", "tag": )" + deep + R"(, "layer": 1 })");
    write("prefabs/DeepChildren.json", deepChildren(100000));
    write("prefabs/Deep6k.json", deepChildren(6000));
    write("animators/Deep.json", R"({ "bools": )" + deep + R"(, "states": [] })");
    struct Case {
        std::string objects;
        const char* message;
    };
    const Case cases[] = {
        {R"({ "name": "A", "tag": )" + deep + R"(, "layer": 1 })", "Bad.json: nested deeper than 256 levels"},
        {R"({ "prefab": "DeepValue" })", "prefabs/DeepValue.json: nested deeper than 256 levels"},
        {R"({ "prefab": "DeepChildren" })", "prefabs/DeepChildren.json: nested deeper than 256 levels"},
        {R"({ "prefab": "Deep6k" })", "prefabs/Deep6k.json: nested deeper than 256 levels"},
        {R"({ "name": "A", "components": [ { "type": "Animator", "controller": "Deep" } ] })",
         "animators/Deep.json: nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        std::string error = loadError(c.objects);
        EXPECT_NE(error.find(c.message), std::string::npos) << error.substr(0, 300) << "\n  lacks: " << c.message;
    }

    write("scenes/build.json", R"({ "scenes": )" + deep + R"(, "more": 1 })");
    std::string error;
    EXPECT_FALSE(engine().scenes().readBuildList(&error));
    EXPECT_NE(error.find("build.json: expected {\"scenes\""), std::string::npos) << error;
    EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;

    write("settings/gate.json", R"({ "desktop": )" + deep + R"(, "browser": true })");
    bool on = true;
    EXPECT_FALSE(readGateSetting((dir_ / "settings/gate.json").string(), GateBuild::Desktop, on, &error));
    EXPECT_FALSE(on);
    EXPECT_NE(error.find("gate.json: expected a JSON object"), std::string::npos) << error;
    EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;

    write("settings/links.json", R"({ "developerPage": )" + deep + " }");
    LinkSettings links;
    EXPECT_FALSE(readLinkSettings((dir_ / "settings/links.json").string(), links, &error));
    EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;
}

// Quoting a bad value walks no deeper than the excerpt shows: any value can be quoted.
TEST_F(HostileFilesTest, AnExcerptOfADeepOrLongValueIsShortAndEndsInDots) {
    nlohmann::json deep = nlohmann::json::array();
    for (int i = 0; i < 100000; ++i) {  // built by hand: no parse would make it
        nlohmann::json outer = nlohmann::json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    EXPECT_EQ(jsonExcerpt(deep, 40), std::string(40, '[') + "...");
    EXPECT_EQ(jsonExcerpt(nlohmann::json::parse(R"({"a": [1, "two", null], "b": {}})")), R"({"a":[1,"two",null],"b":{}})");
    EXPECT_EQ(jsonExcerpt(Json::parse(R"({"z": 1, "a": 2})")), R"({"z":1,"a":2})");
    EXPECT_EQ(jsonExcerpt(nlohmann::json(std::string(1000, 'x')), 10), "\"xxxxxxxxx...");
    EXPECT_EQ(jsonExcerpt(nlohmann::json(std::string("\xff"))), "\"\xEF\xBF\xBD\"") << "not UTF-8: replaced, not thrown";
    EXPECT_EQ(jsonExcerpt(nlohmann::json::parse("[\"\xC3\xA9\xC3\xA9\"]"), 5), "[\"\xC3\xA9...") << "never cut inside a character";
}

// A fan-out of two children 24 levels deep would make 16 million objects; a chain of 12,000
// prefabs each made from the next nests 12,000 levels. Both stop at a limit the error names.
TEST_F(HostileFilesTest, PrefabExpansionStopsAtTheLimitsOfObjectsDepthAndCopiedBytes) {
    for (int i = 0; i < 24; ++i) {
        std::string next = "Fan" + std::to_string(i + 1);
        write("prefabs/Fan" + std::to_string(i) + ".json",
              i == 23 ? R"({ "name": "Leaf" })"
                      : R"({ "name": "N", "children": [ { "prefab": ")" + next + R"(", "name": "L" },
                                                       { "prefab": ")" + next + R"(", "name": "R" } ] })");
    }
    for (int i = 0; i < 12000; ++i) {
        write("prefabs/chain/" + std::to_string(i) + ".json",
              i == 11999 ? R"({ "name": "End" })" : R"({ "prefab": "chain/)" + std::to_string(i + 1) + R"(", "name": "C" })");
    }
    write("prefabs/Big.json", R"({ "name": "Big", "tag": ")" + std::string(1 << 20, 't') + R"(" })");
    std::string many;
    for (int i = 0; i < 5; ++i) many += std::string(i ? ", " : "") + R"({ "prefab": "Big" })";

    std::string error = loadError(R"({ "prefab": "Fan0" })");
    EXPECT_NE(error.find("more than 20000 objects and prefab instances"), std::string::npos) << error;
    EXPECT_NE(error.find("(from Fan0.json, Fan1.json, "), std::string::npos) << error;
    error = loadError(R"({ "prefab": "chain/0" })");
    EXPECT_NE(error.find("nested deeper than 256 levels with its prefabs"), std::string::npos) << error;
    EXPECT_NE(error.find("(from chain/0.json, chain/1.json, "), std::string::npos) << error;
    EXPECT_NE(error.find(", ...)"), std::string::npos) << "the chain is cut: " << error;
    error = loadError(many);
    EXPECT_NE(error.find("copies more than 4 MB of prefab files"), std::string::npos) << error;

    // Under the limits, the same files load.
    load(R"({ "objects": [ { "prefab": "Fan14" }, { "prefab": "chain/11800" }, { "prefab": "Big" } ] })");
    EXPECT_EQ(engine().world().roots().size(), 3u);
}

// A name becomes a path: a NUL would cut it ("Junk\u0000" opening prefabs/Junk), and build.json's
// scene names follow the prefabs' rules, so "../settings/links" cannot read a settings file.
TEST_F(HostileFilesTest, NamesWithControlCharactersOrLeavingTheirFolderAreRefused) {
    write("prefabs/Junk.json", R"({ "name": "Junk" })");
    write("animators/Junk.json", R"({ "states": [] })");
    for (const char* prefab : {R"("Junk\u0000")", R"("Junk\n")", R"("Ju\u001bnk")"}) {
        std::string error = loadError(std::string(R"({ "prefab": )") + prefab + " }");
        EXPECT_NE(error.find("prefab: expected the name of a file in prefabs/"), std::string::npos) << error;
    }
    std::string error = loadError(R"({ "name": "A", "components": [ { "type": "Animator", "controller": "Junk\u0000" } ] })");
    EXPECT_NE(error.find("expected a controller or the name of one in animators/"), std::string::npos) << error;

    write("settings/links.json", R"({ "objects": [] })");
    for (const char* name : {R"("../settings/links")", R"("Junk\u0000")", R"("/etc/passwd")", R"("")"}) {
        write("scenes/build.json", std::string(R"({ "scenes": [ "Home", )") + name + " ] }");
        std::vector<std::string> names{"kept"};
        EXPECT_FALSE(readBuildList(dir_.string(), names, &error)) << name;
        EXPECT_NE(error.find("build.json: \""), std::string::npos) << error;
        EXPECT_NE(error.find("is not the name of a file in scenes/"), std::string::npos) << error;
        EXPECT_EQ(names, std::vector<std::string>{"kept"});
    }
    write("scenes/build.json", R"({ "scenes": [ "Home", "spa/Velvetnook" ] })");
    std::vector<std::string> names;
    EXPECT_TRUE(readBuildList(dir_.string(), names, &error)) << error;
    EXPECT_EQ(names, (std::vector<std::string>{"Home", "spa/Velvetnook"}));
}

}  // namespace
}  // namespace sp::test
