// tarvel-units: the window's conversion for scripts and terminals.
//
//   tarvel-units [--text] [--show | --names | --format NAME | --families | --families-all] [INPUT...]
//
// Each input, a code point list or with --text UTF-8 text, becomes one
// result line: by default its UTF-16 unit listing. Without operands it reads
// one input per line from standard input, so memory stays bounded by the
// longest line.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unicode/uclean.h>
#include <unicode/utf16.h>

#include "FamiliesOutput.h"
#include "FromOption.h"
#include "MappedInput.h"
#include "TarvelVersion.h"
#include "VisibleText.h"
#include "tarvel/CharNames.h"
#include "tarvel/Characters.h"
#include "tarvel/CodePointList.h"
#include "tarvel/Error.h"
#include "tarvel/Formats.h"
#include "tarvel/Messages.h"
#include "tarvel/Notations.h"
#include "tarvel/Utf8.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitInvalidInput = 1;
constexpr int kExitUsage = 2;
constexpr int kExitLossy = 3;
constexpr int kExitIoError = 4;
constexpr int kExitOutOfMemory = 5;
constexpr int kExitIcuFailure = 6;
constexpr int kExitClosedPipe = 128 + SIGPIPE;  // as a shell reports death by SIGPIPE

constexpr char kOutOfMemory[] = "tarvel-units: out of memory\n";
constexpr char kShrank[] = "standard input: the file shrank while it was read";

// Standard input or output failed: the program ends, by way of main, which
// says so (unless the reader of the output is gone) and exits with `status`.
struct StreamError {
    const char* what;  // "write error", "standard input"; nullptr: nothing to say
    int error;         // errno; 0 when `what` says it all
    int status;
};

// Says what a StreamError calls for; its status.
int ReportStreamError(const StreamError& error) {
    if (error.what != nullptr && error.error != 0) {
        std::fprintf(stderr, "tarvel-units: %s: %s\n", error.what, std::strerror(error.error));
    } else if (error.what != nullptr) {
        std::fprintf(stderr, "tarvel-units: %s\n", error.what);
    }
    return error.status;
}

[[noreturn]] void EndOutOfMemory();

// Memory set aside at start, so that the out-of-memory path itself (the
// exception that carries it up to main) has memory to work with.
class MemoryReserve {
public:
    static void Take() {
        // Room for the exception and the messages; small, so that the
        // program needs little more to start, and below malloc's mmap
        // threshold, so that freeing it leaves the pages to the heap.
        reserve_ = std::malloc(std::size_t{8} << 10);
    }
    static bool held() { return reserve_ != nullptr; }
    // Memory ran out: a std::bad_alloc, which the reserve makes room for.
    // Without a reserve (not even that much was had at start, and then the
    // C++ runtime's own store for exceptions is likely missing too) no
    // exception can be relied on, and the program ends here instead.
    [[noreturn]] static void OutOfMemory() {
        if (reserve_ == nullptr) {
            EndOutOfMemory();
        }
        std::free(std::exchange(reserve_, nullptr));
        throw std::bad_alloc();
    }

private:
    static inline void* reserve_ = nullptr;
};

// ICU's allocations, through which no exception may pass (ICU may hold a
// lock): when one fails, the program ends there.
void* IcuAlloc(const void*, std::size_t size) {
    void* const p = std::malloc(size);
    if (p == nullptr && size > 0) {
        EndOutOfMemory();
    }
    return p;
}
void* IcuRealloc(const void*, void* old, std::size_t size) {
    void* const p = std::realloc(old, size);
    if (p == nullptr && size > 0) {
        EndOutOfMemory();
    }
    return p;
}
void IcuFree(const void*, void* p) { std::free(p); }

// Asked, before part of the result of a line of standard input is written
// ahead of the rest, whether that line is still whole: a file that shrinks
// under its mapping leaves zeros in place of the bytes it lost.
class LineCheck {
public:
    virtual bool LineStillWhole() = 0;

protected:
    ~LineCheck() = default;
};

// Standard output through one fixed buffer and write(2). The buffer is
// static, so setting up the output can't fail. Every allocation for a line
// happens before its first byte is written, so when memory runs out the
// lines already complete are a prefix of the whole output.
class Output {
public:
    static constexpr std::size_t kSize = std::size_t{1} << 16;

    // On a terminal every line is written as it ends.
    Output() : lineBuffered_(isatty(STDOUT_FILENO) != 0) {}

    // Room for `bytes` (at most kSize) contiguous bytes; the returned start is
    // handed back to Commit with the end of what was written there.
    char* Reserve(std::size_t bytes) {
        if (kSize - used_ < bytes) {
            // Whole lines go out first. The start of a line goes only when
            // the line alone outgrows the buffer, and only while the line
            // is still whole.
            if (complete_ > 0) {
                WriteOut(complete_);
            }
            if (kSize - used_ < bytes) {
                if (check_ != nullptr && !check_->LineStillWhole()) {
                    used_ = 0;
                    throw StreamError{kShrank, 0, kExitIoError};
                }
                Flush();
            }
        }
        return buffer_.data() + used_;
    }
    void Commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

    void Write(std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t n = std::min(bytes.size(), kSize);
            Commit(std::copy_n(bytes.data(), n, Reserve(n)));
            bytes.remove_prefix(n);
        }
    }

    void EndLine() {
        Write("\n");
        complete_ = used_;
        if (lineBuffered_) {
            Flush();
        }
    }

    // Writes everything buffered; throws StreamError when that fails.
    void Flush() { WriteOut(used_); }
    // Writes the buffered lines that are complete, and drops the rest.
    void FlushCompleteLines() {
        if (const auto error = WriteCompleteLines()) {
            throw *error;
        }
    }
    // The same without an exception, for when memory is gone: what failed.
    std::optional<StreamError> WriteCompleteLines() {
        const auto error = TryWriteOut(complete_);
        used_ = 0;
        complete_ = 0;
        return error;
    }

    // The line check asked before a part of a line is written; nullptr for
    // none.
    void SetLineCheck(LineCheck* check) { check_ = check; }

