/*
 * Loads the link settings from a JSON file, all or nothing. The keys are checked in table order
 * and the first problem ends the read with a message; keys outside the table are ignored.
 */
#include "LinkSettings.h"

#include <nlohmann/json.hpp>

#include "core/JsonText.h"
#include "core/TextFile.h"

namespace sp {

bool readLinkSettings(const std::string& path, LinkSettings& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    std::string text;
    // No fail() here: readTextFile() is given `error` itself, and fail() would overwrite its
    // message.
    if (!readTextFile(path, "link settings", text, error)) return false;
    nlohmann::json j;
    std::string problem;
    if (!parseJsonText(text, j, &problem)) return fail("expected a JSON object of link settings (" + problem + ")");
    if (!j.is_object()) return fail("expected a JSON object of link settings");
    // Values gather in a local copy through the pointers in `keys`, so a bad fourth key cannot
    // leave `out` with three new values and an old one.
    LinkSettings read;
    const std::pair<const char*, std::string*> keys[] = {{"developerPage", &read.developerPage},
                                                         {"socialPage", &read.socialPage},
                                                         {"packageId", &read.packageId},
                                                         {"contactEmail", &read.contactEmail}};
    for (const auto& [key, target] : keys) {
        auto it = j.find(key);
        if (it == j.end()) return fail(std::string("\"") + key + "\" is missing");
        if (!it->is_string() || it->get<std::string>().empty()) return fail(std::string("\"") + key + "\" must be non-empty text");
        *target = it->get<std::string>();
    }
    out = read;
    return true;
}

}  // namespace sp
