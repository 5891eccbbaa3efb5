#include "EmojiNames.h"

#include <dlfcn.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "EmbeddedFile.h"

// CLDR's names of every locale, packed (EmojiNames.bin), linked into the
// program as they are: pages of the locales nobody asks for are never read.
TARVEL_EMBED_FILE(tarvel_emoji_names, TARVEL_EMOJI_NAMES_BIN);

namespace tarvel::detail {

namespace {

#define TARVEL_NONE(...)

// The table's keys, row after row, as one string: no pointer per key, so
// nothing to relocate when the program loads.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverlength-strings"  // the table is one long literal on purpose
#endif
#define TARVEL_EMOJI(key, version, newRgi, form) key
#define TARVEL_LOCALE TARVEL_NONE
#define TARVEL_PARENT TARVEL_NONE
#define TARVEL_LIKELY_SCRIPT TARVEL_NONE
#define TARVEL_REGION_SCRIPT TARVEL_NONE
#define TARVEL_ALIAS TARVEL_NONE
constexpr char kPool[] =
#include "EmojiTable.inc"
    ;
#undef TARVEL_EMOJI
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

struct Row {
    std::uint8_t key;
    std::uint8_t version;
    bool newRgi;
    std::uint32_t form;
};

#define TARVEL_EMOJI(key, version, newRgi, form) {sizeof(key) - 1, version, newRgi, form},
constexpr Row kRows[] = {
#include "EmojiTable.inc"
};
#undef TARVEL_EMOJI
#define TARVEL_EMOJI TARVEL_NONE

constexpr std::size_t kRowCount = std::size(kRows);

// Where each row's key starts in kPool.
constexpr auto kOffsets = [] {
    std::array<std::uint32_t, kRowCount> offsets{};
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < kRowCount; ++i) {
        offsets[i] = at;
        at += kRows[i].key;
    }
    return offsets;
}();
static_assert(kOffsets.back() + kRows[kRowCount - 1].key == sizeof(kPool) - 1);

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

// ---- Locales ----

// The tables below hold no pointers, so that the program's start-up has
// nothing of theirs to relocate.
struct Locale {
    char tag[16];
    std::uint32_t offset;  // in EmojiNames.bin
    std::uint32_t packed;
    std::uint32_t size;
};

#undef TARVEL_LOCALE
#define TARVEL_LOCALE(tag, offset, packed, size) {tag, offset, packed, size},
constexpr Locale kLocales[] = {
#include "EmojiTable.inc"
};
#undef TARVEL_LOCALE
#define TARVEL_LOCALE TARVEL_NONE

struct Pair {
    char from[16];
    char to[16];
};

#undef TARVEL_PARENT
#define TARVEL_PARENT(tag, parent) {tag, parent},
constexpr Pair kParents[] = {
#include "EmojiTable.inc"
};
#undef TARVEL_PARENT
#define TARVEL_PARENT TARVEL_NONE

#undef TARVEL_LIKELY_SCRIPT
#define TARVEL_LIKELY_SCRIPT(language, script) {language, script},
constexpr Pair kLikelyScripts[] = {
#include "EmojiTable.inc"
};
#undef TARVEL_LIKELY_SCRIPT
#define TARVEL_LIKELY_SCRIPT TARVEL_NONE

#undef TARVEL_REGION_SCRIPT
#define TARVEL_REGION_SCRIPT(tag, script) {tag, script},
constexpr Pair kRegionScripts[] = {
#include "EmojiTable.inc"
};
#undef TARVEL_REGION_SCRIPT
#define TARVEL_REGION_SCRIPT TARVEL_NONE

#undef TARVEL_ALIAS
#define TARVEL_ALIAS(language, replacement) {language, replacement},
constexpr Pair kAliases[] = {
#include "EmojiTable.inc"
};
#undef TARVEL_ALIAS

constexpr bool SortedPairs(const Pair* begin, const Pair* end) {
    return std::is_sorted(
        begin, end, [](const Pair& a, const Pair& b) { return std::string_view(a.from) < std::string_view(b.from); });
}
static_assert(SortedPairs(std::begin(kParents), std::end(kParents)));
static_assert(SortedPairs(std::begin(kRegionScripts), std::end(kRegionScripts)));
static_assert(SortedPairs(std::begin(kAliases), std::end(kAliases)));
static_assert(std::is_sorted(std::begin(kLocales), std::end(kLocales), [](const Locale& a, const Locale& b) {
    return std::string_view(a.tag) < std::string_view(b.tag);
}));

std::optional<std::string_view> Lookup(const Pair* begin, const Pair* end, std::string_view from) {
    const Pair* at = std::lower_bound(begin, end, from,
                                      [](const Pair& p, std::string_view f) { return std::string_view(p.from) < f; });
    return at != end && std::string_view(at->from) == from ? std::optional<std::string_view>(at->to) : std::nullopt;
}

template <std::size_t N>
std::optional<std::string_view> Lookup(const Pair (&pairs)[N], std::string_view from) {
    return Lookup(std::begin(pairs), std::end(pairs), from);
}

std::optional<std::uint16_t> FindLocale(std::string_view tag) {
    const Locale* at =
        std::lower_bound(std::begin(kLocales), std::end(kLocales), tag,
                         [](const Locale& l, std::string_view t) { return std::string_view(l.tag) < t; });
    if (at == std::end(kLocales) || std::string_view(at->tag) != tag) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(at - std::begin(kLocales));
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The tag in CLDR's spelling ("zh-Hant-TW" for "zh_tw.UTF-8"), with the
// script that a glibc modifier names or that the region implies; empty when
// it is no language tag.
std::string Canonical(std::string_view input) {
    const std::size_t at = input.find('@');
    const std::string_view modifier = at == std::string_view::npos ? std::string_view() : input.substr(at + 1);
    input = input.substr(0, std::min(at, input.find('.')));
    std::vector<std::string> parts;
    std::string part;
    for (std::size_t i = 0; i <= input.size(); ++i) {
        if (i == input.size() || input[i] == '-' || input[i] == '_') {
            if (part.empty() || part.size() > 8) {
                return {};
            }
            parts.push_back(std::move(part));
            part.clear();
        } else if (IsAlpha(input[i]) || IsDigit(input[i])) {
            part += Lower(input[i]);
        } else {
            return {};
        }
    }
    std::string& language = parts[0];
    if (language.size() < 2 || language.size() > 8 || language.size() == 4 ||
        !std::all_of(language.begin(), language.end(), IsAlpha)) {
        return {};
    }
    std::string script;
    std::string region;
    std::string rest;
    if (const std::optional<std::string_view> alias = Lookup(kAliases, language)) {
        // "sh" stands for "sr-Latn", "iw" for "he".
        const std::size_t dash = alias->find('-');
        language = std::string(alias->substr(0, dash));
        if (dash != std::string_view::npos) {
            const std::string_view more = alias->substr(dash + 1);
            (more.size() == 4 ? script : region) = std::string(more);
        }
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string& p = parts[i];
        if (p.size() == 4 && IsAlpha(p[0]) && script.empty() && region.empty()) {
            p[0] = Upper(p[0]);
            script = p;
        } else if (((p.size() == 2 && std::all_of(p.begin(), p.end(), IsAlpha)) ||
                    (p.size() == 3 && std::all_of(p.begin(), p.end(), IsDigit))) &&
                   region.empty() && rest.empty()) {
            std::transform(p.begin(), p.end(), p.begin(), Upper);
            region = p;
        } else {
            rest += "-" + p;
        }
    }
    if (script.empty()) {
        constexpr Pair kModifiers[] = {{"cyrillic", "Cyrl"}, {"devanagari", "Deva"}, {"latin", "Latn"}};
        if (const std::optional<std::string_view> named = Lookup(kModifiers, modifier)) {
            script = std::string(*named);
        } else if (!region.empty()) {
            script = std::string(Lookup(kRegionScripts, language + "-" + region).value_or(""));
        }
    }
    return language + (script.empty() ? "" : "-" + script) + (region.empty() ? "" : "-" + region) + rest;
}

// CLDR's parent of a tag; empty for the root.
std::string Parent(const std::string& tag) {
    if (const std::optional<std::string_view> parent = Lookup(kParents, tag)) {
        return *parent == "und" || *parent == "root" ? std::string() : std::string(*parent);
    }
    const std::size_t dash = tag.rfind('-');
    if (dash == std::string::npos) {
        return {};
    }
    // A language in a script other than its usual one ("zh-Hant", "sr-Latn")
    // does not fall back to that language's usual script.
    const std::string_view last = std::string_view(tag).substr(dash + 1);
    if (dash == tag.find('-') && last.size() == 4) {
        const std::optional<std::string_view> likely = Lookup(kLikelyScripts, tag.substr(0, dash));
        if (likely && *likely != last) {
            return {};
        }
    }
    return tag.substr(0, dash);
}

// One locale's names, unpacked: row r's name is text[starts[r], starts[r+1] - 1).
struct Unpacked {
    std::string text;
    std::vector<std::uint32_t> starts;
};

// zlib's uncompress(), from the library opened on the first unpacking: the
// programs' start-up, most of which names nothing, loads no library for it.
// Null when zlib (a required package of every Debian system) is missing.
using Uncompress = int (*)(Bytef*, uLongf*, const Bytef*, uLong);
Uncompress ZlibUncompress() {
    static const Uncompress found = [] {
        void* zlib = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
        return zlib != nullptr ? reinterpret_cast<Uncompress>(dlsym(zlib, "uncompress")) : nullptr;
    }();
    return found;
}

std::array<std::atomic<const Unpacked*>, std::size(kLocales)> gUnpacked{};
std::array<std::unique_ptr<const Unpacked>, std::size(kLocales)> gOwned;
std::mutex gUnpackMutex;

const Unpacked& Unpack(std::uint16_t locale) {
    const Unpacked* done = gUnpacked[locale].load(std::memory_order_acquire);
    if (done != nullptr) {
        return *done;
    }
    const std::lock_guard lock(gUnpackMutex);
    done = gUnpacked[locale].load(std::memory_order_relaxed);
    if (done != nullptr) {
        return *done;
    }
    const Locale& l = kLocales[locale];
    auto unpacked = std::make_unique<Unpacked>();
    unpacked->text.resize(l.size);
    uLongf size = l.size;
    const Uncompress unpack = ZlibUncompress();
    const int status = unpack == nullptr ? Z_STREAM_ERROR
                                         : unpack(reinterpret_cast<Bytef*>(unpacked->text.data()), &size,
                                                  tarvel_emoji_names + l.offset, l.packed);
    if (status == Z_MEM_ERROR) {
        throw std::bad_alloc();
    }
    // The names are part of the program: a damaged copy, or no zlib, names
    // nothing (the Unicode names stand in) rather than anything wrong.
    if (status != Z_OK || size != l.size ||
        static_cast<std::size_t>(tarvel_emoji_names_end - tarvel_emoji_names) <
            l.offset + static_cast<std::size_t>(l.packed)) {
        unpacked->text.clear();
    }
    unpacked->starts.reserve(kRowCount + 1);
    unpacked->starts.push_back(0);
    for (std::uint32_t i = 0; i < unpacked->text.size() && unpacked->starts.size() <= kRowCount; ++i) {
        if (unpacked->text[i] == '\0') {
            unpacked->starts.push_back(i + 1);
        }
    }
    if (unpacked->starts.size() != kRowCount + 1) {
        unpacked->text.clear();
        unpacked->starts.assign(kRowCount + 1, 0);
    }
    gOwned[locale] = std::move(unpacked);
    gUnpacked[locale].store(gOwned[locale].get(), std::memory_order_release);
    return *gOwned[locale];
}

}  // namespace

std::optional<EmojiNameEntry> FindEmojiName(std::string_view key) {
    static const Index index;
    const std::optional<std::size_t> row = index.Find(key);
    if (!row) {
        return std::nullopt;
    }
    const Row& r = kRows[*row];
    return EmojiNameEntry{*row, Key(*row), r.version, r.newRgi, r.form};
}

void ForEachEmojiRow(const std::function<void(const EmojiNameEntry&)>& onRow) {
    for (std::size_t row = 0; row < kRowCount; ++row) {
        const Row& r = kRows[row];
        onRow(EmojiNameEntry{row, Key(row), r.version, r.newRgi, r.form});
    }
}

std::atomic<std::uint64_t>& RgiMemo(std::size_t row) {
    static std::atomic<std::uint64_t> memos[kRowCount];
    return memos[row];
}

std::size_t LongestEmojiKey() {
    static constexpr std::size_t kLongest = Longest();
    return kLongest;
}

NameLocales ResolveNameLocales(std::string_view tag) {
    NameLocales resolved;
    for (std::string t = Canonical(tag); !t.empty(); t = Parent(t)) {
        if (const std::optional<std::uint16_t> locale = FindLocale(t)) {
            resolved.locales.push_back(*locale);
            resolved.known = true;
        }
    }
    const std::uint16_t english = FindLocale("en").value_or(0);
    if (std::find(resolved.locales.begin(), resolved.locales.end(), english) == resolved.locales.end()) {
        resolved.locales.push_back(english);
    }
    return resolved;
}

std::string_view LocaleEmojiName(std::uint16_t locale, std::size_t row) {
    if (locale >= std::size(kLocales) || row >= kRowCount) {
        return {};
    }
    const Unpacked& names = Unpack(locale);
    const std::uint32_t begin = names.starts[row];
    const std::uint32_t end = names.starts[row + 1];
    return end > begin ? std::string_view(names.text).substr(begin, end - begin - 1) : std::string_view();
}

}  // namespace tarvel::detail