private:
    void WriteOut(std::size_t bytes) {
        if (const auto error = TryWriteOut(bytes)) {
            throw *error;
        }
    }
    std::optional<StreamError> TryWriteOut(std::size_t bytes) {
        std::size_t done = 0;
        std::optional<StreamError> error;
        while (done < bytes && !error) {
            const ssize_t n = ::write(STDOUT_FILENO, buffer_.data() + done, bytes - done);
            if (n >= 0) {
                done += static_cast<std::size_t>(n);
            } else if (errno == EPIPE) {
                error = StreamError{nullptr, EPIPE, kExitClosedPipe};  // the reader is gone: end quietly
            } else if (errno != EINTR) {
                error = StreamError{"write error", errno, kExitIoError};
            }
        }
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(done),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(used_), buffer_.begin());
        used_ -= done;
        complete_ = complete_ > done ? complete_ - done : 0;
        return error;
    }

    std::array<char, kSize> buffer_{};
    std::size_t used_ = 0;
    std::size_t complete_ = 0;  // bytes of buffer_ up to the end of the last line
    bool lineBuffered_;
    LineCheck* check_ = nullptr;
};

// Standard output, static so that setting it up can't fail.
Output& StandardOutput() {
    static Output out;
    return out;
}

// Memory ran out: the lines converted before are written, it is said, and
// the status is returned.
int ReportOutOfMemory() {
    std::fputs(kOutOfMemory, stderr);
    const auto error = StandardOutput().WriteCompleteLines();
    return error ? ReportStreamError(*error) : kExitOutOfMemory;
}

// The same where no exception can carry it up: the program ends here.
void EndOutOfMemory() { ::_exit(ReportOutOfMemory()); }

// Names an input in diagnostics: "argument 2", "line 7".
struct Where {
    const char* kind;
    std::size_t number;
};

