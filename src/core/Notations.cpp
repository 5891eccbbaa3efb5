#include "tarvel/Notations.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "tarvel/CodePointList.h"
#include "tarvel/Utf8.h"

namespace tarvel {

namespace {

std::u16string Message(std::size_t offset, const std::string& fault) {
    const std::string text = fault + " at byte offset " + std::to_string(offset);
    return {text.begin(), text.end()};  // ASCII
}

// Each byte's hexadecimal value, or -1.
constexpr auto kHexValues = [] {
    std::array<std::int16_t, 256> values{};
    for (int b = 0; b < 256; ++b) {
        values[static_cast<std::size_t>(b)] = static_cast<std::int16_t>(b >= '0' && b <= '9'   ? b - '0'
                                                                        : b >= 'A' && b <= 'F' ? b - 'A' + 10
                                                                        : b >= 'a' && b <= 'f' ? b - 'a' + 10
                                                                                               : -1);
    }
    return values;
}();

int HexValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

std::string Hex(char32_t c, int digits) {
    std::array<char, 16> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%0*X", digits, static_cast<unsigned>(c));
    return buffer.data();
}

std::string CodePointName(char32_t c) { return "U+" + Hex(c, 4); }

constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kReplacement = 0xFFFD;
// Larger than any code point, and no overflow when a digit more comes.
constexpr char32_t kTooLarge = 0x7FFFFFF;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The text being read: its bytes, where the reading is, and what it gives.
// UTF-8 is decoded strictly byte by byte, so that bytes from escapes (C's
// "\xF0", a URL's "%F0") and bytes of the text itself are one stream.
class Reader {
public:
    Reader(std::string_view in, ReadText& out, bool codePoints)
        : in_(in), text_(out.text), breaks_(out.breaks), codePoints_(codePoints) {
        text_.clear();
        breaks_.clear();
        put_ = limit_ = text_.data();
    }

    // The units put so far.
    std::size_t Used() const { return static_cast<std::size_t>(put_ - text_.data()); }

    // Offsets into a text that was rewritten before it was read (C's
    // trigraphs): each byte's offset in the original.
    void SetOrigins(const std::vector<std::size_t>* origins) { origins_ = origins; }

    [[noreturn]] void Fail(std::size_t at, const std::string& fault) const {
        throw ENotationError(origins_ != nullptr && at < origins_->size() ? (*origins_)[at] : at, fault);
    }

    std::string_view in() const { return in_; }
    std::size_t size() const { return in_.size(); }
    char at(std::size_t i) const { return i < in_.size() ? in_[i] : '\0'; }
    bool has(std::size_t i) const { return i < in_.size(); }

    // "G" for a printable ASCII character at `i`, U+001B for any other.
    std::string Describe(std::size_t i) const {
        const auto b = static_cast<unsigned char>(at(i));
        if (b >= 0x20 && b < 0x7F) {
            return std::string("\"") + static_cast<char>(b) + "\"";
        }
        if (b < 0x80) {
            return CodePointName(b);
        }
        std::u16string units;
        std::size_t length = 1;
        while (length < 4 && has(i + length) && (static_cast<unsigned char>(at(i + length)) & 0xC0) == 0x80) {
            ++length;
        }
        if (!FromUtf8(in_.substr(i, length), units).has_value() && !units.empty()) {
            char32_t c = units[0];
            if (units.size() > 1) {
                c = U16_GET_SUPPLEMENTARY(units[0], units[1]);
            }
            return CodePointName(c);
        }
        return "byte 0x" + Hex(b, 2);
    }

    void Unit(char16_t u, std::size_t at) {
        Settled(at);
        Push(u);
    }

    // A code point; an unpaired surrogate stands for itself.
    void CodePoint(char32_t c, std::size_t at) {
        Settled(at);
        if (c > 0xFFFF) {
            Push(U16_LEAD(c));
            Push(U16_TRAIL(c));
            return;
        }
        if (codePoints_ && U16_IS_TRAIL(c) && Used() > 0 && U16_IS_LEAD(put_[-1])) {
            breaks_.push_back(Used());
        }
        Push(static_cast<char16_t>(c));
    }

    // A code point's UTF-8 bytes into the byte stream (C's universal
    // character names).
    void CodePointBytes(char32_t c, std::size_t at) {
        if (need_ != 0) {
            Fail(pendingAt_, "invalid UTF-8");
        }
        CodePoint(c, at);
    }

    // One byte of UTF-8.
    void Byte(unsigned char b, std::size_t at) {
        if (need_ == 0) {
            if (b < 0x80) {
                Push(b);
                return;
            }
            pendingAt_ = at;
            low_ = 0x80;
            high_ = 0xBF;
            if (b >= 0xC2 && b <= 0xDF) {
                need_ = 1;
                pending_ = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                need_ = 2;
                pending_ = b & 0x0F;
                low_ = b == 0xE0 ? 0xA0 : 0x80;   // no overlong form
                high_ = b == 0xED ? 0x9F : 0xBF;  // no surrogate
            } else if (b >= 0xF0 && b <= 0xF4) {
                need_ = 3;
                pending_ = b & 0x07;
                low_ = b == 0xF0 ? 0x90 : 0x80;
                high_ = b == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
            } else {
                Fail(at, "invalid UTF-8");
            }
            return;
        }
        if (b < low_ || b > high_) {
            Fail(pendingAt_, "invalid UTF-8");
        }
        low_ = 0x80;
        high_ = 0xBF;
        pending_ = (pending_ << 6) | (b & 0x3F);
        if (--need_ == 0) {
            if (pending_ > 0xFFFF) {
                Push(U16_LEAD(pending_));
                Push(U16_TRAIL(pending_));
            } else {
                Push(static_cast<char16_t>(pending_));
            }
        }
    }

