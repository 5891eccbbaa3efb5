#include "tarvel/Language.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace tarvel {

namespace {

std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

// "ja" for "ja_JP.UTF-8@mod"; empty for C and POSIX, with or without a codeset.
std::string LanguageOf(std::string_view locale) {
    const std::size_t end = locale.find_first_of("_.@");
    const std::string_view language = locale.substr(0, end);
    if (language == "C" || language == "POSIX") {
        return {};
    }
    std::string lower(language);
    for (char& ch : lower) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return lower;
}

}  // namespace

std::string UserLocale() {
    std::string_view locale = Variable("LC_ALL");
    if (locale.empty()) {
        locale = Variable("LC_MESSAGES");
    }
    if (locale.empty()) {
        locale = Variable("LANG");
    }
    // gettext reads LANGUAGE only when the messages locale is not "C" (an unset
    // one is "C" too); then its first entry wins.
    if (!locale.empty() && locale != "C" && locale != "POSIX") {
        std::string_view list = Variable("LANGUAGE");
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            const std::string_view entry = list.substr(0, colon);
            if (!entry.empty()) {
                return std::string(entry);
            }
            list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
        }
    }
    return LanguageOf(locale).empty() ? std::string() : std::string(locale);
}

std::string UserLanguage() { return LanguageOf(UserLocale()); }

}  // namespace tarvel
