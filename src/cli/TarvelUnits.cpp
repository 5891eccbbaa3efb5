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

#include <unicode/utf16.h>

#include "FamiliesOutput.h"
#include "MappedInput.h"
#include "TarvelVersion.h"
#include "tarvel/CharNames.h"
#include "tarvel/Characters.h"
#include "tarvel/CodePointList.h"
#include "tarvel/Error.h"
#include "tarvel/Formats.h"
#include "tarvel/Messages.h"
#include "tarvel/Utf8.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitInvalidInput = 1;
constexpr int kExitUsage = 2;
constexpr int kExitLossy = 3;
constexpr int kExitIoError = 4;
constexpr int kExitOutOfMemory = 5;
constexpr int kExitClosedPipe = 128 + SIGPIPE;  // as a shell reports death by SIGPIPE

// Standard input or output failed: the program ends, by way of main, which
// says so (unless the reader of the output is gone) and exits with `status`.
struct StreamError {
    const char* what;  // "write error", "standard input"; nullptr: nothing to say
    int error;         // errno; 0 when `what` says it all
    int status;
};

// Memory set aside at start, so that the out-of-memory path itself (the
// exception that carries it up to main) has memory to work with.
class MemoryReserve {
public:
    // False when not even the reserve could be had.
    static bool Take() {
        // Room for the exception and the messages; small, so that the
        // program needs little more to start, and below malloc's mmap
        // threshold, so that freeing it leaves the pages to the heap.
        reserve_ = std::malloc(std::size_t{8} << 10);
        return reserve_ != nullptr;
    }
    [[noreturn]] static void OutOfMemory() {
        std::free(std::exchange(reserve_, nullptr));
        throw std::bad_alloc();
    }

private:
    static inline void* reserve_ = nullptr;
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
            Flush();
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
        WriteOut(complete_);
        used_ = 0;
    }

private:
    void WriteOut(std::size_t bytes) {
        std::size_t done = 0;
        while (done < bytes) {
            const ssize_t n = ::write(STDOUT_FILENO, buffer_.data() + done, bytes - done);
            if (n >= 0) {
                done += static_cast<std::size_t>(n);
            } else if (errno == EPIPE) {
                throw StreamError{nullptr, EPIPE, kExitClosedPipe};  // the reader is gone: end quietly
            } else if (errno != EINTR) {
                throw StreamError{"write error", errno, kExitIoError};
            }
        }
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(done),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(used_), buffer_.begin());
        used_ -= done;
        complete_ = complete_ > done ? complete_ - done : 0;
    }

    std::array<char, kSize> buffer_{};
    std::size_t used_ = 0;
    std::size_t complete_ = 0;  // bytes of buffer_ up to the end of the last line
    bool lineBuffered_;
};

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

// Writes the results of one output option, input by input: any number of
// Units pieces (a pair may be split between two), then End.
class Writer {
public:
    virtual ~Writer() = default;
    virtual void Units(std::u16string_view units) = 0;
    // Ends the input's result; returns how many unpaired surrogates had to be
    // written as U+FFFD.
    virtual std::size_t End() = 0;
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
    std::size_t End() override {
        out_.Commit(writer_.Finish(out_.Reserve(writer_.MaxBytes(0))));
        out_.EndLine();
        return writer_.replaced() - std::exchange(reported_, writer_.replaced());
    }

private:
    Output& out_;
    tarvel::FormatWriter writer_;
    std::size_t reported_ = 0;
};

// Collects an input's text, for the outputs that need it whole.
class WholeText : public Writer {
public:
    void Units(std::u16string_view units) override { text_ += units; }
    std::size_t End() final {
        const std::size_t replaced = Write(text_);
        text_.clear();
        return replaced;
    }

protected:
    virtual std::size_t Write(std::u16string_view text) = 0;

private:
    std::u16string text_;
};

// --show: the text itself as UTF-8.
class ShowLines final : public WholeText {
public:
    ShowLines(Output& out, const tarvel::Format&) : out_(out) {}

private:
    std::size_t Write(std::u16string_view text) override {
        std::size_t replaced = 0;
        const std::string bytes = tarvel::ToUtf8(text, &replaced);
        out_.Write(bytes);
        out_.EndLine();
        return replaced;
    }
    Output& out_;
};