    // Reads the \uHHHH escapes that follow one another from `i` on, each
    // as a UTF-16 unit, and returns the end of the last; `i` itself when
    // there is none. The loop of JSON and JavaScript, where texts of escapes
    // spend their time.
    std::size_t UnitEscapes(std::size_t i) {
        if (need_ != 0) {
            return i;
        }
        const char* const p = in_.data();
        const std::size_t n = in_.size();
        while (i + 6 <= n && p[i] == '\\' && p[i + 1] == 'u') {
            const std::int32_t a = kHexValues[static_cast<unsigned char>(p[i + 2])];
            const std::int32_t b = kHexValues[static_cast<unsigned char>(p[i + 3])];
            const std::int32_t c = kHexValues[static_cast<unsigned char>(p[i + 4])];
            const std::int32_t d = kHexValues[static_cast<unsigned char>(p[i + 5])];
            if ((a | b | c | d) < 0) {
                break;
            }
            if (put_ == limit_) [[unlikely]] {
                Grow((n - i) / 6);
            }
            *put_++ = static_cast<char16_t>((a << 12) | (b << 8) | (c << 4) | d);
            i += 6;
        }
        return i;
    }

    // The bytes [from, to) of the input as text.
    void Literal(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            Byte(static_cast<unsigned char>(in_[i]), i);
        }
    }

    // The end: no UTF-8 sequence may be left incomplete; the text gets its
    // size.
    void End() {
        Settled(in_.size());
        text_.resize(Used());
    }

private:
    // The text is grown ahead of what is put into it, and cut to size at
    // the end: a push is then a store, without a check of the capacity.
    [[gnu::always_inline]] void Push(char16_t u) {
        if (put_ == limit_) [[unlikely]] {
            Grow(1);
        }
        *put_++ = u;
    }
    // Room for `units` more.
    [[gnu::noinline]] void Grow(std::size_t units) {
        const std::size_t used = Used();
        text_.resize(std::max({2 * text_.size(), used + units, std::size_t{4096}}));
        put_ = text_.data() + used;
        limit_ = text_.data() + text_.size();
    }

    void Settled(std::size_t) const {
        if (need_ != 0) {
            Fail(pendingAt_, "invalid UTF-8");
        }
    }

