// The characters of a text as people see them: extended grapheme clusters.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tarvel {

/// One character (extended grapheme cluster, as ICU's character break
/// iterator finds them) of a UTF-16 text.
struct Character {
    std::size_t offset = 0;      ///< index of its first UTF-16 unit in the text
    std::size_t units = 0;       ///< its UTF-16 units
    std::size_t codePoints = 0;  ///< its code points; an unpaired surrogate counts as one
    std::size_t utf8Bytes = 0;   ///< its UTF-8 bytes; an unpaired surrogate counts as U+FFFD
    bool rgiEmoji = false;       ///< an RGI emoji (UCHAR_RGI_EMOJI)
    /// Two or more code points that make one emoji: RGI, on any line of
    /// emoji-test.txt whatever its qualification, or holding U+FE0F. Such a
    /// character is drawn whole, as one colour glyph.
    bool emojiSequence = false;
    bool textPresentation = false;  ///< holds U+FE0E: asks for black and white
};

/// Calls `onCharacter(units, character)` for each character of `text` in
/// order, `units` being its slice of `text`; stops early when it returns
/// false. Lone surrogates and any other units never break the walk. Linear
/// in the length of the text, with memory independent of it.
void ForEachCharacter(std::u16string_view text,
                      const std::function<bool(std::u16string_view, const Character&)>& onCharacter);

/// What a text holds, counted four ways.
struct TextTotals {
    std::size_t characters = 0;
    std::size_t codePoints = 0;
    std::size_t units = 0;
    std::size_t utf8Bytes = 0;
};

/// The totals of `text`; an unpaired surrogate is one code point and counts
/// as U+FFFD's three UTF-8 bytes.
TextTotals CountText(std::u16string_view text);

/// The name people say for one character, as UTF-8, the first that exists:
/// CLDR's short name in `language` ("en", "ja"; any other falls back to
/// English), CLDR's English one, its emoji-test.txt name, or the Unicode
/// names of its code points joined with " + ". U+FE0F is ignored in the
/// lookup. Never empty for a non-empty character.
std::string CharacterName(std::u16string_view character, std::string_view language);

/// Only the emoji names of CharacterName's lookup (CLDR, then emoji-test.txt),
/// or an empty text when neither has the character.
std::string EmojiName(std::u16string_view character, std::string_view language);

/// The user's language, decided in one place for the whole program: the
/// first entry of LANGUAGE (as gettext reads it, but only when the locale is
/// not C or POSIX), else LC_ALL, LC_MESSAGES or LANG, the first set and not
/// empty; lower case, without territory, codeset or modifier: "ja" for
/// "ja_JP.UTF-8". Empty for the C and POSIX locales and when none is set.
std::string UserLanguage();

}  // namespace tarvel
