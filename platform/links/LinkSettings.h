// The game's four link settings, read once at start from content/settings/links.json:
//
//   { "developerPage": "https://play.google.com/store/apps/developer?id=...",   home like button
//     "socialPage":    "https://...",                                           spa like button
//     "packageId":     "com.example.app",       rating link: "market://details?id=" + packageId
//     "contactEmail":  "someone@example.org" }                                  rating panel
//
//   LinkSettings links;
//   std::string error;
//   if (!readLinkSettings(contentDir + "/settings/links.json", links, &error)) log.error(error);
//   engine.setService<LinkSettings>(&links);      // behaviours: linkSettings()
//   // a run that attaches none has empty settings (RecordingLinks.h)
//
// Errors: a missing or unreadable file, broken JSON, or a key that is missing or not text gives
// false and one line naming the file and the key; `out` then keeps what it had (empty strings by
// default, which the link opener refuses), so the game runs on with dead links.
#pragma once

#include <string>

#include "core/NullService.h"

namespace sp {

struct LinkSettings {
    std::string developerPage;  // the store's page listing the developer's apps
    std::string socialPage;     // the maker's page on a social network
    std::string packageId;      // the app's id in the store
    std::string contactEmail;   // where the rating panel's contact link writes to

    std::string ratingLink() const { return "market://details?id=" + packageId; }
    std::string contactLink() const { return "mailto:" + contactEmail; }
};

template <>
struct NullService<LinkSettings> {
    using Type = LinkSettings;
    static std::unique_ptr<LinkSettings> make(Engine& engine);
};

bool readLinkSettings(const std::string& path, LinkSettings& out, std::string* error);

}  // namespace sp