    std::string_view in_;
    std::u16string& text_;
    char16_t* put_;    // where the next unit goes
    char16_t* limit_;  // the end of text_
    std::vector<std::size_t>& breaks_;
    bool codePoints_;
    const std::vector<std::size_t>* origins_ = nullptr;
    char32_t pending_ = 0;
    int need_ = 0;
    std::size_t pendingAt_ = 0;
    unsigned char low_ = 0x80;
    unsigned char high_ = 0xBF;
};

// Reads exactly `digits` hexadecimal digits from `i`; nothing if they are not there.
std::optional<char32_t> FixedHex(std::string_view in, std::size_t i, int digits) {
    if (in.size() < i + static_cast<std::size_t>(digits)) {
        return std::nullopt;
    }
    // The digits OR-ed together: any -1 among them makes the result negative.
    std::int32_t value = 0;
    std::int32_t bad = 0;
    for (int k = 0; k < digits; ++k) {
        const int v = HexValue(in[i + static_cast<std::size_t>(k)]);
        bad |= v;
        value = (value << 4) | (v & 0xF);
    }
    if (bad < 0) {
        return std::nullopt;
    }
    return static_cast<char32_t>(value);
}

// Hexadecimal digits from `i` on, at most `most` of them (underscores
// between them when `underscores`); `end` gets the end. The value is
// kTooLarge beyond U+10FFFF.
struct Digits {
    char32_t value = 0;
    int count = 0;
    std::size_t end = 0;
};
Digits HexRun(std::string_view in, std::size_t i, int most, bool underscores = false, int base = 16) {
    Digits d;
    for (; i < in.size(); ++i) {
        const int v = base == 16 ? HexValue(in[i]) : (in[i] >= '0' && in[i] <= '9' ? in[i] - '0' : -1);
        if (v < 0) {
            if (underscores && in[i] == '_' && d.count > 0) {
                continue;
            }
            break;
        }
        if (d.count == most) {
            break;
        }
        d.value = std::min<char32_t>(kTooLarge, d.value * static_cast<char32_t>(base) + static_cast<char32_t>(v));
        ++d.count;
    }
    d.end = i;
    return d;
}

// The plain notations: items separated by spaces, tabs or commas.
enum class Item { kUnit, kCodePoint, kUPlus, kDecimal, kByte };

void ReadItems(Reader& r, Item kind) {
    const std::string_view in = r.in();
    const int most = kind == Item::kUnit ? 4 : kind == Item::kByte ? 2 : kind == Item::kUPlus ? 6 : 8;
    std::size_t i = 0;
    while (i < in.size()) {
        const char c = in[i];
        if (c == ' ' || c == '\t' || c == ',') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (kind == Item::kUPlus) {
            if ((c != 'U' && c != 'u') || r.at(i + 1) != '+') {
                r.Fail(i, "unexpected " + r.Describe(i) + " where \"U+\" belongs");
            }
            i += 2;
        }
        const Digits d = HexRun(in, i, most + 1, false, kind == Item::kDecimal ? 10 : 16);
        if (d.count == 0) {
            r.Fail(d.end,
                   "unexpected " + (r.has(d.end) ? r.Describe(d.end) : std::string("end")) +
                       (kind == Item::kDecimal ? " where a digit belongs" : " where a hexadecimal digit belongs"));
        }
        if (r.has(d.end) && in[d.end] != ' ' && in[d.end] != '\t' && in[d.end] != ',') {
            r.Fail(d.end, "unexpected " + r.Describe(d.end) + " in an item");
        }
        if (kind == Item::kUnit || kind == Item::kByte) {
            if (d.count > most) {
                r.Fail(start, kind == Item::kUnit ? "item of more than four hexadecimal digits"
                                                  : "item of more than two hexadecimal digits");
            }
            if (kind == Item::kUnit) {
                r.Unit(static_cast<char16_t>(d.value), start);
            } else {
                r.Byte(static_cast<unsigned char>(d.value), start);
            }
        } else {
            if (d.value > kMaxCodePoint) {
                r.Fail(start, "item above U+10FFFF");
            }
            r.CodePoint(d.value, start);
        }
        i = d.end;
    }
}

// The backslash languages, told apart by a description of their escapes.
enum class Model : std::uint8_t { kUnits, kCodePoints, kBytes };
enum class HexEscape : std::uint8_t { kNone, kTwo, kTwoAscii, kAny, kUpToFour, kPerl };
enum class OctalEscape : std::uint8_t { kNone, kNulOnly, kStrictNul, kUpToThree, kJava };
enum class Unknown : std::uint8_t { kError, kItself, kKeepBackslash };

struct Backslash {
    const char* language;
    Model model;
    std::string_view singles;  // pairs: the letter after "\", the character it stands for
    bool fourDigitU = true;    // \uHHHH
    int braceDigits = 0;       // \u{H...}, at most this many digits; 0: none
    bool underscores = false;  // between the digits of \u{}
    bool eightDigitU = false;  // \UHHHHHHHH
    HexEscape hex = HexEscape::kNone;
    OctalEscape octal = OctalEscape::kNone;
    Unknown unknown = Unknown::kError;
    bool surrogates = true;  // may an escape stand for one
    bool named = false;      // \N{NAME}, \N{U+HHHH}
    bool cNames = false;     // C: no universal character name below U+00A0 but $ @ `
    bool perl = false;       // \cX, \o{}, case modifiers, interpolation
    bool jsonControls = false;
    bool lineSeparators = false;  // JavaScript: "\" before U+2028 or U+2029 is nothing
};

using namespace std::string_view_literals;

constexpr Backslash kJson{"JSON",
                          Model::kUnits,
                          "\"\"\\\\//b\bf\fn\nr\rt\t"sv,
                          true,
                          0,
                          false,
                          false,
                          HexEscape::kNone,
                          OctalEscape::kNone,
                          Unknown::kError,
                          true,
                          false,
                          false,
                          false,
                          true};
constexpr Backslash kJavaScript{"JavaScript",
                                Model::kUnits,
                                "b\bf\fn\nr\rt\tv\v''\"\"\\\\"sv,
                                true,
                                1000,
                                false,
                                false,
                                HexEscape::kTwo,
                                OctalEscape::kStrictNul,
                                Unknown::kItself,
                                true,
                                false,
                                false,
                                false,
                                false,
                                true};
constexpr Backslash kCSharp{"C#",
                            Model::kUnits,
                            "''\"\"\\\\0\0a\ab\bf\fn\nr\rt\tv\v"sv,
                            true,
                            0,
                            false,
                            true,
                            HexEscape::kUpToFour,
                            OctalEscape::kNone,
                            Unknown::kError};
constexpr Backslash kRust{"Rust", Model::kCodePoints,   "n\nr\rt\t\\\\0\0''\"\""sv, false,           6,    true,
                          false,  HexEscape::kTwoAscii, OctalEscape::kNone,         Unknown::kError, false};
constexpr Backslash kSwift{"Swift", Model::kCodePoints, "0\0\\\\t\tn\nr\r\"\"''"sv, false,           8,    false,
                           false,   HexEscape::kNone,   OctalEscape::kNone,         Unknown::kError, false};
constexpr Backslash kC{"C",
                       Model::kBytes,
                       "''\"\"??\\\\a\ab\bf\fn\nr\rt\tv\v"sv,
                       true,
                       0,
                       false,
                       true,
                       HexEscape::kAny,
                       OctalEscape::kUpToThree,
                       Unknown::kError,
                       false,
                       false,
                       true};
constexpr Backslash kCpp{"C++",
                         Model::kBytes,
                         "''\"\"??\\\\a\ab\bf\fn\nr\rt\tv\v"sv,
                         true,
                         0,
                         false,
                         true,
                         HexEscape::kAny,
                         OctalEscape::kUpToThree,
                         Unknown::kError,
                         false};
constexpr Backslash kPython{"Python",
                            Model::kCodePoints,
                            "\\\\''\"\"a\ab\bf\fn\nr\rt\tv\v"sv,
                            true,
                            0,
                            false,
                            true,
                            HexEscape::kTwo,
                            OctalEscape::kUpToThree,
                            Unknown::kKeepBackslash,
                            true,
                            true};
constexpr Backslash kPerl{"Perl",
                          Model::kCodePoints,
                          "t\tn\nr\rf\fb\ba\ae\x1B"sv,
                          false,
                          0,
                          false,
                          false,
                          HexEscape::kPerl,
                          OctalEscape::kUpToThree,
                          Unknown::kItself,
                          true,
                          true,
                          false,
                          true};

bool IsWordByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '{' ||
           c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// The character named `name` (Unicode names and their aliases, as Python's
// and Perl's \N{} take them); nothing when there is none.
std::optional<char32_t> NamedCharacter(std::string_view name) {
    if (name.size() > 2 && (name[0] == 'U' || name[0] == 'u') && name[1] == '+') {
        const Digits d = HexRun(name, 2, 7);
        if (d.count > 0 && d.end == name.size() && d.value <= kMaxCodePoint) {
            return d.value;
        }
        return std::nullopt;
    }
    const std::string copy(name);
    for (const UCharNameChoice choice : {U_UNICODE_CHAR_NAME, U_CHAR_NAME_ALIAS}) {
        UErrorCode status = U_ZERO_ERROR;
        const UChar32 c = u_charFromName(choice, copy.c_str(), &status);
        if (U_SUCCESS(status)) {
            return static_cast<char32_t>(c);
        }
    }
    return std::nullopt;
}

// What the single-letter escape `e` stands for in `singles`; null when it
// is none.
const char* Single(std::string_view singles, char e) {
    for (std::size_t k = 0; k + 1 < singles.size(); k += 2) {
        if (singles[k] == e) {
            return singles.data() + k + 1;
        }
    }
    return nullptr;
}

// An escape's value put into the text as the language's strings hold it.
void PutValue(Reader& r, const Backslash& lang, char32_t c, std::size_t at, bool unit = false) {
    if (c > kMaxCodePoint) {
        r.Fail(at, "escape above U+10FFFF");
    }
    if (IsSurrogate(c) && !lang.surrogates) {
        r.Fail(at, "escape of the surrogate " + CodePointName(c) + ", which " + lang.language + " strings cannot hold");
    }
    if (lang.model == Model::kBytes) {
        r.CodePointBytes(c, at);
    } else if (unit) {
        r.Unit(static_cast<char16_t>(c), at);
    } else {
        r.CodePoint(c, at);
    }
}

void ReadBackslashes(Reader& r, const Backslash& lang) {
    const std::string_view in = r.in();
    std::size_t i = 0;
    while (i < in.size()) {
        // Text up to the next backslash, as it is.
        std::size_t next = i;
        while (next < in.size() && in[next] != '\\') {
            const char c = in[next];
            if (lang.jsonControls && static_cast<unsigned char>(c) < 0x20) {
                r.Fail(next, "control character " + CodePointName(static_cast<unsigned char>(c)) +
                                 ", which JSON writes as an escape");
            }
            if (lang.perl && (c == '$' || c == '@') && next + 1 < in.size() && IsWordByte(in[next + 1])) {
                r.Fail(next, std::string("\"") + c + "\" before a name, which Perl reads as a variable");
            }
            r.Byte(static_cast<unsigned char>(c), next);
            ++next;
        }
        if (next == in.size()) {
            break;
        }
        if (lang.model == Model::kUnits && lang.fourDigitU) {
            i = r.UnitEscapes(next);
            if (i != next) {
                continue;
            }
        }
        const std::size_t at = next;  // the backslash
        i = at + 1;
        if (i == in.size()) {
            r.Fail(at, "backslash at the end");
        }
        const char e = in[i];
        if (e == 'u' && lang.fourDigitU) {
            // The common case first: \uHHHH.
            if (const auto value = FixedHex(in, i + 1, 4)) {
                const char32_t c = *value;
                if (lang.model == Model::kUnits) {
                    r.Unit(static_cast<char16_t>(c), at);
                } else {
                    if (lang.cNames && c < 0xA0 && c != '$' && c != '@' && c != '`') {
                        r.Fail(at, "universal character name of " + CodePointName(c) +
                                       ", which C allows only from U+00A0 on and for $, @ and `");
                    }
                    PutValue(r, lang, c, at);
                }
                i += 5;
                continue;
            }
        }
        if (const char* single = Single(lang.singles, e)) {
            // A single-letter escape; "\0" in C# and Rust, "\?" in C.
            r.CodePoint(static_cast<unsigned char>(*single), at);
            i += 1;
            continue;
        }
        if (e == 'u' && lang.braceDigits > 0 && r.at(i + 1) == '{') {
            const Digits d = HexRun(in, i + 2, lang.braceDigits + 1, lang.underscores);
            if (d.count == 0 || d.count > lang.braceDigits || r.at(d.end) != '}') {
                r.Fail(at, "\\u{ without " +
                               (lang.braceDigits < 100 ? "one to " + std::to_string(lang.braceDigits) + " "
                                                       : std::string()) +
                               "hexadecimal digits and \"}\"");
            }
            PutValue(r, lang, d.value, at, lang.model == Model::kUnits && d.value <= 0xFFFF);
            i = d.end + 1;
            continue;
        }
        if ((e == 'u' && lang.fourDigitU) || (e == 'U' && lang.eightDigitU)) {
            const int digits = e == 'u' ? 4 : 8;
            const auto value = FixedHex(in, i + 1, digits);
            if (!value) {
                r.Fail(at,
                       std::string("\\") + e + " without " + (digits == 4 ? "four" : "eight") + " hexadecimal digits");
            }
            const char32_t c = *value;
            if (lang.cNames && c < 0xA0 && c != '$' && c != '@' && c != '`') {
                r.Fail(at, "universal character name of " + CodePointName(c) +
                               ", which C allows only from U+00A0 on and for $, @ and `");
            }
            PutValue(r, lang, c, at, lang.model == Model::kUnits && c <= 0xFFFF);
            i += 1 + static_cast<std::size_t>(digits);
            continue;
        }
        if (e == 'x' && lang.hex != HexEscape::kNone) {
            if (lang.hex == HexEscape::kPerl) {
                if (r.at(i + 1) == '{') {
                    const std::size_t close = in.find('}', i + 2);
                    if (close == std::string_view::npos) {
                        r.Fail(at, "\\x{ without \"}\"");
                    }
                    const Digits d = HexRun(in, i + 2, 9, true);
                    if (d.end != close) {
                        r.Fail(d.end, "unexpected " + r.Describe(d.end) + " in \\x{}");
                    }
                    PutValue(r, lang, d.value, at);
                    i = close + 1;
                } else {
                    const Digits d = HexRun(in, i + 1, 2);  // none: U+0000
                    PutValue(r, lang, d.value, at);
                    i = d.end;
                }
                continue;
            }
            const int most = lang.hex == HexEscape::kAny ? 1 << 20 : lang.hex == HexEscape::kUpToFour ? 4 : 2;
            const Digits d = HexRun(in, i + 1, most);
            if ((lang.hex == HexEscape::kTwo || lang.hex == HexEscape::kTwoAscii) ? d.count != 2 : d.count == 0) {
                r.Fail(at, lang.hex == HexEscape::kTwo || lang.hex == HexEscape::kTwoAscii
                               ? "\\x without two hexadecimal digits"
                               : "\\x without hexadecimal digits");
            }
            if (lang.hex == HexEscape::kTwoAscii && d.value > 0x7F) {
                r.Fail(at, "\\x escape above \\x7F, which Rust strings write as \\u{}");
            }
            if (lang.hex == HexEscape::kAny) {
                if (d.value > 0xFF) {
                    r.Fail(at, "hexadecimal escape above \\xFF");
                }
                r.Byte(static_cast<unsigned char>(d.value), at);
            } else {
                PutValue(r, lang, d.value, at, lang.model == Model::kUnits);
            }
            i = d.end;
            continue;
        }
        if (e >= '0' && e <= '9' && lang.octal != OctalEscape::kNone) {
            if (lang.octal == OctalEscape::kStrictNul || lang.octal == OctalEscape::kNulOnly) {
                if (e == '0' && !(r.at(i + 1) >= '0' && r.at(i + 1) <= '9')) {
                    r.CodePoint(0, at);
                    i += 1;
                    continue;
                }
                r.Fail(at, std::string("octal escape, which ") + lang.language + " does not allow in strict mode");
            }
            if (IsOctal(e)) {
                const int most = lang.octal == OctalEscape::kJava && e > '3' ? 2 : 3;
                char32_t value = 0;
                std::size_t k = i;
                for (; k < in.size() && k < i + static_cast<std::size_t>(most) && IsOctal(in[k]); ++k) {
                    value = value * 8 + static_cast<char32_t>(in[k] - '0');
                }
                if (lang.model == Model::kBytes) {
                    if (value > 0xFF) {
                        r.Fail(at, "octal escape above \\377");
                    }
                    r.Byte(static_cast<unsigned char>(value), at);
                } else {
                    PutValue(r, lang, value, at, lang.model == Model::kUnits);
                }
                i = k;
                continue;
            }
        }
        if (e == 'N' && lang.named) {
            const std::size_t close = r.at(i + 1) == '{' ? in.find('}', i + 2) : std::string_view::npos;
            if (close == std::string_view::npos) {
                r.Fail(at, "\\N without {NAME}");
            }
            const auto c = NamedCharacter(in.substr(i + 2, close - i - 2));
            if (!c) {
                r.Fail(at, "\\N{} with an unknown character name");
            }
            PutValue(r, lang, *c, at);
            i = close + 1;
            continue;
        }
        if (lang.perl) {
            if (e == 'c' && r.has(i + 1) && static_cast<unsigned char>(in[i + 1]) >= 0x20 &&
                static_cast<unsigned char>(in[i + 1]) < 0x7F) {
                const char x = in[i + 1] >= 'a' && in[i + 1] <= 'z' ? static_cast<char>(in[i + 1] - 32) : in[i + 1];
                r.CodePoint(static_cast<char32_t>(x ^ 0x40), at);
                i += 2;
                continue;
            }
            if (e == 'o' && r.at(i + 1) == '{') {
                const std::size_t close = in.find('}', i + 2);
                char32_t value = 0;
                std::size_t k = i + 2;
                for (; k < close && k < in.size() && IsOctal(in[k]); ++k) {
                    value = std::min<char32_t>(kTooLarge, value * 8 + static_cast<char32_t>(in[k] - '0'));
                }
                if (close == std::string_view::npos || k != close || k == i + 2) {
                    r.Fail(at, "\\o{ without octal digits and \"}\"");
                }
                PutValue(r, lang, value, at);
                i = close + 1;
                continue;
            }
            if (std::string_view("ulULQFE").find(e) != std::string_view::npos) {
                r.Fail(at, std::string("case modifier \\") + e + ", which changes the letters after it");
            }
        }
        if (lang.lineSeparators && e == '\xE2' && r.at(i + 1) == '\x80' &&
            (r.at(i + 2) == '\xA8' || r.at(i + 2) == '\xA9')) {
            i += 3;  // a line continuation
            continue;
        }
        switch (lang.unknown) {
            case Unknown::kError:
                r.Fail(at, "unknown escape \\" +
                               (static_cast<unsigned char>(e) >= 0x20 && static_cast<unsigned char>(e) < 0x7F
                                    ? std::string(1, e)
                                    : " before " + r.Describe(i)));
            case Unknown::kItself:
                r.Byte(static_cast<unsigned char>(e), i);  // the character after the backslash, as text
                i += 1;
                break;
            case Unknown::kKeepBackslash:
                r.Byte('\\', at);
                break;
        }
    }
    r.End();
}

// Java: \u escapes (with any number of u) become their units before the
// literal is read, unless the backslash is itself escaped; then the escapes
// of the literal are read, a backslash from \u005C starting one too.
void ReadJava(std::string_view in, ReadText& out) {
    // The first pass: the units, each with the offset it came from.
    ReadText first;
    Reader pass(in, first, false);
    std::vector<std::size_t> origins;
    origins.reserve(in.size());
    std::size_t run = 0;        // backslashes just before, as written
    std::size_t character = 0;  // where the character of the byte at hand starts
    for (std::size_t i = 0; i < in.size();) {
        if (in[i] == '\\' && run % 2 == 0 && pass.at(i + 1) == 'u') {
            std::size_t k = i + 1;
            while (k < in.size() && in[k] == 'u') {
                ++k;
            }
            const auto value = FixedHex(in, k, 4);
            if (!value) {
                pass.Fail(i, "\\u without four hexadecimal digits");
            }
            pass.Unit(static_cast<char16_t>(*value), i);
            origins.push_back(i);
            run = 0;
            i = k + 4;
            continue;
        }
        run = in[i] == '\\' ? run + 1 : 0;
        if ((static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) {
            character = i;
        }
        pass.Byte(static_cast<unsigned char>(in[i]), i);
        origins.resize(pass.Used(), character);
        ++i;
    }
    pass.End();
    // The second pass: the literal's escapes.
    std::u16string& text = out.text;
    text.clear();
    out.breaks.clear();
    const std::u16string& units = first.text;
    const auto fail = [&](std::size_t u, const std::string& fault) {
        throw ENotationError(u < origins.size() ? origins[u] : in.size(), fault);
    };
    for (std::size_t u = 0; u < units.size(); ++u) {
        if (units[u] != u'\\') {
            text.push_back(units[u]);
            continue;
        }
        if (u + 1 == units.size()) {
            fail(u, "backslash at the end");
        }
        const char16_t e = units[++u];
        switch (e) {
            case u'b':
                text.push_back(u'\b');
                continue;
            case u't':
                text.push_back(u'\t');
                continue;
            case u'n':
                text.push_back(u'\n');
                continue;
            case u'f':
                text.push_back(u'\f');
                continue;
            case u'r':
                text.push_back(u'\r');
                continue;
            case u's':
                text.push_back(u' ');
                continue;
            case u'"':
            case u'\'':
            case u'\\':
                text.push_back(e);
                continue;
            default:
                break;
        }
        if (e >= u'0' && e <= u'7') {
            const std::size_t most = e <= u'3' ? 3 : 2;
            char16_t value = 0;
            std::size_t k = u;
            for (; k < units.size() && k < u + most && units[k] >= u'0' && units[k] <= u'7'; ++k) {
                value = static_cast<char16_t>(value * 8 + (units[k] - u'0'));
            }
            text.push_back(value);
            u = k - 1;
            continue;
        }
        fail(u - 1, e >= 0x20 && e < 0x7F ? "unknown escape \\" + std::string(1, static_cast<char>(e))
                                          : "unknown escape \\ before " + CodePointName(e));
    }
}

// C reads trigraphs before anything else ("??/" is a backslash); C++17 has
// none.
void ReadC(std::string_view in, ReadText& out, const Backslash& lang, bool trigraphs) {
    if (!trigraphs || in.find("??") == std::string_view::npos) {
        Reader r(in, out, false);
        ReadBackslashes(r, lang);
        return;
    }
    static constexpr std::string_view kFrom = "=(/)'<!>-";
    static constexpr std::string_view kTo = "#[\\]^{|}~";
    std::string rewritten;
    std::vector<std::size_t> origins;
    for (std::size_t i = 0; i < in.size();) {
        const std::size_t k =
            i + 2 < in.size() && in[i] == '?' && in[i + 1] == '?' ? kFrom.find(in[i + 2]) : std::string_view::npos;
        rewritten += k != std::string_view::npos ? kTo[k] : in[i];
        origins.push_back(i);
        i += k != std::string_view::npos ? 3 : 1;
    }
    Reader r(rewritten, out, false);
    r.SetOrigins(&origins);
    ReadBackslashes(r, lang);
}

struct Entity {
    std::string_view name;
    char32_t first;
    char32_t second;  // 0: none
};

constexpr Entity kEntities[] = {
#define TARVEL_ENTITY(name, first, second) {name, first, second},
#include "HtmlEntities.inc"
#undef TARVEL_ENTITY
};

// The longest of HTML's named references at the start of `rest` (after
// "&"); with `semicolon`, only the names that end in ";".
const Entity* LongestEntity(std::string_view rest, bool semicolon) {
    constexpr std::size_t kLongest = 32;
    for (std::size_t length = std::min(rest.size(), kLongest); length >= 2; --length) {
        const std::string_view key = rest.substr(0, length);
        const auto* found = std::lower_bound(std::begin(kEntities), std::end(kEntities), key,
                                             [](const Entity& e, std::string_view k) { return e.name < k; });
        if (found != std::end(kEntities) && found->name == key && (!semicolon || key.back() == ';')) {
            return found;
        }
    }
    return nullptr;
}

// HTML reads a numeric reference to U+0080..U+009F as Windows-1252.
constexpr std::array<char16_t, 32> kWindows1252{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// "&#x1F600;" or "&#128512;" from in[i] == '&' on.
struct Reference {
    char32_t value = 0;
    int digits = 0;
    bool semicolon = false;
    std::size_t end = 0;
};
Reference NumericReference(std::string_view in, std::size_t i) {
    std::size_t k = i + 2;
    const bool hex = k < in.size() && (in[k] == 'x' || in[k] == 'X');
    k += hex ? 1 : 0;
    const Digits d = HexRun(in, k, 1 << 30, false, hex ? 16 : 10);
    Reference ref{d.value, d.count, d.end < in.size() && in[d.end] == ';', d.end};
    ref.end += ref.semicolon ? 1 : 0;
    return ref;
}

void ReadHtml(Reader& r) {
    const std::string_view in = r.in();
    for (std::size_t i = 0; i < in.size();) {
        if (in[i] != '&') {
            r.Byte(static_cast<unsigned char>(in[i]), i);
            ++i;
            continue;
        }
        if (r.at(i + 1) == '#') {
            const Reference ref = NumericReference(in, i);
            if (ref.digits == 0) {
                r.Fail(i, "character reference without digits");
            }
            if (ref.value > kMaxCodePoint) {
                r.Fail(i, "character reference above U+10FFFF");
            }
            char32_t c = ref.value;
            if (c == 0 || IsSurrogate(c)) {
                c = kReplacement;
            } else if (c >= 0x80 && c <= 0x9F) {
                c = kWindows1252[c - 0x80];
            }
            r.CodePoint(c, i);
            i = ref.end;
            continue;
        }
        if (const Entity* entity = LongestEntity(in.substr(i + 1), false)) {
            r.CodePoint(entity->first, i);
            if (entity->second != 0) {
                r.CodePoint(entity->second, i);
            }
            i += 1 + entity->name.size();
            continue;
        }
        r.Byte('&', i);  // no reference: HTML keeps it as text
        ++i;
    }
    r.End();
}

bool XmlAllows(char32_t c) {
    return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= kMaxCodePoint);
}

void ReadXml(Reader& r) {
    static constexpr std::array<std::pair<std::string_view, char>, 5> kNamed{
        {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}}};
    const std::string_view in = r.in();
    for (std::size_t i = 0; i < in.size();) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (b == '<') {
            r.Fail(i, "\"<\", which XML writes &lt;");
        }
        if (b < 0x20 && !XmlAllows(b)) {
            r.Fail(i, "control character " + CodePointName(b) + ", which XML 1.0 does not allow");
        }
        if (b != '&') {
            r.Byte(b, i);
            ++i;
            continue;
        }
        if (r.at(i + 1) == '#') {
            const Reference ref = NumericReference(in, i);
            if (ref.digits == 0) {
                r.Fail(i, "character reference without digits");
            }
            if (!ref.semicolon) {
                r.Fail(i, "character reference without \";\"");
            }
            if (ref.value > kMaxCodePoint) {
                r.Fail(i, "character reference above U+10FFFF");
            }
            if (!XmlAllows(ref.value)) {
                r.Fail(i, "character reference to " + CodePointName(ref.value) + ", which XML 1.0 does not allow");
            }
            r.CodePoint(ref.value, i);
            i = ref.end;
            continue;
        }
        const auto named = std::find_if(kNamed.begin(), kNamed.end(),
                                        [&](const auto& n) { return in.substr(i + 1).starts_with(n.first); });
        if (named == kNamed.end()) {
            r.Fail(i, "\"&\" without a reference that XML knows (&lt; &gt; &amp; &quot; &apos; &#...;)");
        }
        r.Byte(static_cast<unsigned char>(named->second), i);
        i += 1 + named->first.size();
    }
    r.End();
}