// "tarvel-units: line 7: " and the message.
[[gnu::format(printf, 2, 3)]] void Report(const Where& where, const char* format, ...) {
    std::fprintf(stderr, "tarvel-units: %s %zu: ", where.kind, where.number);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

// Characters written as U+FFFD for an input: unpaired surrogates, and
// characters that the format's language cannot write.
struct Replaced {
    std::size_t all = 0;
    std::size_t surrogates = 0;
};

// Writes the results of one output option, input by input: any number of
// Units pieces (a pair may be split between two), then End.
class Writer {
public:
    virtual ~Writer() = default;
    virtual void Units(std::u16string_view units) = 0;
    // The units after this don't pair with those before: two unpaired
    // surrogates side by side, read from a notation of code points.
    virtual void Break() = 0;
    // Ends the input's result; returns how many characters had to be
    // written as U+FFFD.
    virtual Replaced End() = 0;
};

// A format, written straight into the output buffer as the units come.
class FormatLines final : public Writer {
public:
    FormatLines(Output& out, const tarvel::Format& format) : out_(out), writer_(format) {}
    void Units(std::u16string_view units) override {
        // Pieces of a quarter of the buffer, so that each write(2) is of
        // three quarters of it at least.
        const std::size_t piece = writer_.MaxUnits(Output::kSize / 4);
        for (std::size_t at = 0; at < units.size(); at += piece) {
            const std::u16string_view part = units.substr(at, piece);
            out_.Commit(writer_.Write(part, out_.Reserve(writer_.MaxBytes(part.size()))));
        }
    }
    void Break() override { out_.Commit(writer_.Break(out_.Reserve(writer_.MaxBytes(0)))); }
    Replaced End() override {
        out_.Commit(writer_.Finish(out_.Reserve(writer_.MaxBytes(0))));
        out_.EndLine();
        return {writer_.replaced() - std::exchange(reported_.all, writer_.replaced()),
                writer_.replacedSurrogates() - std::exchange(reported_.surrogates, writer_.replacedSurrogates())};
    }

private:
    Output& out_;
    tarvel::FormatWriter writer_;
    Replaced reported_;
};

// Collects an input's text, for the outputs that need it whole.
class WholeText : public Writer {
public:
    void Units(std::u16string_view units) override { text_ += units; }
    void Break() override { breaks_.push_back(text_.size()); }
    Replaced End() final {
        std::size_t replaced = 0;
        std::size_t from = 0;
        for (const std::size_t at : breaks_) {
            replaced += Write(std::u16string_view(text_).substr(from, at - from), false);
            from = at;
        }
        replaced += Write(std::u16string_view(text_).substr(from), true);
        text_.clear();
        breaks_.clear();
        return {replaced, replaced};
    }

protected:
    // Writes a part of the input's text, in which every pair is one; `last`
    // for the last part, which ends the result.
    virtual std::size_t Write(std::u16string_view text, bool last) = 0;

private:
    std::u16string text_;
    std::vector<std::size_t> breaks_;
};

// --show: the text itself as UTF-8.
class ShowLines final : public WholeText {
public:
    ShowLines(Output& out, const tarvel::Format&) : out_(out) {}

private:
    std::size_t Write(std::u16string_view text, bool last) override {
        std::size_t replaced = 0;
        const std::string bytes = tarvel::ToUtf8(text, &replaced);
        out_.Write(bytes);
        if (last) {
            out_.EndLine();
        }
        return replaced;
    }
    Output& out_;
};

// The language of --names and --info (--language), empty for their default.
std::string& NamesLanguage() {
    static std::string language;
    return language;
}

// Writes lines for each input, a blank line between inputs.
class InputLines : public WholeText {
public:
    explicit InputLines(Output& out) : out_(out) {}

protected:
    // Writes the lines of a part of an input's text.
    virtual void Lines(std::u16string_view text) = 0;
    // Writes one line and its end.
    void WriteLine(std::string_view line) {
        out_.Write(line);
        out_.EndLine();
    }

private:
    std::size_t Write(std::u16string_view text, bool last) final {
        if (!inside_ && std::exchange(written_, true)) {
            out_.EndLine();
        }
        inside_ = !last;
        Lines(text);
        return 0;
    }
    Output& out_;
    bool written_ = false;
    bool inside_ = false;  // between two parts of one input
};

// Writes a line for each character of each input.
class CharacterLines : public InputLines {
public:
    using InputLines::InputLines;

protected:
    // The line of one character, without its end.
    virtual void Line(std::string& line, std::u16string_view units, const tarvel::Character& character) = 0;

private:
    void Lines(std::u16string_view text) final {
        tarvel::ForEachCharacter(text, [this](std::u16string_view units, const tarvel::Character& character) {
            line_.clear();
            Line(line_, units, character);
            WriteLine(line_);
            return true;
        });
    }
    std::string line_;
};

// "U+1F426 U+200D U+1F525": the code points, an unpaired surrogate as itself.
void AppendCodePoints(std::string& line, std::u16string_view units) {
    for (std::size_t i = 0; i < units.size();) {
        line += i == 0 ? "" : " ";
        UChar32 c = 0;
        U16_NEXT(units.data(), i, units.size(), c);
        line += tarvel::CodePointLabel(static_cast<char32_t>(c));
    }
}

// --names: the code points and the name, "U+1F6BA WOMENS SYMBOL".
class NamesLines final : public CharacterLines {
public:
    NamesLines(Output& out, const tarvel::Format&) : CharacterLines(out) {}

private:
    void Line(std::string& line, std::u16string_view units, const tarvel::Character& character) override {
        AppendCodePoints(line, units);
        line += ' ';
        line += tarvel::ListingName(units, character, NamesLanguage());
    }
};

// --info: code points, UTF-16 units, name, Unicode version, emoji version
// and RGI, separated by tabs.
class InfoLines final : public CharacterLines {
public:
    InfoLines(Output& out, const tarvel::Format&) : CharacterLines(out) {}

private:
    void Line(std::string& line, std::u16string_view units, const tarvel::Character& character) override {
        AppendCodePoints(line, units);
        line += '\t';
        for (std::size_t i = 0; i < units.size(); ++i) {
            line += tarvel::CodePointLabel(units[i]).substr(2);
            line += i + 1 < units.size() ? " " : "";
        }
        line += '\t';
        line += tarvel::ListingName(units, character, NamesLanguage());
        const tarvel::CharacterFacts facts = tarvel::FactsOf(units, character);
        line += '\t';
        line += facts.unicodeVersion.empty() ? "-" : facts.unicodeVersion;
        line += '\t';
        line += facts.emojiVersion.empty() ? "-" : facts.emojiVersion;
        line += '\t';
        line += !character.emoji ? "-" : character.rgiEmoji ? "RGI" : "non-RGI";
    }
};

// --families, --families-all: for each character, the installed families
// that draw it (FamiliesOutput.h); a blank line between inputs.
template <bool kAll>
class FamiliesLines final : public InputLines {
public:
    FamiliesLines(Output& out, const tarvel::Format&) : InputLines(out), report_(kAll) {}

private:
    void Lines(std::u16string_view text) override {
        const bool found = report_.Write(text, [this](std::string_view line) { WriteLine(line); });
        if (!found && !std::exchange(warned_, true)) {
            std::fputs("tarvel-units: fontconfig lists no installed font families\n", stderr);
        }
    }
    tarvel::cli::FamiliesReport report_;
    bool warned_ = false;
};

// What each input is read as.
enum class Input { kList, kText, kNotation };

// The options that choose the input and the output. Each writer is made once
// and lives as long as the program, so that no allocation is needed for it.
struct ModeOption {
    std::string_view option;
    std::string_view argument;                          // the name of its argument, if it takes one
    std::optional<Input> input;                         // an input option's input
    Writer& (*output)(Output&, const tarvel::Format&);  // an output option's writer
    const char* help;
};

template <class W>
Writer& Make(Output& out, const tarvel::Format& format) {
    static W writer(out, format);
    return writer;
}

constexpr ModeOption kModeOptions[] = {
    {"--text", "", Input::kText, nullptr, "read UTF-8 text instead of code point lists"},
    {"--from", "NAME", Input::kNotation, nullptr,
     "read each input in the notation NAME: a format below, read as\n"
     "its language reads it (\"\\uD83D\\uDE00\" in json, \"%F0%9F%98%80\"\n"
     "in url), or auto: mixed text, each escape of any format decoded"},
    {"--show", "", std::nullopt, Make<ShowLines>, "print the converted text itself as UTF-8"},
    {"--names", "", std::nullopt, Make<NamesLines>,
     "print one line per character: its code points and its name in\n"
     "English, \"U+1F6BA WOMENS SYMBOL\"; a blank line between inputs"},
    {"--info", "", std::nullopt, Make<InfoLines>,
     "print one line per character, its fields separated by tabs: its code\n"
     "points, its UTF-16 units, its name (as --names), the Unicode version\n"
     "of its newest code point, and for an emoji its emoji version (\"E15.1\")\n"
     "and RGI or non-RGI, else - and -; a blank line between inputs"},
    {"--format", "NAME", std::nullopt, Make<FormatLines>, "print the text in the format NAME (see below)"},
    {"--families", "", std::nullopt, Make<FamiliesLines<false>>,
     "print one line per character: its code points and the\n"
     "installed font families that draw it whole, \"(colour)\" after\n"
     "those that draw it in colour; a blank line between inputs"},
    {"--families-all", "", std::nullopt, Make<FamiliesLines<true>>,
     "print for each character every installed family with its\n"
     "verdict: whole, in pieces (N glyphs) or missing; colour or\n"
     "black and white"},
};

// The format of the default output: the program's own listing.
const tarvel::Format& DefaultFormat() { return tarvel::AllFormats().front(); }

// "units (tarvel)  #$D83D#$DEBA  Tarvel listing", one line per format: its
// names, U+1F6BA in it and the language it is for.
void WriteFormatList(Output& out, std::string_view indent) {
    std::vector<std::string> names;
    std::vector<std::string> samples;
    std::size_t width = 0;
    std::size_t sampleWidth = 0;
    for (const tarvel::Format& format : tarvel::AllFormats()) {
        std::string name(format.name);
        for (std::size_t i = 0; i < format.aliases.size(); ++i) {
            name += i == 0 ? " (" : ", ";
            name += format.aliases[i];
        }
        name += format.aliases.empty() ? "" : ")";
        width = std::max(width, name.size());
        names.push_back(std::move(name));
        samples.push_back(tarvel::RenderFormat(format, u"\U0001F6BA"));
        sampleWidth = std::max(sampleWidth, samples.back().size());
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        out.Write(indent);
        out.Write(names[i]);
        out.Write(std::string(width + 2 - names[i].size(), ' '));
        out.Write(samples[i]);
        out.Write(std::string(sampleWidth + 2 - samples[i].size(), ' '));
        out.Write(tarvel::AllFormats()[i].label);
        out.EndLine();
    }
}

void WriteHelp(Output& out) {
    out.Write(
        "Usage: tarvel-units [--text | --from NAME] [--show | --names | --info |\n"
        "                    --format NAME | --families | --families-all]\n"
        "                    [--language TAG] [INPUT...]\n"
        "Print the UTF-16 code units of each code point list (\"#$1F6BA#128683\"),\n"
        "one line per list, in the same notation: \"#$D83D#$DEBA\".\n"
        "Without operands, read one input per line from standard input.\n"
        "Any input goes with any output.\n"
        "\n");
    for (const ModeOption& mode : kModeOptions) {
        std::string head = "  " + std::string(mode.option);
        if (!mode.argument.empty()) {
            head += ' ';
            head += mode.argument;
        }
        head.resize(std::max<std::size_t>(head.size() + 2, 18), ' ');
        std::string_view help = mode.help;
        for (std::size_t nl = help.find('\n'); nl != std::string_view::npos; nl = help.find('\n')) {
            out.Write(head);
            out.Write(help.substr(0, nl + 1));
            head.assign(18, ' ');
            help.remove_prefix(nl + 1);
        }
        out.Write(head);
        out.Write(help);
        out.EndLine();
    }
    out.Write(
        "  --language TAG  name the emoji of --names and --info, single or sequences,\n"
        "                  by CLDR's names in the language TAG (de, ja, pt-BR,\n"
        "                  zh-Hant), and the rest by their Unicode names\n"
        "  --list-formats  list the formats, their aliases, U+1F6BA in each and the\n"
        "                  language each is for\n"
        "  -h, --help      display this help and exit\n"
        "  -V, --version   output version information and exit\n"
        "\n"
        "Formats, with their aliases, U+1F6BA in each and the language each is for:\n");
    WriteFormatList(out, "  ");
    out.Write(
        "\n"
        "Hexadecimal digits are upper case. A format named for a language writes\n"
        "what that language reads back as the same text, in a string literal (a CSS\n"
        "string, an HTML or XML text or attribute, a URL path). What a language has\n"
        "no way to write is written as U+FFFD, with exit status 3: an unpaired\n"
        "surrogate in --show, utf8, url, rust, swift, c and cpp; U+0000 and unpaired\n"
        "surrogates in css; in html and html-dec U+0000, the controls but tab, LF,\n"
        "FF and CR (U+0080 to U+009F included), surrogates and noncharacters; in xml\n"
        "and xml-dec U+0000, the C0 controls but tab, LF and CR, surrogates, U+FFFE\n"
        "and U+FFFF. The other formats write an unpaired surrogate as its own value.\n"
        "\n"
        "--from reads each input as the format's language reads a string literal:\n"
        "its escapes decoded, any other character as it is. JSON, JavaScript, Java\n"
        "and C# pair \\uD83D\\uDE00 into U+1F600; Python, Perl, u+, utf32 and decimal\n"
        "hold code points, so there they stay two unpaired surrogates. --from auto\n"
        "decodes \\uXXXX, \\u{...}, \\UXXXXXXXX, \\x{...}, \\N{...}, \\xHH and \\ooo (as\n"
        "UTF-8 where they form it), CSS's \\HHHHHH, &#x...; &#...; and HTML's named\n"
        "references, runs of %HH that are UTF-8, U+XXXX, #$XXXX and \\n \\t \\\" \\\\ and\n"
        "the like, pairing them, and keeps any other text, an incomplete escape too.\n"
        "An escape that the notation does not allow, one above U+10FFFF, or bytes\n"
        "that are not UTF-8 make the input invalid, reported with the byte offset.\n"
        "\n"
        "--names and --info go by character (\"U+1F1EF U+1F1F5 flag: Japan\"), as\n"
        "Unicode 17.0 splits text, and stay in English whatever the locale unless\n"
        "--language is given. A single code point is named by its Unicode 17.0 name,\n"
        "a sequence by CLDR 48's English name, else by the Unicode names of its code\n"
        "points joined with \" + \".\n"
        "--families and --families-all measure each family alone, with no fallback\n"
        "to another: a code point is whole when the family has it; an emoji\n"
        "sequence is whole when it comes out as one glyph, in pieces as several;\n"
        "any other character is whole when no glyph of it is missing. The families\n"
        "are named as in the window's font chooser and listed in its order.\n"
        "\n"
        "Exit status: 0 if all went well, 1 if an input was invalid (its result is\n"
        "not printed; later inputs still are), 2 for a usage error, 3 if U+FFFD had\n"
        "to be written for what the output cannot carry, 4 if standard input could\n"
        "not be read, or shrank while it was read, or standard output not written,\n"
        "5 if memory ran out, 6 if ICU failed (its data missing or damaged).\n");
}

constexpr char kHint[] = "Try 'tarvel-units --help' for more information.\n";

// What converting one input needs, kept from input to input so that a
// stream of lines allocates only when a line is longer than before.
struct Scratch {
    std::u16string decoded;
    tarvel::ReadText read;
    std::array<char16_t, 8192> block{};
};

// An invalid input outranks a lossy one.
int Worse(int a, int b) {
    if (a == kExitInvalidInput || b == kExitInvalidInput) {
        return kExitInvalidInput;
    }
    return a != kExitOk ? a : b;
}

int Finish(Writer& writer, const Where& where);

// ConvertOne for --from: the input read in its notation, handed on in the
// parts between its breaks.
template <class ReadCheck>
int ConvertFrom(Writer& writer, const FromNotation& from, Scratch& scratch, std::string_view input, const Where& where,
                const ReadCheck& read) {
    try {
        ReadFrom(from, input, scratch.read);
    } catch (const tarvel::EConvertError& error) {
        read();
        Report(where, "%s", VisibleText(tarvel::PresentedMessage(error.message())).c_str());
        return kExitInvalidInput;
    } catch (const tarvel::ENotationError& error) {
        read();
        Report(where, "%s", error.what());
        return kExitInvalidInput;
    }
    read();
    const std::u16string_view text = scratch.read.text;
    std::size_t start = 0;
    for (const std::size_t at : scratch.read.breaks) {
        writer.Units(text.substr(start, at - start));
        writer.Break();
        start = at;
    }
    writer.Units(text.substr(start));
    return Finish(writer, where);
}

// Converts one input and writes its result; returns the exit status it calls
// for. An invalid input writes nothing. `read()` is called once the input
// was read, before anything is reported or its result ends: a line that lost
// bytes meanwhile is then neither reported on nor written.
template <class ReadCheck>
int ConvertOne(Writer& writer, Input kind, const FromNotation& from, Scratch& scratch, std::string_view input,
               const Where& where, const ReadCheck& read) {
    if (kind == Input::kNotation) {
        return ConvertFrom(writer, from, scratch, input, where, read);
    }
    const bool ascii = tarvel::IsAscii(input);
    if (kind == Input::kText || !ascii) {
        if (const auto bad = tarvel::FromUtf8(input, scratch.decoded)) {
            read();
            Report(where, "invalid UTF-8 at byte offset %zu", *bad);
            return kExitInvalidInput;
        }
    }
    try {
        if (kind == Input::kText) {
            writer.Units(scratch.decoded);
        } else if (ascii) {
            // A plain ASCII list, the common case, is read as it is, checked
            // whole before its units are handed on as they are converted.
            // Memory then stays at the line itself.
            tarvel::Latin1CodePointListToBlocks(input, scratch.block,
                                                [&writer](std::u16string_view units) { writer.Units(units); });
        } else {
            writer.Units(tarvel::CodePointListToText(scratch.decoded));
        }
    } catch (const tarvel::EConvertError& error) {
        read();
        // The message as the window's error box shows it, but what would
        // print nothing, or act on the terminal, written as its code point.
        Report(where, "%s", VisibleText(tarvel::PresentedMessage(error.message())).c_str());
        return kExitInvalidInput;
    }
    read();
    return Finish(writer, where);
}

// Ends the result of an input; the exit status that what was written calls for.
int Finish(Writer& writer, const Where& where) {
    if (const Replaced replaced = writer.End(); replaced.all == replaced.surrogates && replaced.all > 0) {
        Report(where, "%zu unpaired surrogate%s shown as U+FFFD", replaced.all, replaced.all == 1 ? "" : "s");
        return kExitLossy;
    } else if (replaced.all > 0) {
        Report(where, "%zu character%s that the format cannot carry shown as U+FFFD", replaced.all,
               replaced.all == 1 ? "" : "s");
        return kExitLossy;
    }
    return kExitOk;
}

// The line reader's memory. The first 64 KiB are static, so that short
// lines are read with no memory at all, even where it has run out. A longer
// line's buffer comes from malloc; from 2 MiB on it is a mapping of its own,
// aligned to 2 MiB and advised to the kernel for transparent huge pages, so
// that the fresh memory of a long line is faulted in 2 MiB at a time rather
// than 4 KiB: on a 7 MB line the 4 KiB faults took a quarter of the run.
class LineBuffer {
public:
    static constexpr std::size_t kFirst = std::size_t{1} << 16;

    LineBuffer() = default;
    ~LineBuffer() { Release(data_, capacity_); }
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    char* data() const { return data_; }
    std::size_t capacity() const { return capacity_; }

    // Grows to `capacity` bytes, keeping the first `keep`; throws
    // std::bad_alloc (by way of the reserve) when memory is short.
    void Grow(std::size_t capacity, std::size_t keep) {
        if (capacity < kHugeFrom) {
            // realloc, not new: a buffer that glibc maps on its own grows by
            // remapping its pages (mremap) instead of copying them.
            const bool first = data_ == first_.data();
            char* grown = static_cast<char*>(std::realloc(first ? nullptr : data_, capacity));
            if (grown == nullptr) {
                MemoryReserve::OutOfMemory();
            }
            if (first) {
                std::memcpy(grown, first_.data(), keep);
            }
            data_ = grown;
            capacity_ = capacity;
            return;
        }
        static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        capacity = (capacity + page - 1) / page * page;
        char* mapped = MapAligned(capacity);
        if (capacity_ >= kHugeFrom) {
            // The old mapping's pages move to the front of the new one, huge
            // pages whole, as both are aligned alike.
            if (::mremap(data_, capacity_, capacity_, MREMAP_MAYMOVE | MREMAP_FIXED, mapped) == MAP_FAILED) {
                ::munmap(mapped, capacity);
                MemoryReserve::OutOfMemory();
            }
        } else {
            std::memcpy(mapped, data_, keep);
            Release(data_, capacity_);
        }
        // The part after the last 2 MiB boundary takes small pages. It is
        // there when the end of a file set the size, so it will be filled:
        // one call faults it in, instead of a fault a page.
        if (const std::size_t from = std::max(capacity / kHugePage * kHugePage, capacity_); from < capacity) {
            ::madvise(mapped + from, capacity - from, MADV_POPULATE_WRITE);  // advice too: no check
        }
        data_ = mapped;
        capacity_ = capacity;
    }

private:
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    static constexpr std::size_t kHugeFrom = kHugePage;

    // `bytes` (whole pages) of fresh memory at a kHugePage
    // boundary: a mapping of kHugePage more, its ends cut off.
    static char* MapAligned(std::size_t bytes) {
        void* mapped = ::mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            MemoryReserve::OutOfMemory();
        }
        char* const raw = static_cast<char*>(mapped);
        const std::size_t lead = (kHugePage - reinterpret_cast<std::uintptr_t>(raw) % kHugePage) % kHugePage;
        char* const aligned = raw + lead;
        if (lead > 0) {
            ::munmap(raw, lead);
        }
        ::munmap(aligned + bytes, kHugePage - lead);
        // Only advice: without huge pages the buffer works all the same.
        ::madvise(aligned, bytes, MADV_HUGEPAGE);
        return aligned;
    }

    static void Release(char* data, std::size_t capacity) {
        if (data == first_.data()) {
            return;
        }
        if (capacity >= kHugeFrom) {
            ::munmap(data, capacity);
        } else {
            std::free(data);
        }
    }

    // One line reader is made, so one first buffer serves.
    static inline std::array<char, kFirst> first_{};
    char* data_ = first_.data();
    std::size_t capacity_ = kFirst;
};

