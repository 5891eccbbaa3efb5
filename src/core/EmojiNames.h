// The emoji names of CLDR and emoji-test.txt, from the generated table.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvel::detail {

/// One row of the table: a character's code points without U+FE0F, in UTF-8.
struct EmojiNameEntry {
    std::size_t row = 0;
    std::string_view key;
    std::string_view en;     ///< CLDR's English short name, else the emoji-test.txt name
    std::string_view ja;     ///< CLDR's Japanese short name; empty when CLDR has none
    bool emojiTest = false;  ///< the key is on a line of emoji-test.txt, whatever its qualification
};

/// The row for `key` (UTF-8, without U+FE0F), if there is one.
std::optional<EmojiNameEntry> FindEmojiName(std::string_view key);

/// A word that row `row` keeps for its caller, zero at first.
std::atomic<std::uint64_t>& RgiMemo(std::size_t row);

/// The longest key, in UTF-8 bytes: a longer character is in no row.
std::size_t LongestEmojiKey();

}  // namespace tarvel::detail
