#include "EmojiNames.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace tarvel::detail {

namespace {

using namespace std::string_view_literals;

// Sorted by key, byte by byte (which is code point order), for the reader.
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

constexpr std::uint32_t Hash(std::string_view key) {
    std::uint32_t hash = 2166136261U;
    for (const char c : key) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
    }
    return hash ^ (hash >> 15);
}

// An open-addressing index over the rows, at most half full: a lookup costs
// a hash and, mostly, one comparison (a binary search took a dozen).
class Index {
public:
    Index() {
        std::size_t size = 1;
        while (size < std::size(kEntries) * 2) {
            size *= 2;
        }
        slots_.assign(size, kEmpty);
        for (std::uint16_t row = 0; row < std::size(kEntries); ++row) {
            std::size_t at = Hash(kEntries[row].key) & (size - 1);
            while (slots_[at] != kEmpty) {
                at = (at + 1) & (size - 1);
            }
            slots_[at] = row;
        }
    }

    const EmojiNameEntry* Find(std::string_view key) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = Hash(key) & mask; slots_[at] != kEmpty; at = (at + 1) & mask) {
            if (kEntries[slots_[at]].key == key) {
                return &kEntries[slots_[at]];
            }
        }
        return nullptr;
    }

private:
    static constexpr std::uint16_t kEmpty = 0xFFFF;
    static_assert(std::size(kEntries) < kEmpty);
    std::vector<std::uint16_t> slots_;
};

}  // namespace

const EmojiNameEntry* FindEmojiName(std::string_view key) {
    static const Index index;
    return index.Find(key);
}

std::atomic<std::uint64_t>& RgiMemo(const EmojiNameEntry& entry) {
    static std::atomic<std::uint64_t> memos[std::size(kEntries)];
    return memos[static_cast<std::size_t>(&entry - std::begin(kEntries))];
}

std::size_t LongestEmojiKey() {
    static constexpr std::size_t kLongest = Longest();
    return kLongest;
}

}  // namespace tarvel::detail
