// tarvel-units: the window's conversion for scripts and terminals.
//
//   tarvel-units [--show | --names] [LIST...]   code point lists to UTF-16 unit listings
//   tarvel-units --text [TEXT...]               UTF-8 text to its UTF-16 unit listing
//
// Without operands it reads one input per line from standard input and
// writes one result per line, so memory stays bounded by the longest line.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/utf16.h>

#include "TarvelVersion.h"
#include "tarvel/CharNames.h"
#include "tarvel/CodePointList.h"
#include "tarvel/Messages.h"
#include "tarvel/Utf8.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitInvalidInput = 1;
constexpr int kExitUsage = 2;
constexpr int kExitLossyShow = 3;
constexpr int kExitIoError = 4;
constexpr int kExitOutOfMemory = 5;

enum class Mode { kListing, kShow, kNames, kText };

constexpr char kUsage[] =
    "Usage: tarvel-units [--show | --names] [LIST...]\n"
    "  or:  tarvel-units --text [TEXT...]\n"
    "Print the UTF-16 code units of each code point LIST (\"#$1F6BA#128683\"),\n"
    "one line per LIST, in the same notation: \"#$D83D#$DEBA\".\n"
    "Without operands, read one input per line from standard input.\n"
    "\n"
    "  --show      print the converted text itself as UTF-8 instead\n"
    "  --names     print one line per code point of the converted text,\n"
    "              \"U+1F6BA WOMENS SYMBOL\", with a blank line between inputs\n"
    "  --text      read UTF-8 text and list its UTF-16 code units\n"
    "  -h, --help     display this help and exit\n"
    "  -V, --version  output version information and exit\n"
    "\n"
    "Exit status: 0 if all went well, 1 if an input was invalid (its result is\n"
    "not printed; later inputs still are), 2 for a usage error, 3 if --show had\n"
    "to print U+FFFD for an unpaired surrogate, 4 if standard input could not\n"
    "be read or standard output not written, 5 if memory ran out.\n";

constexpr char kHint[] = "Try 'tarvel-units --help' for more information.\n";

// Standard output through one fixed buffer and write(2). A write error ends
// the program at once: nothing later could reach the reader either.
class Output {
public:
    // On a terminal every line is written as it ends.
    Output() : lineBuffered_(isatty(STDOUT_FILENO) != 0) {}

    // Room for `bytes` (at most kSize) contiguous bytes; the returned start is
    // handed back to Commit with the end of what was written there.
    char* Reserve(std::size_t bytes) {
        if (kSize - used_ < bytes) {
            Flush();
        }
        return buffer_.get() + used_;
    }
    void Commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }

    void Write(std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t n = std::min(bytes.size(), kSize);
            char* at = Reserve(n);
            Commit(std::copy_n(bytes.data(), n, at));
            bytes.remove_prefix(n);
        }
    }

    void EndLine() {
        Write("\n");
        if (lineBuffered_) {
            Flush();
        }
    }

    void Flush() {
        const char* at = buffer_.get();
        while (used_ > 0) {
            const ssize_t n = ::write(STDOUT_FILENO, at, used_);
            if (n >= 0) {
                at += n;
                used_ -= static_cast<std::size_t>(n);
            } else if (errno == EPIPE) {
                // The reader is gone: end quietly, as a SIGPIPE would.
                std::_Exit(128 + SIGPIPE);
            } else if (errno != EINTR) {
                std::fprintf(stderr, "tarvel-units: write error: %s\n", std::strerror(errno));
                std::_Exit(kExitIoError);
            }
        }
    }

    static constexpr std::size_t kSize = std::size_t{1} << 16;

private:
    std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kSize);
    std::size_t used_ = 0;
    bool lineBuffered_;
};

// The listing of `text`, written straight into the output buffer block by block.
void WriteListing(Output& out, std::u16string_view text) {
    constexpr std::size_t kBlock = Output::kSize / tarvel::kListedUnitSize;
    for (std::size_t at = 0; at < text.size(); at += kBlock) {
        const std::u16string_view block = text.substr(at, kBlock);
        out.Commit(tarvel::WriteCodeUnitList(block, out.Reserve(block.size() * tarvel::kListedUnitSize)));
    }
}