// --names: a line per character, its code points and its English name; a
// blank line between inputs.
class NamesLines final : public WholeText {
public:
    NamesLines(Output& out, const tarvel::Format&) : out_(out) {}

private:
    std::size_t Write(std::u16string_view text) override {
        if (std::exchange(named_, true)) {
            out_.EndLine();
        }
        tarvel::ForEachCharacter(text, [this](std::u16string_view units, const tarvel::Character& character) {
            std::string line;
            for (std::size_t i = 0; i < units.size();) {
                UChar32 c = 0;
                U16_NEXT(units.data(), i, units.size(), c);  // an unpaired surrogate stands for itself
                line += tarvel::CodePointLabel(static_cast<char32_t>(c));
                line += ' ';
                if (character.codePoints == 1) {
                    line += tarvel::CharName(static_cast<char32_t>(c));
                }
            }
            if (character.codePoints > 1) {
                line += tarvel::CharacterName(units, "en");
            }
            out_.Write(line);
            out_.EndLine();
            return true;
        });
        return 0;
    }
    Output& out_;
    bool named_ = false;
};

// --families, --families-all: for each character, the installed families
// that draw it (FamiliesOutput.h); a blank line between inputs.
template <bool kAll>
class FamiliesLines final : public WholeText {
public:
    FamiliesLines(Output& out, const tarvel::Format&) : out_(out), report_(kAll) {}

private:
    std::size_t Write(std::u16string_view text) override {
        if (std::exchange(written_, true)) {
            out_.EndLine();
        }
        const bool found = report_.Write(text, [this](std::string_view line) {
            out_.Write(line);
            out_.EndLine();
        });
        if (!found && !std::exchange(warned_, true)) {
            std::fputs("tarvel-units: fontconfig lists no installed font families\n", stderr);
        }
        return 0;
    }
    Output& out_;
    tarvel::cli::FamiliesReport report_;
    bool written_ = false;
    bool warned_ = false;
};

// What each input is read as.
enum class Input { kList, kText };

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
    {"--show", "", std::nullopt, Make<ShowLines>, "print the converted text itself as UTF-8"},
    {"--names", "", std::nullopt, Make<NamesLines>,
     "print one line per character: its code points and its name in\n"
     "English, \"U+1F6BA WOMENS SYMBOL\"; a blank line between inputs"},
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

// "js (json, java, csharp)    \uD83D\uDEBA", one line per format.
void WriteFormatList(Output& out, std::string_view indent) {
    std::vector<std::string> names;
    std::size_t width = 0;
    for (const tarvel::Format& format : tarvel::AllFormats()) {
        std::string name(format.name);
        for (std::size_t i = 0; i < format.aliases.size(); ++i) {
            name += i == 0 ? " (" : ", ";
            name += format.aliases[i];
        }
        name += format.aliases.empty() ? "" : ")";
        width = std::max(width, name.size());
        names.push_back(std::move(name));
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        out.Write(indent);
        out.Write(names[i]);
        out.Write(std::string(width + 2 - names[i].size(), ' '));
        out.Write(tarvel::RenderFormat(tarvel::AllFormats()[i], u"\U0001F6BA"));
        out.EndLine();
    }
}

// "units, tarvel, utf16, ...": every name a format goes by.
std::string FormatNames() {
    std::string names;
    for (const tarvel::Format& format : tarvel::AllFormats()) {
        names += names.empty() ? "" : ", ";
        names += format.name;
        for (const std::string_view alias : format.aliases) {
            names += ", ";
            names += alias;
        }
    }
    return names;
}

void WriteHelp(Output& out) {
    out.Write(
        "Usage: tarvel-units [--text] [--show | --names | --format NAME | --families\n"
        "                    | --families-all] [INPUT...]\n"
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
        "  --list-formats  list the formats, their aliases and U+1F6BA in each\n"
        "  -h, --help      display this help and exit\n"
        "  -V, --version   output version information and exit\n"
        "\n"
        "Formats, with their aliases, and U+1F6BA in each:\n");
    WriteFormatList(out, "  ");
    out.Write(
        "\n"
        "Hexadecimal digits are upper case. An unpaired surrogate is written as its\n"
        "own value, except by --show, utf8 and url, which write U+FFFD instead.\n"
        "--names goes by character (\"U+1F1EF U+1F1F5 flag: Japan\"), and stays in\n"
        "English whatever the locale.\n"
        "--families and --families-all measure each family alone, with no fallback\n"
        "to another: a code point is whole when the family has it; an emoji\n"
        "sequence is whole when it comes out as one glyph, in pieces as several;\n"
        "any other character is whole when no glyph of it is missing. The families\n"
        "are named as in the window's font chooser and listed in its order.\n"
        "\n"
        "Exit status: 0 if all went well, 1 if an input was invalid (its result is\n"
        "not printed; later inputs still are), 2 for a usage error, 3 if U+FFFD had\n"
        "to be written for an unpaired surrogate, 4 if standard input could not be\n"
        "read or standard output not written, 5 if memory ran out.\n");
}

