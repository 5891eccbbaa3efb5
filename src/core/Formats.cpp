#include "tarvel/Formats.h"

#include <algorithm>
#include <array>
#include <utility>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "tarvel/CodePointList.h"

namespace tarvel {

namespace {

using namespace std::string_view_literals;

constexpr std::array kUnitsAliases{"tarvel"sv};
constexpr std::array kUPlusAliases{"unicode"sv};
constexpr std::array kDecimalAliases{"dec"sv};
constexpr std::array kJsAliases{"json"sv, "java"sv, "csharp"sv};
constexpr std::array kEs6Aliases{"rust"sv, "swift"sv};
constexpr std::array kCAliases{"python"sv, "cpp"sv};
constexpr std::array kHtmlAliases{"xml"sv};
constexpr std::array kHtmlDecAliases{"xml-dec"sv};
constexpr std::array kUrlAliases{"percent"sv};

// The rules, field by field: item, prefix, suffix, separator, base, digits,
// then the wide prefix and digits, percent-encoding, listing.
constexpr std::array kFormats{
    Format{"units", kUnitsAliases, "Tarvel listing", {.item = FormatItem::kUnit, .listing = true}},
    Format{"utf16", {}, "UTF-16 code units", {.item = FormatItem::kUnit, .separator = " ", .minDigits = 4}},
    Format{"u+",
           kUPlusAliases,
           "Unicode code points (U+)",
           {.item = FormatItem::kCodePoint, .prefix = "U+", .separator = " ", .minDigits = 4}},
    Format{"utf32", {}, "UTF-32", {.item = FormatItem::kCodePoint, .separator = " ", .minDigits = 8}},
    Format{"decimal",
           kDecimalAliases,
           "Decimal code points",
           {.item = FormatItem::kCodePoint, .separator = " ", .base = 10}},
    Format{"utf8", {}, "UTF-8 bytes", {.item = FormatItem::kUtf8Byte, .separator = " ", .minDigits = 2}},
    Format{"js", kJsAliases, "JavaScript, JSON, Java", {.item = FormatItem::kUnit, .prefix = "\\u", .minDigits = 4}},
    Format{"es6",
           kEs6Aliases,
           "JavaScript ES6, Rust, Swift",
           {.item = FormatItem::kCodePoint, .prefix = "\\u{", .suffix = "}"}},
    Format{"c",
           kCAliases,
           "Python, C, C++",
           {.item = FormatItem::kCodePoint, .prefix = "\\u", .minDigits = 4, .widePrefix = "\\U", .wideDigits = 8}},
    Format{"perl", {}, "Perl", {.item = FormatItem::kCodePoint, .prefix = "\\x{", .suffix = "}"}},
    Format{"css", {}, "CSS", {.item = FormatItem::kCodePoint, .prefix = "\\", .minDigits = 6}},
    Format{"html", kHtmlAliases, "HTML, XML", {.item = FormatItem::kCodePoint, .prefix = "&#x", .suffix = ";"}},
    Format{"html-dec",
           kHtmlDecAliases,
           "HTML, XML (decimal)",
           {.item = FormatItem::kCodePoint, .prefix = "&#", .suffix = ";", .base = 10}},
    Format{"url",
           kUrlAliases,
           "URL (percent-encoding)",
           {.item = FormatItem::kUtf8Byte, .prefix = "%", .minDigits = 2, .unreservedAsIs = true}},
};

constexpr char kDigits[] = "0123456789ABCDEF";

// Digits of the largest item value: 0xFFFF for a unit, 0x10FFFF for a code
// point, 0xFF for a byte.
int MaxDigits(std::uint32_t value, int base) {
    int digits = 1;
    while (value >= static_cast<std::uint32_t>(base)) {
        value /= static_cast<std::uint32_t>(base);
        ++digits;
    }
    return digits;
}

// The most bytes one UTF-16 unit of the text can become in `rule`.
std::size_t MaxBytesPerUnit(const FormatRule& rule) {
    if (rule.listing) {
        return kListedUnitSize;
    }
    const auto item = [&](std::string_view prefix, std::uint32_t largest, int minDigits) {
        return prefix.size() + static_cast<std::size_t>(std::max(minDigits, MaxDigits(largest, rule.base))) +
               rule.suffix.size() + rule.separator.size();
    };
    switch (rule.item) {
        case FormatItem::kUnit:
            return item(rule.prefix, 0xFFFF, rule.minDigits);
        case FormatItem::kCodePoint: {
            // A code point above U+FFFF takes two units.
            const std::size_t wide = rule.widePrefix.empty() ? item(rule.prefix, 0x10FFFF, rule.minDigits)
                                                             : item(rule.widePrefix, 0x10FFFF, rule.wideDigits);
            return std::max(item(rule.prefix, 0xFFFF, rule.minDigits), (wide + 1) / 2);
        }
        case FormatItem::kUtf8Byte:
            // Three bytes for a unit below U+10000, four for a pair.
            return 3 * item(rule.prefix, 0xFF, rule.minDigits);
    }
    return 0;
}

bool IsUnreserved(std::uint8_t b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
           b == '_' || b == '~';
}

}  // namespace

std::span<const Format> AllFormats() { return kFormats; }

const Format* FindFormat(std::string_view name) {
    for (const Format& format : kFormats) {
        if (format.name == name || std::ranges::find(format.aliases, name) != format.aliases.end()) {
            return &format;
        }
    }
    return nullptr;
}

FormatWriter::FormatWriter(const Format& format) : rule_(format.rule), maxPerUnit_(MaxBytesPerUnit(format.rule)) {}

char* FormatWriter::WriteItem(std::string_view prefix, std::uint32_t value, int digits, char* out) {
    if (started_) {
        out = std::copy(rule_.separator.begin(), rule_.separator.end(), out);
    }
    started_ = true;
    out = std::copy(prefix.begin(), prefix.end(), out);
    // Digits from the right into a scratch, then copied in order.
    std::array<char, 16> scratch{};
    auto at = scratch.end();
    const auto base = static_cast<std::uint32_t>(rule_.base);
    int written = 0;
    do {
        *--at = kDigits[value % base];
        value /= base;
        ++written;
    } while (value != 0 || written < digits);
    out = std::copy(at, scratch.end(), out);
    return std::copy(rule_.suffix.begin(), rule_.suffix.end(), out);
}

char* FormatWriter::WriteCodePoint(char32_t c, char* out) {
    if (rule_.item == FormatItem::kCodePoint) {
        if (c > 0xFFFF && !rule_.widePrefix.empty()) {
            return WriteItem(rule_.widePrefix, c, rule_.wideDigits, out);
        }
        return WriteItem(rule_.prefix, c, rule_.minDigits, out);
    }
    if (U_IS_SURROGATE(c)) {
        c = 0xFFFD;
        ++replaced_;
    }
    std::array<std::uint8_t, U8_MAX_LENGTH> bytes{};
    std::size_t length = 0;
    U8_APPEND_UNSAFE(bytes.data(), length, c);
    for (std::size_t i = 0; i < length; ++i) {
        if (rule_.unreservedAsIs && IsUnreserved(bytes[i])) {
            *out++ = static_cast<char>(bytes[i]);
            started_ = true;
        } else {
            out = WriteItem(rule_.prefix, bytes[i], rule_.minDigits, out);
        }
    }
    return out;
}

char* FormatWriter::Write(std::u16string_view units, char* out) {
    if (rule_.listing) {
        return WriteCodeUnitList(units, out);
    }
    if (rule_.item == FormatItem::kUnit) {
        for (const char16_t u : units) {
            out = WriteItem(rule_.prefix, u, rule_.minDigits, out);
        }
        return out;
    }
    std::size_t i = 0;
    if (held_ != 0 && !units.empty()) {
        const char16_t lead = std::exchange(held_, 0);
        if (U16_IS_TRAIL(units[0])) {
            out = WriteCodePoint(U16_GET_SUPPLEMENTARY(lead, units[0]), out);
            i = 1;
        } else {
            out = WriteCodePoint(lead, out);
        }
    }
    const std::size_t n = units.size();
    while (i < n) {
        if (i + 1 == n && U16_IS_LEAD(units[i])) {
            held_ = units[i];
            break;
        }
        UChar32 c = 0;
        U16_NEXT(units.data(), i, n, c);  // an unpaired surrogate stands for itself
        out = WriteCodePoint(static_cast<char32_t>(c), out);
    }
    return out;
}

char* FormatWriter::Finish(char* out) {
    if (held_ != 0) {
        out = WriteCodePoint(std::exchange(held_, 0), out);
    }
    started_ = false;
    return out;
}

std::string RenderFormat(const Format& format, std::u16string_view text, std::size_t* replaced) {
    FormatWriter writer(format);
    std::string out(writer.MaxBytes(text.size()), '\0');
    char* end = writer.Write(text, out.data());
    end = writer.Finish(end);
    out.resize(static_cast<std::size_t>(end - out.data()));
    if (replaced != nullptr) {
        *replaced = writer.replaced();
    }
    return out;
}

}  // namespace tarvel