bool IsCssNewline(char c) { return c == '\n' || c == '\r' || c == '\f'; }

// A CSS string's content: "\" and one to six hexadecimal digits, with one
// white space after them that belongs to the escape; "\" before a line break
// joins the lines; "\" before anything else stands for that character.
void ReadCss(Reader& r) {
    const std::string_view in = r.in();
    for (std::size_t i = 0; i < in.size();) {
        if (in[i] == '\0') {
            r.CodePoint(kReplacement, i);  // as CSS reads U+0000
            ++i;
            continue;
        }
        if (in[i] != '\\') {
            r.Byte(static_cast<unsigned char>(in[i]), i);
            ++i;
            continue;
        }
        const std::size_t at = i;
        if (i + 1 == in.size()) {
            r.Fail(at, "backslash at the end");
        }
        const Digits d = HexRun(in, i + 1, 6);
        if (d.count > 0) {
            if (d.value > kMaxCodePoint) {
                r.Fail(at, "escape above U+10FFFF");
            }
            r.CodePoint(d.value == 0 || IsSurrogate(d.value) ? kReplacement : d.value, at);
            i = d.end;
            if (r.at(i) == ' ' || r.at(i) == '\t' || IsCssNewline(r.at(i))) {
                i += r.at(i) == '\r' && r.at(i + 1) == '\n' ? 2 : 1;
            }
            continue;
        }
        if (IsCssNewline(in[i + 1])) {
            i += in[i + 1] == '\r' && r.at(i + 2) == '\n' ? 3 : 2;
            continue;
        }
        r.Byte(static_cast<unsigned char>(in[i + 1]), i + 1);
        i += 2;
    }
    r.End();
}