// Standard input, line by line, whatever it is: a file, a pipe or a
// terminal. One buffer grows to the longest line (and then to at most twice
// that); each line is handed out as soon as it is complete.
//
// A regular file that shrinks while it is read ends the run with status 4,
// after the lines it still had: a line that lost bytes is not written, nor
// a last line that the cut left without its line break. Of a line too long
// to be held in the output buffer, the part written before it lost bytes
// stays without its line break.
class LineReader final : public LineCheck {
public:
    explicit LineReader(Output& out) : out_(out) { out_.SetLineCheck(this); }
    ~LineReader() { out_.SetLineCheck(nullptr); }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line, without its line break and a CR before it; nothing at
    // the end. Throws StreamError when standard input can't be read.
    std::optional<std::string_view> Next() {
        if (!started_) {
            started_ = true;
            struct stat status {};
            if (::fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode)) {
                sizeAtStart_ = status.st_size;
            }
            mapped_.Open(kMapFrom);
        }
        fromMapping_ = false;
        if (mapped_.open()) {
            if (const auto line = NextMapped()) {
                return line;
            }
        }
        for (;;) {
            char* const buffer = buffer_.data();
            const std::size_t unscanned = filled_ - begin_ - scanned_;
            if (const void* nl = unscanned > 0 ? std::memchr(buffer + begin_ + scanned_, '\n', unscanned) : nullptr) {
                const auto at = static_cast<std::size_t>(static_cast<const char*>(nl) - buffer);
                return Take(at, at + 1);
            }
            scanned_ = filled_ - begin_;
            if (ended_) {
                return scanned_ > 0 ? std::optional(Take(filled_, filled_)) : std::nullopt;
            }
            MakeRoom();
            // Answer what came so far before waiting for more input.
            out_.Flush();
            // read(2), not fread: it returns what a terminal or pipe has now,
            // so each line is answered as soon as it is complete.
            const ssize_t got = ::read(STDIN_FILENO, buffer_.data() + filled_, buffer_.capacity() - filled_);
            if (got < 0 && errno != EINTR) {
                throw StreamError{"standard input", errno, kExitIoError};
            }
            if (got == 0 && ShrankBeforeEnd()) {
                throw StreamError{kShrank, 0, kExitIoError};  // what was read before is written
            }
            ended_ = got == 0;
            filled_ += got > 0 ? static_cast<std::size_t>(got) : 0;
        }
    }

    // Returns when the line just converted (`line`, the last handed out)
    // was read whole; else drops its result, writes the lines before it and
    // throws StreamError.
    void CheckLine(std::string_view line) {
        // A lost byte reads as zero from then on, so a short line with no
        // zero in it now was read whole; one with a zero is asked about, as
        // is a long line, for which asking costs less than the search.
        constexpr std::size_t kSearchUpTo = std::size_t{16} << 10;
        if (fromMapping_ &&
            (MappedInput::truncated() || line.size() > kSearchUpTo ||
             std::memchr(line.data(), 0, line.size()) != nullptr) &&
            !mapped_.Whole(lineEnd_)) {
            out_.FlushCompleteLines();
            throw StreamError{kShrank, 0, kExitIoError};
        }
    }
    bool LineStillWhole() override { return !fromMapping_ || mapped_.Whole(lineEnd_); }

