#include "FamiliesOutput.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "tarvel/CharNames.h"
#include "tarvel/Characters.h"
#include "tarvel/FamilyDrawing.h"

namespace tarvel::cli {

namespace {

// Characters measured at a time: each family's font is opened once for them,
// and memory stays bounded however long the input is.
constexpr std::size_t kChunk = 256;

// A family name as a terminal may show it: C0, DEL and C1 controls and
// bytes that are not UTF-8 written as "\xHH".
std::string VisibleName(std::string_view name) {
    std::string visible;
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        std::size_t length = byte < 0x80                   ? 1
                             : byte >= 0xC2 && byte < 0xE0 ? 2
                             : byte >= 0xE0 && byte < 0xF0 ? 3
                             : byte >= 0xF0 && byte < 0xF5 ? 4
                                                           : 0;
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= name.size() || (static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) {
                length = 0;
            }
        }
        const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0;
        if (length == 0 || byte < 0x20 || byte == 0x7F || c1) {
            const std::size_t bytes = length == 0 ? 1 : length;
            for (std::size_t k = 0; k < bytes; ++k) {
                static constexpr char kHex[] = "0123456789ABCDEF";
                const auto b = static_cast<unsigned char>(name[i + k]);
                visible += "\\x";
                visible += kHex[b >> 4];
                visible += kHex[b & 0xF];
            }
            i += bytes;
        } else {
            visible.append(name.substr(i, length));
            i += length;
        }
    }
    return visible;
}

std::string Labels(std::u16string_view units) {
    std::string labels;
    for (std::size_t i = 0; i < units.size();) {
        UChar32 c = 0;
        U16_NEXT(units.data(), i, units.size(), c);  // an unpaired surrogate stands for itself
        labels += labels.empty() ? "" : " ";
        labels += CodePointLabel(static_cast<char32_t>(c));
    }
    return labels;
}

std::string Verdict(const CharacterDrawing& drawing) {
    switch (drawing.drawn) {
        case Drawn::kWhole:
            return drawing.colour ? "whole, colour" : "whole, black and white";
        case Drawn::kPieces:
            return "in pieces (" + std::to_string(drawing.glyphs) + " glyphs), " +
                   (drawing.colour ? "colour" : "black and white");
        case Drawn::kMissing:
            break;
    }
    return "missing";
}

}  // namespace

FamiliesReport::FamiliesReport(bool all) : all_(all) {}
FamiliesReport::~FamiliesReport() = default;

bool FamiliesReport::Write(std::u16string_view text, const std::function<void(std::string_view)>& line) {
    if (!catalog_) {
        catalog_ = std::make_unique<FamilyCatalog>(UserLanguage());
        order_ = catalog_->ChooserOrder();
    }
    const std::vector<std::size_t>& order = order_;
    const std::vector<ListedFamily>& families = catalog_->families();
    std::vector<SampleCharacter> chunk;
    std::vector<FamilyDrawing> drawings(families.size());
    const auto flush = [&] {
        for (std::size_t n = 0; n < families.size(); ++n) {
            drawings[n] = catalog_->Measure(n, chunk);
        }
        for (std::size_t c = 0; c < chunk.size(); ++c) {
            std::string head = Labels(chunk[c].units);
            if (all_) {
                line(head);
                for (const Drawn group : {Drawn::kWhole, Drawn::kPieces, Drawn::kMissing}) {
                    for (const std::size_t n : order) {
                        const CharacterDrawing& drawing = drawings[n].characters[c];
                        if (drawing.drawn == group) {
                            line("  " + VisibleName(families[n].name) + ": " + Verdict(drawing));
                        }
                    }
                }
                continue;
            }
            head += ':';
            bool first = true;
            for (const std::size_t n : order) {
                const CharacterDrawing& drawing = drawings[n].characters[c];
                if (drawing.drawn == Drawn::kWhole) {
                    head += std::exchange(first, false) ? " " : ", ";
                    head += VisibleName(families[n].name);
                    head += drawing.colour ? " (colour)" : "";
                }
            }
            line(head);
        }
        chunk.clear();
    };
    ForEachCharacter(text, [&](std::u16string_view units, const Character& character) {
        chunk.push_back({std::u16string(units), character.emojiSequence});
        if (chunk.size() == kChunk) {
            flush();
        }
        return true;
    });
    if (!chunk.empty()) {
        flush();
    }
    return !families.empty();
}

}  // namespace tarvel::cli