void ReadUrl(Reader& r) {
    const std::string_view in = r.in();
    for (std::size_t i = 0; i < in.size();) {
        if (in[i] != '%') {
            r.Byte(static_cast<unsigned char>(in[i]), i);
            ++i;
            continue;
        }
        const auto value = FixedHex(in, i + 1, 2);
        if (!value) {
            r.Fail(i, "% without two hexadecimal digits");
        }
        r.Byte(static_cast<unsigned char>(*value), i);
        i += 3;
    }
    r.End();
}

// The mixed reading: each function is given the position of a character
// that may start an escape and returns the end of the escape it read, or 0
// when there is none there.

bool IsHexDigit(char c) { return HexValue(c) >= 0; }

// A run of "\xHH" and "\ooo" escapes: the UTF-8 bytes of C, or code points
// up to U+00FF as in Python and JavaScript when they are not UTF-8.
std::size_t MixedByteRun(Reader& r, std::size_t i) {
    const std::string_view in = r.in();
    std::string bytes;
    std::vector<std::size_t> starts;
    std::size_t k = i;
    for (;;) {
        if (r.at(k) != '\\') {
            break;
        }
        if (r.at(k + 1) == 'x') {
            if (const auto v = FixedHex(in, k + 2, 2); v && !IsHexDigit(r.at(k + 4))) {
                bytes += static_cast<char>(*v);
                starts.push_back(k);
                k += 4;
                continue;
            }
            break;
        }
        if (IsOctal(r.at(k + 1)) && IsOctal(r.at(k + 2)) && IsOctal(r.at(k + 3)) && r.at(k + 1) <= '3' &&
            !(FixedHex(in, k + 1, 6).has_value())) {
            bytes += static_cast<char>(((r.at(k + 1) - '0') << 6) | ((r.at(k + 2) - '0') << 3) | (r.at(k + 3) - '0'));
            starts.push_back(k);
            k += 4;
            continue;
        }
        break;
    }
    if (bytes.empty()) {
        return 0;
    }
    // Each UTF-8 sequence as its character, each other byte as a code point.
    std::u16string decoded;
    for (std::size_t b = 0; b < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[b]);
        const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 1;
        if (length > 1 && b + length <= bytes.size() && !FromUtf8(bytes.substr(b, length), decoded).has_value()) {
            for (const char16_t u : decoded) {
                r.Unit(u, starts[b]);
            }
            b += length;
        } else {
            r.CodePoint(lead, starts[b]);
            ++b;
        }
    }
    return k;
}

