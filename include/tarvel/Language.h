// The user's locale and language, decided in one place for the whole program.
#pragma once

#include <string>

namespace tarvel {

/// The user's locale, decided in one place for the whole program: the
/// first non-empty entry of LANGUAGE, as gettext reads it, but only when the
/// messages locale (the first set and non-empty of LC_ALL, LC_MESSAGES and
/// LANG) is set and is not exactly "C" or "POSIX" ("C.UTF-8" counts, as for
/// gettext); else that locale. As it is set: "pt_BR.UTF-8", "sr@latin".
/// Empty for the C and POSIX locales (with any codeset) and when none is set.
/// CharacterName takes it as it is.
std::string UserLocale();

/// The language of UserLocale(): lower case, without territory, codeset or
/// modifier: "ja" for "ja_JP.UTF-8", "sr" for "sr@latin". Empty for the C
/// and POSIX locales and when none is set.
std::string UserLanguage();

}  // namespace tarvel
