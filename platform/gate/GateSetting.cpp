/*
 * Reads one build's switch from a JSON settings file. The default is stored in `on` first and
 * replaced only after every check has passed, so a failure at any step leaves the caller with a
 * usable value and a message that states it.
 */
#include "GateSetting.h"

#include <nlohmann/json.hpp>

#include "core/JsonText.h"
#include "core/Log.h"
#include "core/TextFile.h"

namespace sp {

bool readGateSetting(const std::string& path, GateBuild build, bool& on, std::string* error) {
    // Only this build's key is looked at, so a bad value under the other one goes unreported.
    const char* key = build == GateBuild::Browser ? "browser" : "desktop";
    on = gateDefault(build);
    const std::string fallback = std::string("; the parental gate stays ") + (on ? "on" : "off");
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why + fallback;
        return false;
    };
    std::string text;
    std::string readError;
    if (!readTextFile(path, "parental gate setting", text, &readError)) {
        if (error) *error = readError + fallback;
        return false;
    }
    nlohmann::json j;
    std::string problem;
    const char* expected = "expected a JSON object such as {\"desktop\": true, \"browser\": true}";
    if (!parseJsonText(text, j, &problem)) return fail(std::string(expected) + " (" + problem + ")");
    if (!j.is_object()) return fail(expected);
    auto it = j.find(key);
    if (it == j.end()) return fail(std::string("\"") + key + "\" is missing");
    // Numbers and strings are refused, not converted: 1 or "true" is an error.
    if (!it->is_boolean()) return fail(std::string("\"") + key + "\" must be true or false, not " + jsonExcerpt(*it));
    on = it->get<bool>();
    return true;
}

}  // namespace sp
