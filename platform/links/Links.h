// Opening links with the system: the interface the game's link buttons call, and the rules for
// which addresses the game may open at all.
//
// Only the schemes the game uses are accepted: https, http, mailto and market (the app store
// link of a phone, "market://details?id=PACKAGE"). Anything else is refused. A phone build hands
// the address to the system; the desktop one is DesktopLinks.h.
//
//   links().open(linkSettings().developerPage);        // in a behaviour
//
// A run that attaches no opener gets a RecordingLinks (RecordingLinks.h), which only notes them.
//   classifyUrl("market://details?id=com.x") == UrlKind::Market
//   desktopAddress("market://details?id=com.x") == "https://play.google.com/store/apps/details?id=com.x"
//
//   mailtoLink("a@b.org", {{"subject", "Hi there"}}) == "mailto:a@b.org?subject=Hi%20there"
//
// Errors: open() returns false for a refused address (and says why in the log); the game gets
// no other result. Nothing here throws.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/NullService.h"

namespace sp {

enum class UrlKind { Web, Mail, Market, Refused };

// By scheme (compared without regard to case). Also refused: an empty address, one with no
// "scheme:", a web or market address with no host ("https:", "https:///x"), a mailto with no
// address, and one holding spaces, control characters, Unicode spaces or separators (U+00A0,
// U+2028, ...), invisible marks or malformed UTF-8 (a real link never does).
UrlKind classifyUrl(const std::string& url);

// What a desktop opens for an accepted address: a market link becomes the store's web page
// for the same query ("market://details?id=X" -> https://play.google.com/store/apps/details?id=X);
// every other address is returned as it is.
std::string desktopAddress(const std::string& url);

// Every byte but the unreserved ones (letters, digits, - . _ ~) as %XX.
std::string percentEncode(const std::string& text);

// "mailto:ADDRESS?name=value&name=value", each value percent-encoded (the standard mailto form).
std::string mailtoLink(const std::string& address, const std::vector<std::pair<std::string, std::string>>& fields);

class Links {
public:
    virtual ~Links() = default;
    // True when the address was accepted (opened, or recorded where nothing is opened).
    virtual bool open(const std::string& url) = 0;
};

class RecordingLinks;
template <>
struct NullService<Links> {
    using Type = RecordingLinks;
    static std::unique_ptr<Links> make(Engine& engine);
};

}  // namespace sp
