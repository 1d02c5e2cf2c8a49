// The language a locale names, and the desktop's locale.
//
//   languageOfLocale("pt_BR.UTF-8")   // "pt"
//   languageOfLocale("de")            // "de"
//   languageOfLocale("C")             // "": no language asked for (also "POSIX" and "")
//   languageOfLocale("%%garbage")     // "%%garbage" as it is: a language nobody has
//
// A locale is LANGUAGE[_TERRITORY][.CODESET][@MODIFIER] (or a browser's "pt-BR"): the language is
// the part before the first '_', '-', '.' or '@', in lower case when it is two or three letters.
#pragma once

#include <string>

namespace sp {

std::string languageOfLocale(const std::string& locale);

// The locale the desktop asks for: LC_ALL, else LC_MESSAGES, else LANG, the first one set and
// not empty; "" when none is.
std::string systemLocale();

}  // namespace sp
