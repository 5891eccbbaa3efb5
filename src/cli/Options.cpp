#include "Options.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "ExitStatus.h"
#include "TarvelVersion.h"
#include "VisibleText.h"
#include "tarvel/CharNames.h"
#include "tarvel/Characters.h"
#include "tarvel/Formats.h"

namespace tarvel::cli {

namespace {

struct Option;

// The state of the parsing, beside what it fills in.
struct Parse {
    Options& options;
    Output& out;
    const Option* output = nullptr;  // the output option given
    bool fromGiven = false;
};

// One option. `apply` does what it asks for: with the option's argument in
// `value` when it takes one (nothing when it is missing), `word` the word it
// was given as; it returns the exit status when the run ends there.
struct Option {
    std::string_view name;
    std::string_view shortName;  // "-h"; empty for none
    std::string_view argument;   // the name of its argument, if it takes one
    std::optional<int> (*apply)(const Option& option, std::optional<std::string_view> value, const char* word,
                                Parse& parse);
    MakeWriter writer;  // an output option's writer
    // An output that needs memory from its first input on.
    bool needsMemory;
    const char* help;  // lines separated by "\n"
};

constexpr char kHint[] = "Try 'tarvel-units --help' for more information.\n";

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

std::optional<int> ApplyText(const Option&, std::optional<std::string_view>, const char*, Parse& parse) {
    if (parse.fromGiven) {
        return UsageError("--text and --from cannot be combined");
    }
    parse.options.input = Input::kText;
    return std::nullopt;
}

std::optional<int> ApplyFrom(const Option&, std::optional<std::string_view> value, const char* word, Parse& parse) {
    if (parse.options.input == Input::kText) {
        return UsageError("--text and --from cannot be combined");
    }
    if (!value) {
        return UsageError("option '%s' requires a notation name: auto, %s", word, FormatNames().c_str());
    }
    const auto found = FindFromNotation(*value);
    if (!found) {
        return UsageError("unknown notation '%s'; the notations are: auto, %s", VisibleText(*value).c_str(),
                          FormatNames().c_str());
    }
    parse.options.from = *found;
    // The code point list is the default input, read the same.
    parse.options.input = found->IsListing() ? Input::kList : Input::kNotation;
    parse.fromGiven = true;
    return std::nullopt;
}

std::optional<int> ApplyOutput(const Option& option, std::optional<std::string_view> value, const char* word,
                               Parse& parse) {
    if (parse.output != nullptr) {
        return UsageError(parse.output == &option ? "%s may be given only once" : "%s and %s cannot be combined",
                          parse.output->name.data(), option.name.data());
    }
    parse.output = &option;
    parse.options.writer = option.writer;
    parse.options.needsMemory = option.needsMemory;
    if (!option.argument.empty()) {
        if (!value) {
            return UsageError("option '%s' requires a format name: %s", word, FormatNames().c_str());
        }
        parse.options.format = tarvel::FindFormat(*value);
        if (parse.options.format == nullptr) {
            return UsageError("unknown format '%s'; the formats are: %s", VisibleText(*value).c_str(),
                              FormatNames().c_str());
        }
    }
    return std::nullopt;
}

std::optional<int> ApplyLanguage(const Option&, std::optional<std::string_view> value, const char* word, Parse& parse) {
    if (!value) {
        return UsageError("option '%s' requires a language tag, such as de, ja or zh-Hant", word);
    }
    if (!tarvel::IsNamesLanguage(*value)) {
        return UsageError("unknown language '%s': CLDR has no names for it", VisibleText(*value).c_str());
    }
    parse.options.language = std::string(*value);
    return std::nullopt;
}

void WriteFormatList(Output& out, std::string_view indent);
void WriteHelp(Output& out);

std::optional<int> ApplyListFormats(const Option&, std::optional<std::string_view>, const char*, Parse& parse) {
    WriteFormatList(parse.out, "");
    return kExitOk;
}

std::optional<int> ApplyHelp(const Option&, std::optional<std::string_view>, const char*, Parse& parse) {
    WriteHelp(parse.out);
    return kExitOk;
}

std::optional<int> ApplyVersion(const Option&, std::optional<std::string_view>, const char*, Parse& parse) {
    parse.out.Write("tarvel-units " TARVEL_VERSION);
    parse.out.EndLine();
    return kExitOk;
}

// Every option, in the order --help lists them.
constexpr Option kOptions[] = {
    {"--text", "", "", ApplyText, nullptr, false, "read UTF-8 text instead of code point lists"},
    {"--from", "", "NAME", ApplyFrom, nullptr, false,
     "read each input in the notation NAME: a format below, read as\n"
     "its language reads it (\"\\uD83D\\uDE00\" in json, \"%F0%9F%98%80\"\n"
     "in url), or auto: mixed text, each escape of any format decoded"},
    {"--show", "", "", ApplyOutput, ShowLinesWriter, false, "print the converted text itself as UTF-8"},
    // --names and --info need memory from their first input on, and some
    // of it (the C library's for per-thread state) ends the program hard
    // when it is missing.
    {"--names", "", "", ApplyOutput, NamesLinesWriter, true,
     "print one line per character: its code points and its name in\n"
     "English, \"U+1F6BA WOMENS SYMBOL\"; a blank line between inputs"},
    {"--info", "", "", ApplyOutput, InfoLinesWriter, true,
     "print one line per character, its fields separated by tabs: its code\n"
     "points, its UTF-16 units, its name (as --names), the Unicode version\n"
     "of its newest code point, and for an emoji its emoji version (\"E15.1\")\n"
     "and RGI or non-RGI, else - and -; a blank line between inputs"},
    {"--format", "", "NAME", ApplyOutput, FormatLinesWriter, false, "print the text in the format NAME (see below)"},
    {"--families", "", "", ApplyOutput, FamiliesLinesWriter, false,
     "print one line per character: its code points and the\n"
     "installed font families that draw it whole, \"(colour)\" after\n"
     "those that draw it in colour; a blank line between inputs"},
    {"--families-all", "", "", ApplyOutput, FamiliesAllLinesWriter, false,
     "print for each character every installed family with its\n"
     "verdict: whole, in pieces (N glyphs) or missing; colour or\n"
     "black and white"},
    {"--language", "", "TAG", ApplyLanguage, nullptr, false,
     "name the emoji of --names and --info, single or sequences,\n"
     "by CLDR's names in the language TAG (de, ja, pt-BR,\n"
     "zh-Hant), and the rest by their Unicode names"},
    {"--list-formats", "", "", ApplyListFormats, nullptr, false,
     "list the formats, their aliases, U+1F6BA in each and the\n"
     "language each is for"},
    {"--help", "-h", "", ApplyHelp, nullptr, false, "display this help and exit"},
    {"--version", "-V", "", ApplyVersion, nullptr, false, "output version information and exit"},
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
    constexpr std::size_t kHelpColumn = 18;
    for (const Option& option : kOptions) {
        std::string head = "  ";
        if (!option.shortName.empty()) {
            head += option.shortName;
            head += ", ";
        }
        head += option.name;
        if (!option.argument.empty()) {
            head += ' ';
            head += option.argument;
        }
        head.resize(std::max(head.size() + 2, kHelpColumn), ' ');
        std::string_view help = option.help;
        for (std::size_t nl = help.find('\n'); nl != std::string_view::npos; nl = help.find('\n')) {
            out.Write(head);
            out.Write(help.substr(0, nl + 1));
            head.assign(kHelpColumn, ' ');
            help.remove_prefix(nl + 1);
        }
        out.Write(head);
        out.Write(help);
        out.EndLine();
    }
    out.Write(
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

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& options, Output& out) {
    Parse parse{options, out};
    options.format = &DefaultFormat();
    options.operands = argv + 1;
    options.operandCount = 0;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Lists may start with "-" ("-1#-$2A"), so only "--" words are
        // options, and the short options, which no list can start with.
        const auto* option = std::ranges::find(kOptions, arg, &Option::shortName);
        const bool isShort = !arg.empty() && option != std::end(kOptions);
        if (optionsEnded || (!arg.starts_with("--") && !isShort)) {
            options.operands[options.operandCount++] = argv[i];
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::string_view name = isShort ? arg : arg.substr(0, arg.find('='));
        if (!isShort) {
            option = std::ranges::find(kOptions, name, &Option::name);
        }
        if (option == std::end(kOptions) || (option->argument.empty() && name.size() < arg.size())) {
            return UsageError("unrecognized option '%s'", VisibleText(arg).c_str());
        }
        const char* const word = argv[i];
        const auto value = option->argument.empty() ? std::nullopt : OptionValue(arg, name, i, argc, argv);
        if (const auto status = option->apply(*option, value, word, parse)) {
            return status;
        }
    }
    return std::nullopt;
}

}  // namespace tarvel::cli
