// Which installed font families draw a character, and how: the families as
// the window's font chooser lists them, from fontconfig, each measured with
// HarfBuzz alone, with no fallback to another family.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

/// The face of a font as the font system names it: its first family, OpenType
/// weight (100 thin to 900 black, 400 regular), fontconfig width (100 normal)
/// and slant.
struct FontFace {
    std::string family;  ///< UTF-8
    int weight = 400;
    int width = 100;
    bool italic = false;
};

/// Whether the font chooser lists a family name: every name but those of the
/// vertical-writing variants, which carry an "@" (anywhere in the name).
bool IsListedFamilyName(std::string_view name);

/// One family name as the font chooser lists it.
struct ListedFamily {
    std::string name;  ///< UTF-8, whole (never cut to a length)
    /// For a name that fonts carry only as a second name ("DejaVu Sans
    /// Light"), the face nearest to the upright regular one of the fonts that
    /// carry it; none for the first family of some font.
    std::optional<FontFace> secondNameFace;
    /// The font file of the face that draws the name (see FamilyCatalog);
    /// empty in a catalog of the names alone.
    std::string file;
    unsigned int faceIndex = 0;  ///< fontconfig's index of that face in the file
};

/// One character of a text (an extended grapheme cluster, as
/// ForEachCharacter finds it) that is to be measured.
struct SampleCharacter {
    std::u16string units;
    /// An emoji of two or more code points (Character::emojiSequence): whole
    /// only as one glyph.
    bool emojiSequence = false;
};

/// The first `limit` characters of `text` (all when it has fewer).
std::vector<SampleCharacter> SampleCharacters(std::u16string_view text, std::size_t limit);

/// How one family draws one character.
enum class Drawn {
    kWhole,   ///< as one glyph; a cluster of a script other than emoji, with a glyph for each of its code points
    kPieces,  ///< in several glyphs and none missing: an emoji sequence not joined, or a letter put together
    kMissing  ///< a glyph it lacks (.notdef)
};

struct CharacterDrawing {
    Drawn drawn = Drawn::kMissing;
    /// The glyphs that the family's shaping gives for it (1 for one code
    /// point that the family has; 0 when it is missing).
    std::size_t glyphs = 0;
    bool colour = false;  ///< one of its glyphs is a colour glyph
};

/// How one family draws each character of a sample.
struct FamilyDrawing {
    std::vector<CharacterDrawing> characters;
    std::size_t whole = 0;
    std::size_t pieces = 0;
    std::size_t missing = 0;
    bool colour = false;  ///< one of the characters it draws is drawn in colour

    /// Where the family is sorted among others: 0 when it draws every
    /// character whole, 1 when it draws some in pieces and misses none, 2 when
    /// it misses some.
    int Group() const { return missing > 0 ? 2 : pieces > 0 ? 1 : 0; }
};

/// The installed families, read from fontconfig once, and what each draws.
/// The names are those the font chooser lists: every name of each font that
/// is tagged English or not tagged at all, and those tagged with the
/// language given ("IPAゴシック" beside "IPAGothic" for "ja"), each distinct
/// name once, in fontconfig's order, the listed ones (IsListedFamilyName)
/// alone. Each name is drawn by the face nearest to the upright regular one
/// of the fonts whose first family it is, else of those that carry it as a
/// second name; one that HarfBuzz can read (TrueType, CFF) before one it
/// can't. Empty when fontconfig can't be initialised. Measure may be called
/// from any one thread at a time.
class FamilyCatalog {
public:
    /// What a catalog is read for: the names alone (the font chooser's list,
    /// read at start-up, where the faces' files and character sets would
    /// only cost time), or the names with the faces that Measure needs.
    enum class Contents { kNames, kNamesAndFaces };

    explicit FamilyCatalog(std::string_view language, Contents contents = Contents::kNamesAndFaces);
    ~FamilyCatalog();
    FamilyCatalog(const FamilyCatalog&) = delete;
    FamilyCatalog& operator=(const FamilyCatalog&) = delete;

    const std::vector<ListedFamily>& families() const;

    /// The index in families() of the family `name` (exactly), or none.
    std::optional<std::size_t> Find(std::string_view name) const;

    /// The indexes of families() in the chooser's order: by name, without
    /// regard to letter case, fontconfig's order among equal names.
    std::vector<std::size_t> ChooserOrder() const;

    /// How family `index` (of families()) draws each of `sample`'s
    /// characters (each is missing in a catalog of the names alone, and for
    /// an index past the end). One code point is whole when the family's character set
    /// has it; else in pieces when shaping draws it from two glyphs or more
    /// of the family (a letter with its accent), missing otherwise. Several
    /// code points: missing when shaping gives a .notdef; else an emoji
    /// sequence is whole as one glyph and in pieces as more, any other
    /// character is whole. Default-ignorable code points (joiners,
    /// variation selectors) are no glyphs of their own.
    FamilyDrawing Measure(std::size_t index, const std::vector<SampleCharacter>& sample) const;

private:
    struct Fonts;
    std::unique_ptr<Fonts> fonts_;
    std::vector<ListedFamily> families_;
};

}  // namespace tarvel