constexpr char kHint[] = "Try 'tarvel-units --help' for more information.\n";

// What converting one input needs, kept from input to input so that a
// stream of lines allocates only when a line is longer than before.
struct Scratch {
    std::u16string decoded;
    std::array<char16_t, 8192> block{};
};

// An invalid input outranks a lossy one.
int Worse(int a, int b) {
    if (a == kExitInvalidInput || b == kExitInvalidInput) {
        return kExitInvalidInput;
    }
    return a != kExitOk ? a : b;
}

// Converts one input and writes its result; returns the exit status it calls
// for. An invalid input writes nothing.
int ConvertOne(Writer& writer, Input kind, Scratch& scratch, std::string_view input, const Where& where) {
    const bool ascii = tarvel::IsAscii(input);
    if (kind == Input::kText || !ascii) {
        if (const auto bad = tarvel::FromUtf8(input, scratch.decoded)) {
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
        // The message as the window's error box shows it.
        Report(where, "%s", tarvel::ToUtf8(tarvel::PresentedMessage(error.message())).c_str());
        return kExitInvalidInput;
    }
    if (const std::size_t replaced = writer.End(); replaced > 0) {
        Report(where, "%zu unpaired surrogate%s shown as U+FFFD", replaced, replaced == 1 ? "" : "s");
        return kExitLossy;
    }
    return kExitOk;
}

// The line reader's memory. A short line's buffer comes from malloc; from
// 2 MiB on it is a mapping of its own, aligned to 2 MiB and advised to the
// kernel for transparent huge pages, so that the fresh memory of a long line
// is faulted in 2 MiB at a time rather than 4 KiB: on a 7 MB line the 4 KiB
// faults took a quarter of the run.
class LineBuffer {
public:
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
            char* grown = static_cast<char*>(std::realloc(data_, capacity));
            if (grown == nullptr) {
                MemoryReserve::OutOfMemory();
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
            std::free(data_);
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
        if (capacity >= kHugeFrom) {
            ::munmap(data, capacity);
        } else {
            std::free(data);
        }
    }

    char* data_ = nullptr;
    std::size_t capacity_ = 0;
};

// Standard input, line by line, whatever it is: a file, a pipe or a
// terminal. One buffer grows to the longest line (and then to at most twice
// that); each line is handed out as soon as it is complete.
class LineReader {
public:
    explicit LineReader(Output& out) : out_(out) {}

    // The next line, without its line break and a CR before it; nothing at
    // the end. Throws StreamError when standard input can't be read.
    std::optional<std::string_view> Next() {
        if (!mapTried_) {
            mapTried_ = true;
            mapped_ = MappedInput::Open(kMapFrom);
        }
        if (mapped_ != nullptr) {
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
            ended_ = got == 0;
            filled_ += got > 0 ? static_cast<std::size_t>(got) : 0;
        }
    }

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
            throw StreamError{"standard input: the file shrank while it was read", 0, kExitIoError};
        }
        const std::string_view rest = mapped_->bytes().substr(mappedAt_);
        if (const void* nl = std::memchr(rest.data(), '\n', rest.size())) {
            const auto length = static_cast<std::size_t>(static_cast<const char*>(nl) - rest.data());
            if (mappedAt_ >= released_ + kReleaseEvery) {
                released_ = mappedAt_;
                mapped_->Release(released_);  // the lines before this one are done with
            }
            mappedAt_ += length + 1;
            return WithoutCr(rest.substr(0, length));
        }
        if (MappedInput::truncated()) {
            return NextMapped();  // lost while it was searched
        }
        buffer_.Grow(std::max(rest.size(), std::size_t{1} << 16), 0);
        std::memcpy(buffer_.data(), rest.data(), rest.size());
        filled_ = scanned_ = rest.size();
        mapped_.reset();
        return std::nullopt;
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
    bool mapTried_ = false;
    std::unique_ptr<MappedInput> mapped_;
    std::size_t mappedAt_ = 0;  // start of the mapped bytes not yet handed out
    std::size_t released_ = 0;  // mapped bytes given back
    LineBuffer buffer_;
    std::size_t begin_ = 0;    // start of the line not yet handed out
    std::size_t scanned_ = 0;  // bytes from begin_ known to hold no line break
    std::size_t filled_ = 0;   // end of what was read
    bool ended_ = false;
};

