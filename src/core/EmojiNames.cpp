#include "EmojiNames.h"

#include <algorithm>
#include <iterator>

namespace tarvel::detail {

namespace {

using namespace std::string_view_literals;

// Sorted by key, byte by byte (which is code point order).
constexpr EmojiNameEntry kEntries[] = {
#include "EmojiNames.inc"
};

constexpr std::size_t Longest() {
    std::size_t longest = 0;
    for (const EmojiNameEntry& e : kEntries) {
        longest = std::max(longest, e.key.size());
    }
    return longest;
}

}  // namespace

const EmojiNameEntry* FindEmojiName(std::string_view key) {
    const auto* it = std::lower_bound(std::begin(kEntries), std::end(kEntries), key,
                                      [](const EmojiNameEntry& e, std::string_view k) { return e.key < k; });
    return it != std::end(kEntries) && it->key == key ? it : nullptr;
}

std::size_t LongestEmojiKey() {
    static constexpr std::size_t kLongest = Longest();
    return kLongest;
}

}  // namespace tarvel::detail