std::size_t MixedBackslash(Reader& r, std::size_t i) {
    const std::string_view in = r.in();
    const char e = r.at(i + 1);
    if ((e == 'u' || e == 'x') && r.at(i + 2) == '{') {
        const Digits d = HexRun(in, i + 3, 9, e == 'u');
        if (d.count > 0 && r.at(d.end) == '}' && d.value <= kMaxCodePoint) {
            r.CodePoint(d.value, i);
            return d.end + 1;
        }
        return 0;
    }
    if (e == 'u') {
        if (const auto v = FixedHex(in, i + 2, 4)) {
            r.Unit(static_cast<char16_t>(*v), i);
            return i + 6;
        }
        return 0;
    }
    if (e == 'U') {
        if (const auto v = FixedHex(in, i + 2, 8); v && *v <= kMaxCodePoint) {
            r.CodePoint(*v, i);
            return i + 10;
        }
        return 0;
    }
    if (e == 'N' && r.at(i + 2) == '{') {
        const std::size_t close = in.find('}', i + 3);
        if (close != std::string_view::npos && close - i < 100) {
            if (const auto c = NamedCharacter(in.substr(i + 3, close - i - 3))) {
                r.CodePoint(*c, i);
                return close + 1;
            }
        }
        return 0;
    }
    // CSS's six digits before C's octal bytes: "\000041" is "A".
    if (const auto v = FixedHex(in, i + 1, 6); v && *v <= kMaxCodePoint) {
        r.CodePoint(*v, i);
        return i + 7;  // a space after it is the text's
    }
    if (const std::size_t end = MixedByteRun(r, i)) {
        return end;
    }
    if (e == '0' && !(r.at(i + 2) >= '0' && r.at(i + 2) <= '9')) {
        r.CodePoint(0, i);
        return i + 2;
    }
    // CSS's shorter escapes, when a space ends them: "\41 ".
    if (const Digits d = HexRun(in, i + 1, 6); d.count > 0 && r.at(d.end) == ' ' && d.value <= kMaxCodePoint) {
        r.CodePoint(d.value, i);
        return d.end + 1;
    }
    if (const char* single = Single("n\nr\rt\tb\bf\fv\v\"\"''\\\\//"sv, e)) {
        r.CodePoint(static_cast<unsigned char>(*single), i);
        return i + 2;
    }
    return 0;
}

