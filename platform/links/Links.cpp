/*
 * Decides which addresses may be opened and builds or rewrites the ones the game needs.
 * classifyUrl() first scans the whole text for blanks, hidden characters and broken UTF-8, then
 * reads the scheme and applies that scheme's own test for a host or a mail address.
 * desktopAddress() relies on the same classification, so only an accepted market link is
 * rewritten.
 */
#include "Links.h"

#include <cctype>
#include <cstdint>

namespace sp {
namespace {

constexpr const char* kStoreWebPrefix = "https://play.google.com/store/apps/";

std::string lowerScheme(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "";
        scheme += static_cast<char>(std::tolower(c));
    }
    return std::isalpha(static_cast<unsigned char>(scheme[0])) ? scheme : "";
}

// Decodes one UTF-8 character at `i`, moving past it; false for a malformed sequence.
bool nextCodePoint(const std::string& s, size_t& i, uint32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length; 0 marks a stray continuation byte or an invalid
    // lead. For C3 A9 the length is 2, the mask 0x7F >> 2 = 0x1F leaves 3, and (3 << 6) | 0x29 is
    // 0xE9.
    size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > s.size()) return false;
    cp = length == 1 ? c : c & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        unsigned char more = static_cast<unsigned char>(s[i + k]);
        if ((more & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (more & 0x3F);
    }
    // Smallest value that needs each length, indexed by length. It rejects overlong forms: C0 AF
    // decodes to 0x2F, below 0x80, so a character cannot hide behind a longer spelling. Surrogates
    // and values past 0x10FFFF are refused too.
    static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
    return true;
}

// Blanks, controls and the invisible characters that can make an address read as another: the
// Unicode spaces and separators, C1 controls, zero-width and direction marks, the byte-order mark.
bool isBlankOrInvisible(uint32_t cp) {
    return cp <= 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x205F && cp <= 0x206F) || cp == 0x3000 || cp == 0xFEFF;
}

bool hasBlanksOrInvisibles(const std::string& url) {
    // No step in the loop header: nextCodePoint() moves `i` on success, and a failure returns at
    // once.
    for (size_t i = 0; i < url.size();) {
        uint32_t cp = 0;
        if (!nextCodePoint(url, i, cp) || isBlankOrInvisible(cp)) return true;
    }
    return false;
}

// "scheme://host..." with a host that is not empty (user and port set aside).
bool hasHost(const std::string& url) {
    // Needs a ':' in the address, which lowerScheme() has already established for both callers.
    size_t start = url.find(':') + 1;
    if (url.compare(start, 2, "//") != 0) return false;
    std::string authority = url.substr(start + 2, url.find_first_of("/?#", start + 2) - (start + 2));
    size_t at = authority.rfind('@');
    std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host[0] != ':';
}

// "mailto:" followed by an address before any "?query".
bool hasMailAddress(const std::string& url) {
    size_t start = url.find(':') + 1;
    return start < url.size() && url[start] != '?';
}

}  // namespace

UrlKind classifyUrl(const std::string& url) {
    if (hasBlanksOrInvisibles(url)) return UrlKind::Refused;
    std::string scheme = lowerScheme(url);
    if ((scheme == "https" || scheme == "http") && hasHost(url)) return UrlKind::Web;
    if (scheme == "mailto" && hasMailAddress(url)) return UrlKind::Mail;
    if (scheme == "market" && hasHost(url)) return UrlKind::Market;
    return UrlKind::Refused;
}

std::string percentEncode(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // Unsigned, so that c >> 4 stays within 0 to 15 as an index into kHex; a negative char
        // would index before it. Byte 0xC3 becomes "%C3".
        unsigned char c = static_cast<unsigned char>(ch);
        bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (letterOrDigit || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string mailtoLink(const std::string& address, const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string link = "mailto:" + address;
    char separator = '?';
    for (const auto& field : fields) {
        // Only the value is encoded; the address and the field names go in as given.
        link += separator + field.first + "=" + percentEncode(field.second);
        separator = '&';
    }
    return link;
}

std::string desktopAddress(const std::string& url) {
    if (classifyUrl(url) != UrlKind::Market) return url;
    // An accepted market link has "://" right after its scheme, so the find cannot fail, and the
    // rest, such as "details?id=com.x", is appended unchanged.
    return kStoreWebPrefix + url.substr(url.find("://") + 3);
}

}  // namespace sp
