#include "EmojiNames.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace tarvel::detail {

namespace {

// The table's texts, row after row (key, English, Japanese), as one string:
// no pointer per text, so nothing to relocate when the program loads.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverlength-strings"  // the table is one long literal on purpose
#endif
#define TARVEL_ROW(key, en, ja, emojiTest) key en ja
constexpr char kPool[] =
#include "EmojiNames.inc"
    ;
#undef TARVEL_ROW
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

struct Row {
    std::uint8_t key;
    std::uint8_t en;
    std::uint8_t ja;
    bool emojiTest;
};

#define TARVEL_ROW(key, en, ja, emojiTest) {sizeof(key) - 1, sizeof(en) - 1, sizeof(ja) - 1, emojiTest},
constexpr Row kRows[] = {
#include "EmojiNames.inc"
};
#undef TARVEL_ROW

constexpr std::size_t kRowCount = std::size(kRows);

// Where each row's key starts in kPool.
constexpr auto kOffsets = [] {
    std::array<std::uint32_t, kRowCount> offsets{};
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < kRowCount; ++i) {
        offsets[i] = at;
        at += kRows[i].key + kRows[i].en + kRows[i].ja;
    }
    return offsets;
}();
static_assert(kOffsets.back() + kRows[kRowCount - 1].key + kRows[kRowCount - 1].en + kRows[kRowCount - 1].ja ==
              sizeof(kPool) - 1);

constexpr std::string_view Key(std::size_t row) { return {kPool + kOffsets[row], kRows[row].key}; }

constexpr std::size_t Longest() {
    std::size_t longest = 0;
    for (const Row& row : kRows) {
        longest = std::max<std::size_t>(longest, row.key);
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
        while (size < kRowCount * 2) {
            size *= 2;
        }
        slots_.assign(size, kEmpty);
        for (std::uint16_t row = 0; row < kRowCount; ++row) {
            std::size_t at = Hash(Key(row)) & (size - 1);
            while (slots_[at] != kEmpty) {
                at = (at + 1) & (size - 1);
            }
            slots_[at] = row;
        }
    }

    std::optional<std::size_t> Find(std::string_view key) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = Hash(key) & mask; slots_[at] != kEmpty; at = (at + 1) & mask) {
            if (Key(slots_[at]) == key) {
                return slots_[at];
            }
        }
        return std::nullopt;
    }

private:
    static constexpr std::uint16_t kEmpty = 0xFFFF;
    static_assert(kRowCount < kEmpty);
    std::vector<std::uint16_t> slots_;
};

}  // namespace

std::optional<EmojiNameEntry> FindEmojiName(std::string_view key) {
    static const Index index;
    const std::optional<std::size_t> row = index.Find(key);
    if (!row) {
        return std::nullopt;
    }
    const Row& r = kRows[*row];
    const char* at = kPool + kOffsets[*row];
    return EmojiNameEntry{*row, {at, r.key}, {at + r.key, r.en}, {at + r.key + r.en, r.ja}, r.emojiTest};
}

std::atomic<std::uint64_t>& RgiMemo(std::size_t row) {
    static std::atomic<std::uint64_t> memos[kRowCount];
    return memos[row];
}

std::size_t LongestEmojiKey() {
    static constexpr std::size_t kLongest = Longest();
    return kLongest;
}

}  // namespace tarvel::detail
