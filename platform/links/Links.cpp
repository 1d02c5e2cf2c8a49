#include "Links.h"

#include <cctype>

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

bool hasBlanksOrControls(const std::string& url) {
    for (char ch : url) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) return true;
    }
    return false;
}

}  // namespace

UrlKind classifyUrl(const std::string& url) {
    if (hasBlanksOrControls(url)) return UrlKind::Refused;
    std::string scheme = lowerScheme(url);
    if (scheme == "https" || scheme == "http") return UrlKind::Web;
    if (scheme == "mailto") return UrlKind::Mail;
    if (scheme == "market") return UrlKind::Market;
    return UrlKind::Refused;
}

std::string percentEncode(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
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
        link += separator + field.first + "=" + percentEncode(field.second);
        separator = '&';
    }
    return link;
}

std::string desktopAddress(const std::string& url) {
    if (classifyUrl(url) != UrlKind::Market) return url;
    size_t rest = url.find("://");
    return kStoreWebPrefix + (rest == std::string::npos ? url.substr(url.find(':') + 1) : url.substr(rest + 3));
}

}  // namespace sp
