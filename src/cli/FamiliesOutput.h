// tarvel-units --families and --families-all: which installed families draw
// each character, by the rules the window's "Show in every family…" uses.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace tarvel {
class FamilyCatalog;
}

namespace tarvel::cli {

/// The lines of the family report of one input after another. The installed
/// families are read from fontconfig at the first input, with their names
/// in the user's language beside the English ones, as the window lists them.
class FamiliesReport {
public:
    /// `all`: every family with its verdict, not only those that draw a
    /// character whole.
    explicit FamiliesReport(bool all);
    ~FamiliesReport();
    FamiliesReport(const FamiliesReport&) = delete;
    FamiliesReport& operator=(const FamiliesReport&) = delete;

    /// Calls `line` with each line (UTF-8, no line break) for the characters
    /// of `text`. Without `all`, one line a character: its code points, a
    /// colon, and the families that draw it whole, in the chooser's order,
    /// separated by ", ", each followed by " (colour)" where it draws the
    /// character in colour: "U+1F1EF U+1F1F5: Noto Color Emoji (colour)".
    /// With `all`, the code points on a line of their own, then a line for
    /// each family, indented by two spaces, whole first, then in pieces,
    /// then missing, in the chooser's order within each:
    /// "  DejaVu Sans: in pieces (2 glyphs), black and white". Control
    /// characters in family names are written visibly ("\x1B"). Returns
    /// false when no family is installed at all (the lines are written
    /// nonetheless).
    bool Write(std::u16string_view text, const std::function<void(std::string_view)>& line);

private:
    bool all_;
    std::unique_ptr<FamilyCatalog> catalog_;
    std::vector<std::size_t> order_;  // of catalog_'s families, as the chooser lists them
};

}  // namespace tarvel::cli
