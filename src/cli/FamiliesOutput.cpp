#include "FamiliesOutput.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "VisibleText.h"
#include "tarvel/CharNames.h"
#include "tarvel/Characters.h"
#include "tarvel/FamilyDrawing.h"
#include "tarvel/Language.h"

namespace tarvel::cli {

namespace {

// Characters measured at a time: each family's font is opened once for them,
// and memory stays bounded however long the input is.
constexpr std::size_t kChunk = 256;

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
                            line("  " + VisibleText(families[n].name) + ": " + Verdict(drawing));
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
                    head += VisibleText(families[n].name);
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
