/*
 * Reduces a locale name to a bare language code and reads the desktop's locale from the
 * environment.
 */
#include "Locale.h"

#include <cctype>
#include <cstdlib>

namespace sp {

std::string languageOfLocale(const std::string& locale) {
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return "";
    std::string language = locale.substr(0, locale.find_first_of("_-.@"));
    bool letters = language.size() >= 2 && language.size() <= 3;
    for (char c : language) letters = letters && std::isalpha(static_cast<unsigned char>(c));
    // The uncut locale is returned here, so a caller can quote in full what was asked for.
    if (!letters) return locale;
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return language;
}

std::string systemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to "" counts as unset, and the next one is tried.
        if (value && *value) return value;
    }
    return "";
}

}  // namespace sp