int ConvertStdin(Output& out, Writer& writer, Input kind, Scratch& scratch) {
    LineReader reader(out);
    int status = kExitOk;
    std::size_t number = 0;
    while (const auto line = reader.Next()) {
        status = Worse(status, ConvertOne(writer, kind, scratch, *line, {"line", ++number}));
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

int Run(Output& out, int argc, char** argv) {
    Input input = Input::kList;
    const ModeOption* output = nullptr;
    const tarvel::Format* format = &DefaultFormat();
    std::vector<std::string_view> operands;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Lists may start with "-" ("-1#-$2A"), so only "--" words are options,
        // and "-h" and "-V", which no list can start with.
        if (optionsEnded || (!arg.starts_with("--") && arg != "-h" && arg != "-V")) {
            operands.push_back(arg);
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
        const auto* mode = std::ranges::find(kModeOptions, name, &ModeOption::option);
        if (mode == std::end(kModeOptions) || (mode->argument.empty() && name.size() < arg.size())) {
            return UsageError("unrecognized option '%s'", argv[i]);
        }
        if (mode->input) {
            input = *mode->input;
            continue;
        }
        if (output != nullptr) {
            return UsageError(output == mode ? "%s may be given only once" : "%s and %s cannot be combined",
                              output->option.data(), mode->option.data());
        }
        output = mode;
        if (!mode->argument.empty()) {
            std::string_view value;
            if (name.size() < arg.size()) {
                value = arg.substr(name.size() + 1);
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                return UsageError("option '%s' requires a format name: %s", argv[i], FormatNames().c_str());
            }
            format = tarvel::FindFormat(value);
            if (format == nullptr) {
                return UsageError("unknown format '%.*s'; the formats are: %s", static_cast<int>(value.size()),
                                  value.data(), FormatNames().c_str());
            }
        }
    }
    Writer& writer = output != nullptr ? output->output(out, *format) : Make<FormatLines>(out, *format);
    static Scratch scratch;  // static: its block needs no stack or heap
    if (operands.empty()) {
        return ConvertStdin(out, writer, input, scratch);
    }
    int status = kExitOk;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        status = Worse(status, ConvertOne(writer, input, scratch, operands[i], {"argument", i + 1}));
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe ends the program quietly, as in any pipeline, even when
    // the caller ignored SIGPIPE.
    std::signal(SIGPIPE, SIG_DFL);
    static Output out;
    constexpr char kOutOfMemory[] = "tarvel-units: out of memory\n";
    if (!MemoryReserve::Take()) {
        std::fputs(kOutOfMemory, stderr);
        return kExitOutOfMemory;
    }
    std::set_new_handler(MemoryReserve::OutOfMemory);
    try {
        int status = kExitOk;
        try {
            status = Run(out, argc, argv);
            out.Flush();
        } catch (const std::bad_alloc&) {
            // What was converted before is written all the same.
            std::fputs(kOutOfMemory, stderr);
            status = kExitOutOfMemory;
            out.FlushCompleteLines();
        } catch (const tarvel::Error& error) {
            // ICU failing on its own part (its data missing): nothing more
            // can be converted, but what was is written.
            std::fprintf(stderr, "tarvel-units: %s\n", error.what());
            status = kExitOutOfMemory;
            out.FlushCompleteLines();
        }
        return status;
    } catch (const StreamError& error) {
        if (error.what != nullptr && error.error != 0) {
            std::fprintf(stderr, "tarvel-units: %s: %s\n", error.what, std::strerror(error.error));
        } else if (error.what != nullptr) {
            std::fprintf(stderr, "tarvel-units: %s\n", error.what);
        }
        return error.status;
    }
}