private:
    // A regular file with this much left is mapped, not read; the pages of
    // the lines handed out go back every kReleaseEvery bytes.
    static constexpr std::size_t kMapFrom = std::size_t{2} << 20;
    static constexpr std::size_t kReleaseEvery = std::size_t{16} << 20;

    // The next line of the mapping. At its end, a last line without a line
    // break moves to the buffer, to be completed by what is read after it
    // (a file may grow), and the mapping goes: nothing then.
    std::optional<std::string_view> NextMapped() {
        if (MappedInput::truncated()) {
            // What was converted is written; the line the file lost is not
            // to be taken for the file's end.
            out_.Flush();
            throw StreamError{kShrank, 0, kExitIoError};
        }
        const std::string_view rest = mapped_.bytes().substr(mappedAt_);
        if (const void* nl = std::memchr(rest.data(), '\n', rest.size())) {
            const auto length = static_cast<std::size_t>(static_cast<const char*>(nl) - rest.data());
            if (mappedAt_ >= released_ + kReleaseEvery) {
                released_ = mappedAt_;
                mapped_.Release(released_);  // the lines before this one are done with
            }
            fromMapping_ = true;
            lineEnd_ = mappedAt_ + length;
            mappedAt_ += length + 1;
            return WithoutCr(rest.substr(0, length));
        }
        // The rest of the last page reads as zeros once the file is cut
        // inside it, with no signal: the rest is the file's only if the file
        // still reaches the mapping's end.
        if (!mapped_.Whole(mapped_.bytes().size())) {
            out_.Flush();
            throw StreamError{kShrank, 0, kExitIoError};
        }
        if (rest.size() > buffer_.capacity()) {
            buffer_.Grow(rest.size(), 0);
        }
        std::memcpy(buffer_.data(), rest.data(), rest.size());
        filled_ = scanned_ = rest.size();
        mapped_.Close();
        return std::nullopt;
    }

    // At the end of a regular file: true when the file ended before its
    // size at start, or is now smaller than that. (A file that says it is
    // empty, as those in /proc do, never is.)
    bool ShrankBeforeEnd() const {
        if (sizeAtStart_ <= 0) {
            return false;
        }
        const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
        struct stat status {};
        return (at >= 0 && at < sizeAtStart_) || (::fstat(STDIN_FILENO, &status) == 0 && status.st_size < sizeAtStart_);
    }

    static std::string_view WithoutCr(std::string_view line) {
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        return line;
    }

    std::string_view Take(std::size_t end, std::size_t next) {
        const std::string_view line(buffer_.data() + begin_, end - begin_);
        begin_ = next;
        scanned_ = 0;
        return WithoutCr(line);
    }

    // Keeps only the unfinished line, at the front, with room after it.
    void MakeRoom() {
        if (begin_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + begin_, scanned_);
            filled_ = scanned_;
            begin_ = 0;
        }
        if (filled_ == buffer_.capacity()) {
            // Doubles, by 64 KiB at least (a file in /proc says it is
            // empty), and no further than the rest of a regular file.
            constexpr std::size_t kLeast = std::size_t{1} << 16;
            buffer_.Grow(filled_ + std::clamp(RestOfFile() + 1, kLeast, std::max(filled_, kLeast)), filled_);
        }
    }

    // With a regular file on standard input, the bytes after the read
    // position, which no line can outgrow (unless the file grows): the
    // buffer is kept to them, so that no page past the line is touched.
    // Anything else: no bound.
    static std::size_t RestOfFile() {
        constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max() / 4;
        struct stat status {};
        if (::fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) {
            return kUnbounded;
        }
        const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
        return at >= 0 && at <= status.st_size ? static_cast<std::size_t>(status.st_size - at) : kUnbounded;
    }

    Output& out_;
    bool started_ = false;
    off_t sizeAtStart_ = -1;  // the size of a regular file on standard input
    MappedInput mapped_;
    std::size_t mappedAt_ = 0;  // start of the mapped bytes not yet handed out
    std::size_t released_ = 0;  // mapped bytes given back
    bool fromMapping_ = false;  // the line handed out last is in the mapping,
    std::size_t lineEnd_ = 0;   // and ends there, before its line break
    LineBuffer buffer_;
    std::size_t begin_ = 0;    // start of the line not yet handed out
    std::size_t scanned_ = 0;  // bytes from begin_ known to hold no line break
    std::size_t filled_ = 0;   // end of what was read
    bool ended_ = false;
};

