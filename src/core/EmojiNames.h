// The emoji of Emoji 17.0 and CLDR 48's names for them in every locale, from
// the generated tables.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::detail {

/// One row of the table: a character's code points without U+FE0F, in UTF-8.
struct EmojiNameEntry {
    std::size_t row = 0;
    std::string_view key;
    /// Its emoji version times ten, as emoji-test.txt gives it (151 for
    /// E15.1); 0 when the key is on no emoji-test.txt line.
    std::uint8_t emojiVersion = 0;
    /// RGI in a form newer than Emoji 15.0 (ICU 72 knows the older ones).
    bool newRgi = false;
    /// Where U+FE0F stands in that RGI form: bit i, after code point i.
    std::uint32_t rgiForm = 0;

    /// The key is on a line of emoji-test.txt, whatever its qualification.
    bool emojiTest() const { return emojiVersion != 0; }
};

/// The row for `key` (UTF-8, without U+FE0F), if there is one.
std::optional<EmojiNameEntry> FindEmojiName(std::string_view key);

/// Calls `onRow` for every row, in key order.
void ForEachEmojiRow(const std::function<void(const EmojiNameEntry&)>& onRow);

/// A word that row `row` keeps for its caller, zero at first.
std::atomic<std::uint64_t>& RgiMemo(std::size_t row);

/// The longest key, in UTF-8 bytes: a longer character is in no row.
std::size_t LongestEmojiKey();

/// The locales whose names stand for a language tag, nearest first: the
/// tag's own and its CLDR parents that have names, then English.
struct NameLocales {
    std::vector<std::uint16_t> locales;
    bool known = false;  ///< CLDR has names for the tag itself or a parent other than English's fallback
};

/// The locales of `tag` ("de", "pt-BR", "zh_TW.UTF-8", "sr@latin"; case and
/// "_" or "-" as the user writes them). An empty or malformed tag gives
/// English alone, not `known`.
NameLocales ResolveNameLocales(std::string_view tag);

/// The name of row `row` in locale `locale` (an entry of NameLocales), empty
/// when that locale has none. The locale's names are unpacked on first use.
std::string_view LocaleEmojiName(std::uint16_t locale, std::size_t row);

}  // namespace tarvel::detail