std::size_t MixedAmpersand(Reader& r, std::size_t i) {
    const std::string_view in = r.in();
    if (r.at(i + 1) == '#') {
        const Reference ref = NumericReference(in, i);
        if (ref.digits > 0 && ref.semicolon && ref.value <= kMaxCodePoint) {
            r.CodePoint(ref.value, i);
            return ref.end;
        }
        return 0;
    }
    if (const Entity* entity = LongestEntity(in.substr(i + 1), true)) {
        r.CodePoint(entity->first, i);
        if (entity->second != 0) {
            r.CodePoint(entity->second, i);
        }
        return i + 1 + entity->name.size();
    }
    return 0;
}

// A run of "%HH" that is UTF-8.
std::size_t MixedPercent(Reader& r, std::size_t i) {
    const std::string_view in = r.in();
    std::string bytes;
    std::size_t k = i;
    while (r.at(k) == '%') {
        const auto v = FixedHex(in, k + 1, 2);
        if (!v) {
            break;
        }
        bytes += static_cast<char>(*v);
        k += 3;
    }
    std::u16string decoded;
    if (bytes.empty() || FromUtf8(bytes, decoded).has_value()) {
        return 0;
    }
    for (const char16_t u : decoded) {
        r.Unit(u, i);
    }
    return k;
}