int ConvertStdin(Output& out, Writer& writer, Input kind, const FromNotation& from, Scratch& scratch) {
    LineReader reader(out);
    int status = kExitOk;
    std::size_t number = 0;
    while (const auto line = reader.Next()) {
        status = Worse(status, ConvertOne(writer, kind, from, scratch, *line, {"line", ++number},
                                          [&reader, line] { reader.CheckLine(*line); }));
    }
    return status;
}

// A usage error: the message, the hint, and status 2.
[[gnu::format(printf, 1, 2)]] int UsageError(const char* format, ...) {
    std::fputs("tarvel-units: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n%s", kHint);
    return kExitUsage;
}

// The argument of the option `arg` (called `name`): after its "=", or the
// next word, which `i` then steps over; nothing when there is none.
std::optional<std::string_view> OptionValue(std::string_view arg, std::string_view name, int& i, int argc,
                                            char** argv) {
    if (name.size() < arg.size()) {
        return arg.substr(name.size() + 1);
    }
    if (i + 1 < argc) {
        return argv[++i];
    }
    return std::nullopt;
}

int Run(Output& out, int argc, char** argv) {
    Input input = Input::kList;
    FromNotation from;
    bool fromGiven = false;
    const ModeOption* output = nullptr;
    const tarvel::Format* format = &DefaultFormat();
    // The operands are gathered at the front of argv, which needs no memory:
    // the lists before one that memory does not suffice for are converted
    // all the same.
    char** const operands = argv + 1;
    std::size_t operandCount = 0;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Lists may start with "-" ("-1#-$2A"), so only "--" words are options,
        // and "-h" and "-V", which no list can start with.
        if (optionsEnded || (!arg.starts_with("--") && arg != "-h" && arg != "-V")) {
            operands[operandCount++] = argv[i];
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            WriteHelp(out);
            return kExitOk;
        }
        if (arg == "--version" || arg == "-V") {
            out.Write("tarvel-units " TARVEL_VERSION);
            out.EndLine();
            return kExitOk;
        }
        if (arg == "--list-formats") {
            WriteFormatList(out, "");
            return kExitOk;
        }
        const std::string_view name = arg.substr(0, arg.find('='));
        if (name == "--language") {
            const auto tag = OptionValue(arg, name, i, argc, argv);
            if (!tag) {
                return UsageError("option '%s' requires a language tag, such as de, ja or zh-Hant", argv[i]);
            }
            if (!tarvel::IsNamesLanguage(*tag)) {
                return UsageError("unknown language '%s': CLDR has no names for it", VisibleText(*tag).c_str());
            }
            NamesLanguage() = std::string(*tag);
            continue;
        }
        const auto* mode = std::ranges::find(kModeOptions, name, &ModeOption::option);
        if (mode == std::end(kModeOptions) || (mode->argument.empty() && name.size() < arg.size())) {
            return UsageError("unrecognized option '%s'", VisibleText(arg).c_str());
        }
        if (mode->input) {
            if ((input == Input::kText && *mode->input == Input::kNotation) ||
                (fromGiven && *mode->input == Input::kText)) {
                return UsageError("--text and --from cannot be combined");
            }
            input = *mode->input;
            if (input == Input::kNotation) {
                const auto value = OptionValue(arg, name, i, argc, argv);
                if (!value) {
                    return UsageError("option '%s' requires a notation name: auto, %s", argv[i], FormatNames().c_str());
                }
                const auto found = FindFromNotation(*value);
                if (!found) {
                    return UsageError("unknown notation '%s'; the notations are: auto, %s", VisibleText(*value).c_str(),
                                      FormatNames().c_str());
                }
                from = *found;
                // The code point list is the default input, read the same.
                input = from.IsListing() ? Input::kList : Input::kNotation;
                fromGiven = true;
            }
            continue;
        }
        if (output != nullptr) {
            return UsageError(output == mode ? "%s may be given only once" : "%s and %s cannot be combined",
                              output->option.data(), mode->option.data());
        }
        output = mode;
        if (!mode->argument.empty()) {
            const auto value = OptionValue(arg, name, i, argc, argv);
            if (!value) {
                return UsageError("option '%s' requires a format name: %s", argv[i], FormatNames().c_str());
            }
            format = tarvel::FindFormat(*value);
            if (format == nullptr) {
                return UsageError("unknown format '%s'; the formats are: %s", VisibleText(*value).c_str(),
                                  FormatNames().c_str());
            }
        }
    }
    // --names and --info need memory from their first input on, and some of
    // it (the C library's for per-thread state) ends the program hard when
    // it is missing: without even the reserve they end at once, having
    // converted nothing.
    if (output != nullptr &&
        (output->output == &Make<NamesLines> || output->output == &Make<InfoLines>)&&!MemoryReserve::held()) {
        MemoryReserve::OutOfMemory();
    }
    Writer& writer = output != nullptr ? output->output(out, *format) : Make<FormatLines>(out, *format);
    static Scratch scratch;  // static: its block needs no stack or heap
    if (operandCount == 0) {
        return ConvertStdin(out, writer, input, from, scratch);
    }
    int status = kExitOk;
    for (std::size_t i = 0; i < operandCount; ++i) {
        status = Worse(status, ConvertOne(writer, input, from, scratch, operands[i], {"argument", i + 1}, [] {}));
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe ends the program quietly, as in any pipeline, even when
    // the caller ignored SIGPIPE.
    std::signal(SIGPIPE, SIG_DFL);
    UErrorCode icuStatus = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, IcuAlloc, IcuRealloc, IcuFree, &icuStatus);  // fails only for null functions
    Output& out = StandardOutput();
    MemoryReserve::Take();
    std::set_new_handler(MemoryReserve::OutOfMemory);
    try {
        int status = kExitOk;
        try {
            status = Run(out, argc, argv);
            out.Flush();
        } catch (const std::bad_alloc&) {
            // What was converted before is written all the same.
            status = ReportOutOfMemory();
        } catch (const tarvel::IcuError& error) {
            // ICU failing on its own part (its data missing or damaged):
            // nothing more can be converted, but what was is written.
            std::fprintf(stderr, "tarvel-units: ICU failed (%s); its data may be missing or damaged\n",
                         error.errorName());
            status = kExitIcuFailure;
            out.FlushCompleteLines();
        }
        return status;
    } catch (const StreamError& error) {
        return ReportStreamError(error);
    }
}