// What converting one input needs, kept from input to input so that a
// stream of lines allocates only when a line is longer than before.
struct Scratch {
    std::u16string decoded;
    std::u16string text;
    std::array<char16_t, 8192> block{};
    bool named = false;  // --names has printed an input: the next needs a blank line
};

bool IsAscii(std::string_view bytes) {
    // No early exit: an OR over all bytes vectorises, and lines are mostly ASCII.
    unsigned char any = 0;
    for (const char c : bytes) {
        any |= static_cast<unsigned char>(c);
    }
    return any < 0x80;
}

// Names an input in diagnostics: "argument 2", "line 7".
struct Where {
    const char* kind;
    std::size_t number;

    std::string Name() const {
        std::string name = kind;
        name += ' ';
        name += std::to_string(number);
        return name;
    }
};

// Converts one input and prints its result; returns the exit status it calls
// for.
int ConvertOne(Output& out, Scratch& scratch, Mode mode, std::string_view input, Where where) {
    const bool ascii = IsAscii(input);
    if (!ascii || mode == Mode::kText) {
        if (const auto bad = tarvel::FromUtf8(input, scratch.decoded)) {
            std::fprintf(stderr, "tarvel-units: %s: invalid UTF-8 at byte offset %zu\n", where.Name().c_str(), *bad);
            return kExitInvalidInput;
        }
    }
    std::u16string_view shown;
    if (mode == Mode::kText) {
        shown = scratch.decoded;
    } else {
        try {
            if (ascii && mode == Mode::kListing) {
                // A plain ASCII list, the common case, is read as it is in two
                // passes: one that only validates, then one that lists as it
                // converts. Memory then stays at the line itself, however long.
                tarvel::Latin1CodePointListToBlocks(input, scratch.block, [](std::u16string_view) {});
                tarvel::Latin1CodePointListToBlocks(input, scratch.block,
                                                    [&out](std::u16string_view units) { WriteListing(out, units); });
                out.EndLine();
                return kExitOk;
            }
            scratch.text =
                ascii ? tarvel::Latin1CodePointListToText(input) : tarvel::CodePointListToText(scratch.decoded);
            shown = scratch.text;
        } catch (const tarvel::EConvertError& error) {
            // The message as the window's error box shows it.
            const std::string message = tarvel::ToUtf8(tarvel::PresentedMessage(error.message()));
            std::fprintf(stderr, "tarvel-units: %s: %s\n", where.Name().c_str(), message.c_str());
            return kExitInvalidInput;
        }
    }

    switch (mode) {
        case Mode::kShow: {
            std::size_t replaced = 0;
            out.Write(tarvel::ToUtf8(shown, &replaced));
            out.EndLine();
            if (replaced > 0) {
                std::fprintf(stderr, "tarvel-units: %s: %zu unpaired surrogate%s shown as U+FFFD\n",
                             where.Name().c_str(), replaced, replaced == 1 ? "" : "s");
                return kExitLossyShow;
            }
            return kExitOk;
        }
        case Mode::kNames:
            if (scratch.named) {
                out.EndLine();
            }
            scratch.named = true;
            for (std::size_t i = 0; i < shown.size();) {
                UChar32 c = 0;
                U16_NEXT(shown.data(), i, shown.size(), c);  // an unpaired surrogate stands for itself
                out.Write(tarvel::CodePointLabel(static_cast<char32_t>(c)));
                out.Write(" ");
                out.Write(tarvel::CharName(static_cast<char32_t>(c)));
                out.EndLine();
            }
            return kExitOk;
        case Mode::kListing:
        case Mode::kText:
            WriteListing(out, shown);
            out.EndLine();
            return kExitOk;
    }
    return kExitOk;
}

// An invalid input outranks a lossy --show.
int Worse(int a, int b) {
    if (a == kExitInvalidInput || b == kExitInvalidInput) {
        return kExitInvalidInput;
    }
    return a != kExitOk ? a : b;
}

