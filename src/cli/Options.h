// tarvel-units' command line: one table of its options, read by the
// parsing, its checks and --help alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "FromOption.h"
#include "Output.h"
#include "Writers.h"

namespace tarvel::cli {

/// What each input is read as.
enum class Input { kList, kText, kNotation };

/// A run as the command line asks for it.
struct Options {
    Input input = Input::kList;
    FromNotation from;  ///< the notation of Input::kNotation
    /// The output's writer: the format's lines unless an output option was
    /// given.
    MakeWriter writer = FormatLinesWriter;
    /// The output needs memory from its first input on.
    bool needsMemory = false;
    const tarvel::Format* format = nullptr;  ///< the format written; set by ParseOptions
    std::string language;                    ///< --language; empty for English
    /// The operands, gathered at the front of argv's tail (which needs no
    /// memory), in their order.
    char** operands = nullptr;
    std::size_t operandCount = 0;
};

/// Reads the command line into `options`; nothing when the run goes on to
/// convert, or the exit status when it ends here: after --help, --version or
/// --list-formats (written to `out`), or a usage error (said on standard
/// error). Reorders argv's tail to gather the operands.
std::optional<int> ParseOptions(int argc, char** argv, Options& options, Output& out);

}  // namespace tarvel::cli
