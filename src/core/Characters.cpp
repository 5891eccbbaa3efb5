#include "tarvel/Characters.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "CharacterWalk.h"
#include "EmojiNames.h"
#include "tarvel/CharNames.h"
#include "tarvel/Error.h"
#include "tarvel/Messages.h"

namespace tarvel {

namespace {

constexpr UChar32 kEmojiPresentation = 0xFE0F;
constexpr UChar32 kTextPresentation = 0xFE0E;

// UTF-8 bytes of a code point; an unpaired surrogate is written as U+FFFD.
std::size_t Utf8Length(UChar32 c) { return U_IS_SURROGATE(c) ? 3 : static_cast<std::size_t>(U8_LENGTH(c)); }

struct BreakIteratorCloser {
    void operator()(UBreakIterator* it) const { ubrk_close(it); }
};
using BreakIteratorPtr = std::unique_ptr<UBreakIterator, BreakIteratorCloser>;

// Opening an iterator loads its rules; each thread keeps one for its next
// walk. A walk takes it out of the slot, so that a walk started from inside
// another's callback opens its own.
thread_local BreakIteratorPtr tCachedIterator;

// Running out of memory is std::bad_alloc, as anywhere else; any other
// failure of ICU's (its data missing) is reported with ICU's error name.
[[noreturn]] void ThrowIcuError(UErrorCode status) {
    if (status == U_MEMORY_ALLOCATION_ERROR) {
        throw std::bad_alloc();
    }
    const std::string_view name = u_errorName(status);
    throw IcuError(std::u16string(kCannotBreakCharacters) + std::u16string(name.begin(), name.end()), name.data());
}

BreakIteratorPtr TakeIterator() {
    if (tCachedIterator) {
        return std::move(tCachedIterator);
    }
    UErrorCode status = U_ZERO_ERROR;
    BreakIteratorPtr it(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
    if (U_FAILURE(status) || !it) {
        ThrowIcuError(U_FAILURE(status) ? status : U_MEMORY_ALLOCATION_ERROR);
    }
    return it;
}

class IteratorLease {
public:
    IteratorLease() : it_(TakeIterator()) {}
    ~IteratorLease() {
        if (!tCachedIterator) {
            tCachedIterator = std::move(it_);
        }
    }
    IteratorLease(const IteratorLease&) = delete;
    IteratorLease& operator=(const IteratorLease&) = delete;
    UBreakIterator* get() const { return it_.get(); }

private:
    BreakIteratorPtr it_;
};

// Calls `onSpan(begin, end)` for the unit range of each character, breaking
// the text in windows of `windowUnits`. Positions before `characterBegin` are
// done; those up to `scanned` are known to be inside the current character.
// Each window after the first starts at the current character's start, or,
// when that is more than half a window back, half a window before `scanned`:
// the rules then see that much of the character before them.
template <class OnSpan>
void WalkSpans(std::u16string_view text, std::size_t windowUnits, OnSpan&& onSpan) {
    if (text.empty()) {
        return;
    }
    // Eight units or more, so that each window ends past `scanned`.
    windowUnits = std::clamp<std::size_t>(windowUnits, 8, detail::kWindowUnits);
    const std::size_t context = windowUnits / 2;
    const IteratorLease iterator;
    const std::size_t n = text.size();
    const auto splitsPair = [&](std::size_t at) {
        return at > 0 && at < n && U16_IS_LEAD(text[at - 1]) && U16_IS_TRAIL(text[at]);
    };
    std::size_t characterBegin = 0;
    std::size_t scanned = 0;
    while (true) {
        std::size_t start = characterBegin;
        if (scanned - characterBegin > context) {
            start = scanned - context;
            start -= splitsPair(start) ? 1 : 0;
        }
        std::size_t end = start + std::min(windowUnits, n - start);
        end -= splitsPair(end) ? 1 : 0;
        const bool last = end == n;
        UErrorCode status = U_ZERO_ERROR;
        ubrk_setText(iterator.get(), text.data() + start, static_cast<int32_t>(end - start), &status);
        if (U_FAILURE(status)) {
            ThrowIcuError(status);  // never for a text and a length that fit
        }
        for (int32_t b = ubrk_next(iterator.get()); b != UBRK_DONE; b = ubrk_next(iterator.get())) {
            const std::size_t at = start + static_cast<std::size_t>(b);
            if (at < scanned) {
                continue;  // before what this window decides, or seen by the last
            }
            if (at == end && !last) {
                break;  // a window's end is where the text was cut, not a boundary
            }
            if (!onSpan(characterBegin, at)) {
                return;
            }
            characterBegin = at;
        }
        if (last) {
            return;
        }
        scanned = end;
    }
}

// A character as the names table sees it: its row, and where U+FE0F stood
// in it (bit i: after the key's code point i). A form without such a mask
// (U+FE0F first, twice in a row, or after the 32nd code point) is not
// `remembered`.
struct Lookup {
    std::optional<detail::EmojiNameEntry> entry;
    std::uint32_t form = 0;
    bool remembered = true;
};

// Finds the row of `character`: its code points in UTF-8 without U+FE0F are
// the key. No row for an unpaired surrogate or a text longer than every key.
Lookup FindEntry(std::u16string_view character) {
    thread_local std::string key;
    key.clear();
    Lookup lookup;
    const std::size_t longest = detail::LongestEmojiKey();
    std::size_t codePoints = 0;
    for (std::size_t i = 0; i < character.size();) {
        UChar32 c = 0;
        U16_NEXT(character.data(), i, character.size(), c);
        if (U_IS_SURROGATE(c)) {
            return lookup;
        }
        if (c == kEmojiPresentation) {
            const std::uint32_t bit = codePoints - 1 < 32 ? std::uint32_t{1} << (codePoints - 1) : 0;
            lookup.remembered = lookup.remembered && codePoints > 0 && bit != 0 && (lookup.form & bit) == 0;
            lookup.form |= bit;
            continue;
        }
        char bytes[U8_MAX_LENGTH];
        int32_t length = 0;
        U8_APPEND_UNSAFE(bytes, length, c);
        key.append(bytes, static_cast<std::size_t>(length));
        ++codePoints;
        if (key.size() > longest) {
            return lookup;
        }
    }
    lookup.entry = detail::FindEmojiName(key);
    return lookup;
}

// ICU's answer for a character with a row. ICU's lookup costs more than the
// break itself, so each row remembers the answer for the last form asked.
bool IsRgiEmoji(std::u16string_view units, const Lookup& lookup) {
    const auto ask = [&] {
        return u_stringHasBinaryProperty(units.data(), static_cast<int32_t>(units.size()), UCHAR_RGI_EMOJI) != 0;
    };
    if (!lookup.remembered) {
        return ask();
    }
    constexpr std::uint64_t kKnown = std::uint64_t{1} << 32;
    constexpr std::uint64_t kRgi = std::uint64_t{1} << 33;
    std::atomic<std::uint64_t>& memo = detail::RgiMemo(lookup.entry->row);
    const std::uint64_t seen = memo.load(std::memory_order_relaxed);
    if ((seen & kKnown) != 0 && static_cast<std::uint32_t>(seen) == lookup.form) {
        return (seen & kRgi) != 0;
    }
    const bool rgi = ask();
    memo.store(kKnown | (rgi ? kRgi : 0) | lookup.form, std::memory_order_relaxed);
    return rgi;
}

}  // namespace

namespace detail {

void ForEachCharacterInWindows(std::u16string_view text, std::size_t windowUnits,
                               const std::function<bool(std::u16string_view, const Character&)>& onCharacter) {
    WalkSpans(text, windowUnits, [&](std::size_t begin, std::size_t end) {
        const std::u16string_view units = text.substr(begin, end - begin);
        Character c;
        c.offset = begin;
        c.units = units.size();
        bool emojiPresentation = false;
        UChar32 cp = 0;
        for (std::size_t i = 0; i < units.size();) {
            U16_NEXT(units.data(), i, units.size(), cp);
            ++c.codePoints;
            c.utf8Bytes += Utf8Length(cp);
            emojiPresentation = emojiPresentation || cp == kEmojiPresentation;
            c.textPresentation = c.textPresentation || cp == kTextPresentation;
        }
        // Every RGI emoji is on a line of emoji-test.txt, and every RGI code
        // point an Emoji code point, a far cheaper test: ICU's RGI lookup is
        // asked only about those.
        if (c.codePoints > 1 || u_hasBinaryProperty(cp, UCHAR_EMOJI) != 0) {
            const Lookup lookup = FindEntry(units);
            const bool onEmojiTest = lookup.entry && lookup.entry->emojiTest;
            c.rgiEmoji = onEmojiTest && IsRgiEmoji(units, lookup);
            c.emojiSequence = c.codePoints > 1 && (onEmojiTest || emojiPresentation);
        }
        return onCharacter(units, c);
    });
}

}  // namespace detail

void ForEachCharacter(std::u16string_view text,
                      const std::function<bool(std::u16string_view, const Character&)>& onCharacter) {
    detail::ForEachCharacterInWindows(text, detail::kWindowUnits, onCharacter);
}

std::size_t CharacterBoundary(std::u16string_view text, std::size_t position, bool forward) {
    if (position == 0 || position >= text.size()) {
        return std::min(position, text.size());
    }
    // ICU finds a boundary from nearby text; a window of the text around the
    // position keeps its offsets in range.
    constexpr std::size_t kReach = detail::kWindowUnits / 2;
    const std::size_t start = position > kReach ? position - kReach : 0;
    const std::u16string_view window = text.substr(start, std::min(text.size() - start, 2 * kReach));
    const auto at = static_cast<int32_t>(position - start);
    const IteratorLease iterator;
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(iterator.get(), window.data(), static_cast<int32_t>(window.size()), &status);
    if (U_FAILURE(status)) {
        ThrowIcuError(status);
    }
    if (ubrk_isBoundary(iterator.get(), at) != 0) {
        return position;
    }
    // The boundary after, and the one before that: ICU's own preceding()
    // would first move a position inside a surrogate pair to the pair's
    // start, and so step back one character too many.
    int32_t boundary = ubrk_following(iterator.get(), at);
    if (!forward && boundary != UBRK_DONE) {
        boundary = ubrk_previous(iterator.get());
    }
    return boundary == UBRK_DONE ? position : start + static_cast<std::size_t>(boundary);
}

TextTotals CountText(std::u16string_view text) {
    TextTotals totals;
    totals.units = text.size();
    for (std::size_t i = 0; i < text.size();) {
        UChar32 cp = 0;
        U16_NEXT(text.data(), i, text.size(), cp);
        ++totals.codePoints;
        totals.utf8Bytes += Utf8Length(cp);
    }
    WalkSpans(text, detail::kWindowUnits, [&](std::size_t, std::size_t) {
        ++totals.characters;
        return true;
    });
    return totals;
}

std::string EmojiName(std::u16string_view character, std::string_view language) {
    const std::optional<detail::EmojiNameEntry> entry = FindEntry(character).entry;
    if (!entry) {
        return {};
    }
    return std::string(language == "ja" && !entry->ja.empty() ? entry->ja : entry->en);
}

std::string CharacterName(std::u16string_view character, std::string_view language) {
    std::string name = EmojiName(character, language);
    if (!name.empty()) {
        return name;
    }
    for (std::size_t i = 0; i < character.size();) {
        UChar32 cp = 0;
        U16_NEXT(character.data(), i, character.size(), cp);
        if (!name.empty()) {
            name += " + ";
        }
        name += CharName(static_cast<char32_t>(cp));
    }
    return name;
}

}  // namespace tarvel