// "U+1F600" (four to six digits) and the listing's "#$D83D".
std::size_t MixedNumber(Reader& r, std::size_t i) {
    const std::string_view in = r.in();
    const Digits d = HexRun(in, i + 2, 7);
    const bool uPlus = in[i] != '#';
    if (d.count < (uPlus ? 4 : 1) || d.count > 6 || d.value > kMaxCodePoint ||
        (r.has(d.end) && (IsHexDigit(in[d.end]) || (uPlus && std::isalnum(static_cast<unsigned char>(in[d.end])))))) {
        return 0;
    }
    if (d.value <= 0xFFFF) {
        r.Unit(static_cast<char16_t>(d.value), i);
    } else {
        r.CodePoint(d.value, i);
    }
    return d.end;
}

}  // namespace

ENotationError::ENotationError(std::size_t offset, const std::string& fault)
    : Error(Message(offset, fault)), offset_(offset), fault_(fault) {}

void ReadNotation(Reading reading, std::string_view input, ReadText& out) {
    const auto read = [&](bool codePoints, const auto& how) {
        Reader r(input, out, codePoints);
        how(r);
    };
    const auto items = [&](bool codePoints, Item kind) {
        read(codePoints, [kind](Reader& r) {
            ReadItems(r, kind);
            r.End();
        });
    };
    const auto backslashes = [&](const Backslash& lang) {
        read(lang.model == Model::kCodePoints, [&lang](Reader& r) { ReadBackslashes(r, lang); });
    };
    switch (reading) {
        case Reading::kListing: {
            std::u16string decoded;
            if (const auto bad = FromUtf8(input, decoded)) {
                throw ENotationError(*bad, "invalid UTF-8");
            }
            out.text = CodePointListToText(decoded);
            out.breaks.clear();
            return;
        }
        case Reading::kUtf16:
            return items(false, Item::kUnit);
        case Reading::kUPlus:
            return items(true, Item::kUPlus);
        case Reading::kUtf32:
            return items(true, Item::kCodePoint);
        case Reading::kDecimal:
            return items(true, Item::kDecimal);
        case Reading::kUtf8:
            return items(false, Item::kByte);
        case Reading::kJson:
            return backslashes(kJson);
        case Reading::kJavaScript:
            return backslashes(kJavaScript);
        case Reading::kJava:
            return ReadJava(input, out);
        case Reading::kCSharp:
            return backslashes(kCSharp);
        case Reading::kRust:
            return backslashes(kRust);
        case Reading::kSwift:
            return backslashes(kSwift);
        case Reading::kC:
            return ReadC(input, out, kC, true);
        case Reading::kCpp:
            return ReadC(input, out, kCpp, false);
        case Reading::kPython:
            return backslashes(kPython);
        case Reading::kPerl:
            return backslashes(kPerl);
        case Reading::kCss:
            return read(true, ReadCss);
        case Reading::kHtml:
            return read(false, ReadHtml);
        case Reading::kXml:
            return read(false, ReadXml);
        case Reading::kUrl:
            return read(false, ReadUrl);
    }
}

void ReadMixed(std::string_view input, ReadText& out) {
    Reader r(input, out, false);
    for (std::size_t i = 0; i < input.size();) {
        const char c = input[i];
        std::size_t end = 0;
        if (c == '\\') {
            end = r.UnitEscapes(i);
            end = end != i ? end : MixedBackslash(r, i);
        } else if (c == '&') {
            end = MixedAmpersand(r, i);
        } else if (c == '%') {
            end = MixedPercent(r, i);
        } else if (((c == 'U' || c == 'u') && r.at(i + 1) == '+') || (c == '#' && r.at(i + 1) == '$')) {
            end = MixedNumber(r, i);
        }
        if (end == 0) {
            r.Byte(static_cast<unsigned char>(c), i);
            end = i + 1;
        }
        i = end;
    }
    r.End();
}

}  // namespace tarvel
