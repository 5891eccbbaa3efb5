// tarvel-units --from NAME: the notation that the inputs are read in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tarvel/Formats.h"
#include "tarvel/Notations.h"

/// A notation to read: a format's, or the mixed text of "auto".
struct FromNotation {
    const tarvel::Format* format = nullptr;  ///< nullptr: auto

    /// True for the code point list, which the program reads by default.
    bool IsListing() const { return format != nullptr && format->reading == tarvel::Reading::kListing; }
};

/// "auto", or a format's name or alias; nothing for any other name.
std::optional<FromNotation> FindFromNotation(std::string_view name);

/// "units, tarvel, utf16, ...": every name a format goes by; --from takes
/// these and "auto".
std::string FormatNames();

/// Reads one input in `from` into `out`; throws tarvel::ENotationError, or
/// the list reader's tarvel::EConvertError, for an invalid one.
void ReadFrom(const FromNotation& from, std::string_view input, tarvel::ReadText& out);
