#include "FromOption.h"

std::optional<FromNotation> FindFromNotation(std::string_view name) {
    if (name == "auto") {
        return FromNotation{};
    }
    if (const tarvel::Format* format = tarvel::FindFormat(name)) {
        return FromNotation{format};
    }
    return std::nullopt;
}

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

void ReadFrom(const FromNotation& from, std::string_view input, tarvel::ReadText& out) {
    if (from.format == nullptr) {
        tarvel::ReadMixed(input, out);
    } else {
        tarvel::ReadNotation(from.format->reading, input, out);
    }
}
