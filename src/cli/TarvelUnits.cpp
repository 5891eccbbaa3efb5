// tarvel-units: the window's conversion for scripts and terminals.
//
//   tarvel-units [--show] [LIST...]   code point lists to UTF-16 unit listings
//   tarvel-units --text [TEXT...]     UTF-8 text to its UTF-16 unit listing
//
// Without operands it reads one input per line from standard input and
// writes one result per line, so memory stays bounded by the longest line.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "CodePointList.h"
#include "TarvelVersion.h"
#include "Utf8.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitInvalidInput = 1;
constexpr int kExitUsage = 2;
constexpr int kExitLossyShow = 3;

enum class Mode { kListing, kShow, kText };

constexpr char kUsage[] =
    "Usage: tarvel-units [--show] [LIST...]\n"
    "  or:  tarvel-units --text [TEXT...]\n"
    "Print the UTF-16 code units of each code point LIST (\"#$1F6BA#128683\"),\n"
    "one line per LIST, in the same notation: \"#$D83D#$DEBA\".\n"
    "Without operands, read one input per line from standard input.\n"
    "\n"
    "  --show      print the converted text itself as UTF-8 instead\n"
    "  --text      read UTF-8 text and list its UTF-16 code units\n"
    "  --help      display this help and exit\n"
    "  --version   output version information and exit\n"
    "\n"
    "Exit status: 0 if all went well, 1 if an input was invalid (its result is\n"
    "not printed; later inputs still are), 2 for a usage error, 3 if --show had\n"
    "to print U+FFFD for an unpaired surrogate.\n";

constexpr char kHint[] = "Try 'tarvel-units --help' for more information.\n";

void Write(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

// Converts one input and prints its result line; returns the exit status it
// calls for. `where` names the input in diagnostics.
int ConvertOne(Mode mode, std::string_view input, const std::string& where) {
    const bool ascii = std::all_of(input.begin(), input.end(), [](char c) { return (c & 0x80) == 0; });
    std::u16string decoded;
    if (!ascii || mode == Mode::kText) {
        if (const auto bad = tarvel::FromUtf8(input, decoded)) {
            std::fprintf(stderr, "tarvel-units: %s: invalid UTF-8 at byte offset %zu\n", where.c_str(), *bad);
            return kExitInvalidInput;
        }
    }
    std::u16string result;
    try {
        // A plain ASCII list is read as it is, without widening it first.
        if (mode != Mode::kText) {
            result = ascii ? tarvel::Latin1CodePointListToText(input) : tarvel::CodePointListToText(decoded);
        }
    } catch (const tarvel::EConvertError& error) {
        // The message as the window's error box shows it.
        const std::string message = tarvel::ToUtf8(tarvel::PresentedMessage(error.message()));
        std::fprintf(stderr, "tarvel-units: %s: %s\n", where.c_str(), message.c_str());
        return kExitInvalidInput;
    }
    const std::u16string_view shown = mode == Mode::kText ? std::u16string_view(decoded) : result;
    if (mode == Mode::kShow) {
        std::size_t replaced = 0;
        Write(tarvel::ToUtf8(shown, &replaced));
        Write("\n");
        if (replaced > 0) {
            std::fprintf(stderr, "tarvel-units: %s: %zu unpaired surrogate%s shown as U+FFFD\n", where.c_str(),
                         replaced, replaced == 1 ? "" : "s");
            return kExitLossyShow;
        }
        return kExitOk;
    }
    // List in blocks: a long text never needs its whole listing in memory.
    constexpr std::size_t kBlock = 8192;
    for (std::size_t at = 0; at < shown.size(); at += kBlock) {
        Write(tarvel::TextToCodeUnitListUtf8(shown.substr(at, kBlock)));
    }
    Write("\n");
    return kExitOk;
}

// An invalid input outranks a lossy --show.
int Worse(int a, int b) {
    if (a == kExitInvalidInput || b == kExitInvalidInput) {
        return kExitInvalidInput;
    }
    return a != kExitOk ? a : b;
}

int ConvertStdin(Mode mode) {
    int status = kExitOk;
    std::string line;
    // A file on stdin tells its size: take it in one allocation rather than
    // regrowing (and copying) a long line chunk by chunk.
    struct stat info {};
    if (fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        line.reserve(static_cast<std::size_t>(std::min<off_t>(info.st_size, off_t{1} << 30)));
    }
    std::size_t number = 0;
    // A line break ends a list and is not part of it; so is a CR before it.
    const auto convertLine = [&] {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        status = Worse(status, ConvertOne(mode, line, "line " + std::to_string(++number)));
        line.clear();
    };
    char buffer[1 << 16];
    bool pending = false;  // a line has started and not yet ended
    for (;;) {
        // read(2), not fread: it returns what a terminal or pipe has now, so
        // each line is answered as soon as it is complete.
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            std::perror("tarvel-units: standard input");
            return kExitInvalidInput;
        }
        if (got == 0) {
            break;
        }
        std::string_view chunk(buffer, static_cast<std::size_t>(got));
        while (!chunk.empty()) {
            const std::size_t nl = chunk.find('\n');
            line.append(chunk.substr(0, nl));
            pending = true;
            if (nl == std::string_view::npos) {
                break;
            }
            chunk.remove_prefix(nl + 1);
            convertLine();
            pending = false;
        }
    }
    if (pending) {  // a last line without its line break
        convertLine();
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Large blocks into pipes and files; whole lines on a terminal.
    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, isatty(STDOUT_FILENO) != 0 ? _IOLBF : _IOFBF, sizeof outBuffer);

    bool show = false;
    bool text = false;
    std::vector<std::string_view> operands;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Lists may start with "-" ("-1#-$2A"), so only "--" words are options.
        if (optionsEnded || !arg.starts_with("--")) {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            Write(kUsage);
            return std::fflush(stdout) == 0 ? kExitOk : kExitInvalidInput;
        } else if (arg == "--version") {
            Write("tarvel-units " TARVEL_VERSION "\n");
            return std::fflush(stdout) == 0 ? kExitOk : kExitInvalidInput;
        } else if (arg == "--show") {
            show = true;
        } else if (arg == "--text") {
            text = true;
        } else {
            std::fprintf(stderr, "tarvel-units: unrecognized option '%s'\n%s", argv[i], kHint);
            return kExitUsage;
        }
    }
    if (show && text) {
        std::fprintf(stderr, "tarvel-units: --show and --text cannot be combined\n%s", kHint);
        return kExitUsage;
    }
    const Mode mode = text ? Mode::kText : show ? Mode::kShow : Mode::kListing;

    int status = kExitOk;
    if (operands.empty()) {
        status = ConvertStdin(mode);
    } else {
        for (std::size_t i = 0; i < operands.size(); ++i) {
            status = Worse(status, ConvertOne(mode, operands[i], "argument " + std::to_string(i + 1)));
        }
    }
    if (std::fflush(stdout) != 0) {
        std::perror("tarvel-units: standard output");
        return kExitInvalidInput;
    }
    return status;
}
