#include "tarvel/Characters.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "CharacterWalk.h"
#include "EmojiNames.h"
#include "tarvel/CharNames.h"

namespace tarvel {

namespace {

constexpr UChar32 kEmojiPresentation = 0xFE0F;
constexpr UChar32 kTextPresentation = 0xFE0E;

// The longest RGI emoji has 15 units; a longer character is none, and ICU
// is not handed a long run of marks just to learn that.
constexpr std::size_t kLongestEmojiUnits = 64;

struct BreakIteratorCloser {
    void operator()(UBreakIterator* it) const { ubrk_close(it); }
};
using BreakIteratorPtr = std::unique_ptr<UBreakIterator, BreakIteratorCloser>;

// Opening an iterator loads its rules; each thread keeps one for its next
// walk. A walk takes it out of the slot, so that a walk started from inside
// another's callback opens its own.
thread_local BreakIteratorPtr tCachedIterator;

BreakIteratorPtr TakeIterator() {
    if (tCachedIterator) {
        return std::move(tCachedIterator);
    }
    UErrorCode status = U_ZERO_ERROR;
    BreakIteratorPtr it(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
    // Without ICU's data nothing in the program could work; fail loudly.
    if (U_FAILURE(status) || !it) {
        std::abort();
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
    windowUnits = std::clamp<std::size_t>(windowUnits, 4, detail::kWindowUnits);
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
            std::abort();  // only a null text or a length below 0 fails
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

// The code points of `character` in UTF-8 without U+FE0F: the key of the
// names table. False when no row can match (an unpaired surrogate, or longer
// than every key).
bool EmojiKey(std::u16string_view character, std::string& key) {
    key.clear();
    const std::size_t longest = detail::LongestEmojiKey();
    for (std::size_t i = 0; i < character.size();) {
        UChar32 c = 0;
        U16_NEXT(character.data(), i, character.size(), c);
        if (U_IS_SURROGATE(c)) {
            return false;
        }
        if (c == kEmojiPresentation) {
            continue;
        }
        char bytes[U8_MAX_LENGTH];
        int32_t length = 0;
        U8_APPEND_UNSAFE(bytes, length, c);
        key.append(bytes, static_cast<std::size_t>(length));
        if (key.size() > longest) {
            return false;
        }
    }
    return true;
}

const detail::EmojiNameEntry* FindEntry(std::u16string_view character) {
    thread_local std::string key;
    return EmojiKey(character, key) ? detail::FindEmojiName(key) : nullptr;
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
        for (std::size_t i = 0; i < units.size();) {
            UChar32 cp = 0;
            U16_NEXT(units.data(), i, units.size(), cp);
            ++c.codePoints;
            c.utf8Bytes += static_cast<std::size_t>(U8_LENGTH(cp));  // a surrogate takes 3, as U+FFFD
            emojiPresentation = emojiPresentation || cp == kEmojiPresentation;
            c.textPresentation = c.textPresentation || cp == kTextPresentation;
        }
        if (units.size() <= kLongestEmojiUnits) {
            c.rgiEmoji =
                u_stringHasBinaryProperty(units.data(), static_cast<int32_t>(units.size()), UCHAR_RGI_EMOJI) != 0;
        }
        if (c.codePoints >= 2) {
            c.emojiSequence = c.rgiEmoji || emojiPresentation;
            if (!c.emojiSequence) {
                const EmojiNameEntry* entry = FindEntry(units);
                c.emojiSequence = entry != nullptr && entry->emojiTest;
            }
        }
        return onCharacter(units, c);
    });
}

}  // namespace detail

void ForEachCharacter(std::u16string_view text,
                      const std::function<bool(std::u16string_view, const Character&)>& onCharacter) {
    detail::ForEachCharacterInWindows(text, detail::kWindowUnits, onCharacter);
}

TextTotals CountText(std::u16string_view text) {
    TextTotals totals;
    totals.units = text.size();
    for (std::size_t i = 0; i < text.size();) {
        UChar32 cp = 0;
        U16_NEXT(text.data(), i, text.size(), cp);
        ++totals.codePoints;
        totals.utf8Bytes += static_cast<std::size_t>(U8_LENGTH(cp));
    }
    WalkSpans(text, detail::kWindowUnits, [&](std::size_t, std::size_t) {
        ++totals.characters;
        return true;
    });
    return totals;
}

std::string EmojiName(std::u16string_view character, std::string_view language) {
    const detail::EmojiNameEntry* entry = FindEntry(character);
    if (entry == nullptr) {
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