// Reads standard input line by line into one buffer that grows to the longest
// line (and then to at most twice that), whatever stdin is: a file, a pipe or
// a terminal. Each line is converted in place, as soon as it is complete.
int ConvertStdin(Output& out, Mode mode) {
    Scratch scratch;
    std::size_t capacity = std::size_t{1} << 16;
    // malloc and realloc, not new: a long line's buffer then grows by
    // remapping its pages (mremap) instead of copying them into fresh ones.
    std::unique_ptr<char, decltype(&std::free)> buffer(static_cast<char*>(std::malloc(capacity)), &std::free);
    if (!buffer) {
        throw std::bad_alloc();
    }
    std::size_t begin = 0;    // start of the line not yet converted
    std::size_t scanned = 0;  // bytes from `begin` known to hold no line break
    std::size_t filled = 0;   // end of what was read
    std::size_t number = 0;
    int status = kExitOk;
    // A line break ends a list and is not part of it; so is a CR before it.
    const auto convert = [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        ++number;
        status = Worse(status, ConvertOne(out, scratch, mode, line, {"line", number}));
    };
    for (;;) {
        const char* const data = buffer.get();
        const void* nl = std::memchr(data + begin + scanned, '\n', filled - begin - scanned);
        if (nl != nullptr) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(nl) - data);
            convert(std::string_view(data + begin, at - begin));
            begin = at + 1;
            scanned = 0;
            continue;
        }
        scanned = filled - begin;
        // Keep only the unfinished line, at the front, and make room after it.
        if (begin > 0) {
            std::memmove(buffer.get(), data + begin, scanned);
            filled = scanned;
            begin = 0;
        }
        if (filled == capacity) {
            char* grown = static_cast<char*>(std::realloc(buffer.get(), capacity * 2));
            if (grown == nullptr) {
                throw std::bad_alloc();
            }
            (void)buffer.release();
            buffer.reset(grown);
            capacity *= 2;
        }
        // Answer what came so far before waiting for more input.
        out.Flush();
        // read(2), not fread: it returns what a terminal or pipe has now, so
        // each line is answered as soon as it is complete.
        const ssize_t got = ::read(STDIN_FILENO, buffer.get() + filled, capacity - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            std::fprintf(stderr, "tarvel-units: standard input: %s\n", std::strerror(errno));
            return kExitIoError;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled > begin) {  // a last line without its line break
        convert(std::string_view(buffer.get() + begin, filled - begin));
    }
    return status;
}

int Run(int argc, char** argv) {
    Output out;
    bool show = false;
    bool names = false;
    bool text = false;
    std::vector<std::string_view> operands;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Lists may start with "-" ("-1#-$2A"), so only "--" words are options,
        // and "-h" and "-V", which no list can start with.
        if (optionsEnded || (!arg.starts_with("--") && arg != "-h" && arg != "-V")) {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            out.Write(kUsage);
            out.Flush();
            return kExitOk;
        } else if (arg == "--version" || arg == "-V") {
            out.Write("tarvel-units " TARVEL_VERSION "\n");
            out.Flush();
            return kExitOk;
        } else if (arg == "--show") {
            show = true;
        } else if (arg == "--names") {
            names = true;
        } else if (arg == "--text") {
            text = true;
        } else {
            std::fprintf(stderr, "tarvel-units: unrecognized option '%s'\n%s", argv[i], kHint);
            return kExitUsage;
        }
    }
    const std::array modes{show, names, text};
    if (std::count(modes.begin(), modes.end(), true) > 1) {
        std::fprintf(stderr, "tarvel-units: --show, --names and --text cannot be combined\n%s", kHint);
        return kExitUsage;
    }
    const Mode mode = text ? Mode::kText : show ? Mode::kShow : names ? Mode::kNames : Mode::kListing;

    int status = kExitOk;
    if (operands.empty()) {
        status = ConvertStdin(out, mode);
    } else {
        Scratch scratch;
        for (std::size_t i = 0; i < operands.size(); ++i) {
            status = Worse(status, ConvertOne(out, scratch, mode, operands[i], {"argument", i + 1}));
        }
    }
    out.Flush();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe ends the program quietly, as in any pipeline, even when
    // the caller ignored SIGPIPE.
    std::signal(SIGPIPE, SIG_DFL);
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("tarvel-units: out of memory\n", stderr);
        return kExitOutOfMemory;
    }
}
