#include "tarvel/FamilyDrawing.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "tarvel/Characters.h"
#include "tarvel/Error.h"

namespace tarvel {

namespace {

template <class T, void (*Destroy)(T*)>
struct Deleter {
    void operator()(T* p) const { Destroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, Deleter<FcPattern, FcPatternDestroy>>;
using ObjectSet = std::unique_ptr<FcObjectSet, Deleter<FcObjectSet, FcObjectSetDestroy>>;
using FontSet = std::unique_ptr<FcFontSet, Deleter<FcFontSet, FcFontSetDestroy>>;

// HarfBuzz is loaded when a family is first measured, not when the program
// starts: the GLib it brings sets itself up before main and aborts there
// when memory is short, which tarvel-units' other modes must never do.
// clang-format off
#define TARVEL_HARFBUZZ_FUNCTIONS(X) \
    X(hb_blob_create_from_file_or_fail) \
    X(hb_blob_destroy) \
    X(hb_blob_get_data) \
    X(hb_blob_get_length) \
    X(hb_buffer_add_utf16) \
    X(hb_buffer_clear_contents) \
    X(hb_buffer_create) \
    X(hb_buffer_destroy) \
    X(hb_buffer_get_glyph_infos) \
    X(hb_buffer_guess_segment_properties) \
    X(hb_buffer_set_flags) \
    X(hb_face_create) \
    X(hb_face_destroy) \
    X(hb_face_reference_table) \
    X(hb_font_create) \
    X(hb_font_destroy) \
    X(hb_font_get_face) \
    X(hb_font_get_nominal_glyph) \
    X(hb_font_set_var_named_instance) \
    X(hb_ot_color_glyph_get_layers) \
    X(hb_ot_color_glyph_reference_png) \
    X(hb_ot_color_glyph_reference_svg) \
    X(hb_ot_color_has_png) \
    X(hb_ot_color_has_svg) \
    X(hb_shape)
// clang-format on

struct HarfBuzz {
// NOLINTNEXTLINE(bugprone-macro-parentheses): a member's name, not an expression
#define TARVEL_MEMBER(name) decltype(&::name) name = nullptr;
    TARVEL_HARFBUZZ_FUNCTIONS(TARVEL_MEMBER)
#undef TARVEL_MEMBER
};

// The functions of the installed HarfBuzz; throws tarvel::Error when it
// can't be loaded.
const HarfBuzz& Hb() {
    static const HarfBuzz* const loaded = []() -> const HarfBuzz* {
        void* library = dlopen("libharfbuzz.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return nullptr;
        }
        static HarfBuzz functions;
        bool complete = true;
#define TARVEL_RESOLVE(name)                                                     \
    functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    complete = complete && functions.name != nullptr;
        TARVEL_HARFBUZZ_FUNCTIONS(TARVEL_RESOLVE)
#undef TARVEL_RESOLVE
        return complete ? &functions : nullptr;
    }();
    if (loaded == nullptr) {
        throw Error(u"cannot load HarfBuzz (libharfbuzz.so.0) to measure the font families");
    }
    return *loaded;
}

struct HbDeleter {
    void operator()(hb_blob_t* p) const { Hb().hb_blob_destroy(p); }
    void operator()(hb_face_t* p) const { Hb().hb_face_destroy(p); }
    void operator()(hb_font_t* p) const { Hb().hb_font_destroy(p); }
    void operator()(hb_buffer_t* p) const { Hb().hb_buffer_destroy(p); }
};
using Blob = std::unique_ptr<hb_blob_t, HbDeleter>;
using Face = std::unique_ptr<hb_face_t, HbDeleter>;
using Font = std::unique_ptr<hb_font_t, HbDeleter>;
using Buffer = std::unique_ptr<hb_buffer_t, HbDeleter>;

std::string StringAt(FcPattern* font, const char* object, int index) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, object, index, &value) != FcResultMatch || value == nullptr) {
        return {};
    }
    return reinterpret_cast<const char*>(value);
}

int IntegerOf(FcPattern* font, const char* object, int fallback) {
    int value = fallback;
    return FcPatternGetInteger(font, object, 0, &value) == FcResultMatch ? value : fallback;
}

FontFace FaceOf(FcPattern* font) {
    return {StringAt(font, FC_FAMILY, 0), FcWeightToOpenType(IntegerOf(font, FC_WEIGHT, FC_WEIGHT_REGULAR)),
            IntegerOf(font, FC_WIDTH, FC_WIDTH_NORMAL), IntegerOf(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN};
}

// How far a face is from the upright regular one: of the fonts that carry a
// name, the nearest stands for it.
int DistanceFromRegular(const FontFace& face) {
    return std::abs(face.weight - 400) + std::abs(face.width - 100) + (face.italic ? 1000 : 0);
}

std::u16string Utf16(std::string_view utf8) {
    std::u16string text(utf8.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8Lenient(text.data(), static_cast<int32_t>(text.size()), &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), &status);
    text.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return text;
}

std::vector<char32_t> CodePoints(std::u16string_view units) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < units.size();) {
        UChar32 c = 0;
        U16_NEXT(units.data(), i, units.size(), c);  // an unpaired surrogate stands for itself
        points.push_back(static_cast<char32_t>(c));
    }
    return points;
}

// Whether shaping would take `c` apart into other code points, which the
// family may have although it lacks `c` itself: Unicode's canonical
// decomposition, which HarfBuzz's normaliser applies, asked of ICU so that
// a family's character set alone answers without HarfBuzz being loaded.
bool Decomposes(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    UChar mapping[8];
    return U_SUCCESS(status) && unorm2_getRawDecomposition(nfc, static_cast<UChar32>(c), mapping, 8, &status) > 0;
}

// Whether a code point that the family lacks is sure to come out as .notdef
// in a cluster: not when shaping hides it (default-ignorable), may join it
// to the code point before it (a mark, a Hangul jamo), takes it apart, or
// draws it with another glyph (a space, the non-breaking hyphen).
bool SurelyMissing(char32_t c) {
    const auto point = static_cast<UChar32>(c);
    const uint32_t category = U_GET_GC_MASK(point);
    return !u_hasBinaryProperty(point, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) &&
           (category & (U_GC_M_MASK | U_GC_ZS_MASK)) == 0 && c != U'\u2011' &&
           u_getIntPropertyValue(point, UCHAR_HANGUL_SYLLABLE_TYPE) == U_HST_NOT_APPLICABLE && !Decomposes(c);
}

uint16_t Big16(const char* p) {
    return static_cast<uint16_t>((static_cast<unsigned char>(p[0]) << 8) | static_cast<unsigned char>(p[1]));
}
uint32_t Big32(const char* p) { return (uint32_t{Big16(p)} << 16) | Big16(p + 2); }

// Whether the COLR table (version 1) paints `glyph`: its base glyph list,
// sorted by glyph, holds it. Read here because HarfBuzz 6 (Debian 12's) has
// no question about version 1 for a single glyph.
bool PaintedInColrV1(hb_face_t* face, hb_codepoint_t glyph) {
    const Blob colr(Hb().hb_face_reference_table(face, HB_TAG('C', 'O', 'L', 'R')));
    unsigned int size = 0;
    const char* data = Hb().hb_blob_get_data(colr.get(), &size);
    if (data == nullptr || size < 18 || Big16(data) < 1) {
        return false;
    }
    const uint32_t list = Big32(data + 14);
    if (list == 0 || list > size - 4) {
        return false;
    }
    const uint32_t count = Big32(data + list);
    uint32_t low = 0;
    uint32_t high = std::min<uint32_t>(count, (size - list - 4) / 6);
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        const uint16_t id = Big16(data + list + 4 + static_cast<std::size_t>(mid) * 6);
        if (id == glyph) {
            return true;
        }
        if (id < glyph) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return false;
}

// Whether `glyph` is drawn in colour: colour layers, a bitmap or an SVG
// document of its own.
bool IsColourGlyph(hb_font_t* font, hb_codepoint_t glyph) {
    hb_face_t* face = Hb().hb_font_get_face(font);
    if (Hb().hb_ot_color_glyph_get_layers(face, glyph, 0, nullptr, nullptr) > 0 || PaintedInColrV1(face, glyph)) {
        return true;
    }
    if (Hb().hb_ot_color_has_png(face) != 0) {
        const Blob png(Hb().hb_ot_color_glyph_reference_png(font, glyph));
        if (Hb().hb_blob_get_length(png.get()) > 0) {
            return true;
        }
    }
    if (Hb().hb_ot_color_has_svg(face) != 0) {
        const Blob svg(Hb().hb_ot_color_glyph_reference_svg(face, glyph));
        return Hb().hb_blob_get_length(svg.get()) > 0;
    }
    return false;
}

}  // namespace

bool IsListedFamilyName(std::string_view name) { return name.find('@') == std::string_view::npos; }

std::vector<SampleCharacter> SampleCharacters(std::u16string_view text, std::size_t limit) {
    std::vector<SampleCharacter> sample;
    if (limit == 0) {
        return sample;
    }
    ForEachCharacter(text, [&sample, limit](std::u16string_view units, const Character& character) {
        sample.push_back({std::u16string(units), character.emojiSequence});
        return sample.size() < limit;
    });
    return sample;
}

struct FamilyCatalog::Fonts {
    FontSet set;
    std::vector<FcPattern*> drawing;  // per listed family, the face that draws it
};

FamilyCatalog::FamilyCatalog(std::string_view language, Contents contents) : fonts_(std::make_unique<Fonts>()) {
    if (FcInit() == FcFalse) {
        return;
    }
    const Pattern pattern(FcPatternCreate());
    const ObjectSet objects(
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_WEIGHT, FC_WIDTH, FC_SLANT, static_cast<char*>(nullptr)));
    if (objects && contents == Contents::kNamesAndFaces) {
        for (const char* object : {FC_FILE, FC_INDEX, FC_CHARSET, FC_COLOR, FC_FONTFORMAT}) {
            FcObjectSetAdd(objects.get(), object);
        }
    }
    if (!pattern || !objects) {
        return;
    }
    fonts_->set.reset(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts_->set) {
        return;
    }
    std::string lowerLanguage(language);
    std::transform(lowerLanguage.begin(), lowerLanguage.end(), lowerLanguage.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    // The face that draws a name: one whose first family it is, one that
    // HarfBuzz can read (TrueType or CFF, not Type 1 or a bitmap format),
    // the nearest to the upright regular, in that order.
    struct Best {
        bool first = false;
        bool readable = false;
        int distance = 0;
        bool operator<(const Best& other) const {
            return first != other.first ? first : readable != other.readable ? readable : distance < other.distance;
        }
    };
    std::unordered_map<std::string, std::size_t> index;
    std::vector<Best> best;
    std::vector<int> secondDistance;
    const FcFontSet& set = *fonts_->set;
    for (int i = 0; i < set.nfont; ++i) {
        FcPattern* font = set.fonts[i];
        const FontFace face = FaceOf(font);
        const int distance = DistanceFromRegular(face);
        const std::string format = StringAt(font, FC_FONTFORMAT, 0);
        const bool readable = format == "TrueType" || format == "CFF";
        for (int k = 0;; ++k) {
            std::string name = StringAt(font, FC_FAMILY, k);
            if (name.empty()) {
                break;
            }
            // A name without a language tag counts as English.
            std::string tag = StringAt(font, FC_FAMILYLANG, k);
            std::transform(tag.begin(), tag.end(), tag.begin(),
                           [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
            const bool wanted =
                tag.empty() || tag == "en" ||
                (!lowerLanguage.empty() && (tag == lowerLanguage || tag.starts_with(lowerLanguage + '-')));
            if (!wanted || !IsListedFamilyName(name)) {
                continue;
            }
            auto [at, fresh] = index.try_emplace(name, families_.size());
            const std::size_t n = at->second;
            const Best candidate{k == 0, readable, distance};
            if (fresh) {
                families_.push_back({std::move(name), std::nullopt, {}, 0});
                fonts_->drawing.push_back(font);
                best.push_back(candidate);
                secondDistance.push_back(0);
            } else if (candidate < best[n]) {
                fonts_->drawing[n] = font;
                best[n] = candidate;
            }
            if (k > 0 && (!families_[n].secondNameFace || distance < secondDistance[n])) {
                families_[n].secondNameFace = face;
                secondDistance[n] = distance;
            }
        }
    }
    for (std::size_t n = 0; n < families_.size(); ++n) {
        families_[n].file = StringAt(fonts_->drawing[n], FC_FILE, 0);
        families_[n].faceIndex = static_cast<unsigned int>(IntegerOf(fonts_->drawing[n], FC_INDEX, 0));
        if (best[n].first) {
            families_[n].secondNameFace.reset();  // the first family of some font: drawn by its name
        }
    }
}

FamilyCatalog::~FamilyCatalog() = default;

const std::vector<ListedFamily>& FamilyCatalog::families() const { return families_; }

std::optional<std::size_t> FamilyCatalog::Find(std::string_view name) const {
    const auto at = std::find_if(families_.begin(), families_.end(),
                                 [name](const ListedFamily& family) { return family.name == name; });
    return at == families_.end() ? std::nullopt : std::optional(static_cast<std::size_t>(at - families_.begin()));
}

std::vector<std::size_t> FamilyCatalog::ChooserOrder() const {
    std::vector<std::u16string> names;
    names.reserve(families_.size());
    for (const ListedFamily& family : families_) {
        names.push_back(Utf16(family.name));
    }
    std::vector<std::size_t> order(families_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&names](std::size_t a, std::size_t b) {
        UErrorCode status = U_ZERO_ERROR;
        return u_strCaseCompare(names[a].data(), static_cast<int32_t>(names[a].size()), names[b].data(),
                                static_cast<int32_t>(names[b].size()), U_FOLD_CASE_DEFAULT, &status) < 0;
    });
    return order;
}

FamilyDrawing FamilyCatalog::Measure(std::size_t index, const std::vector<SampleCharacter>& sample) const {
    FamilyDrawing result;
    result.characters.resize(sample.size());
    if (index >= fonts_->drawing.size()) {
        result.missing = sample.size();
        return result;
    }
    if (families_[index].file.empty()) {
        result.missing = sample.size();  // no face to measure
        return result;
    }
    FcPattern* pattern = fonts_->drawing[index];
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &charset) != FcResultMatch) {
        charset = nullptr;
    }
    FcBool colourFont = FcFalse;
    if (FcPatternGetBool(pattern, FC_COLOR, 0, &colourFont) != FcResultMatch) {
        colourFont = FcFalse;
    }
    const auto has = [charset](char32_t c) { return charset != nullptr && FcCharSetHasChar(charset, c) != FcFalse; };

    // The font file is opened only when some character needs its glyphs.
    Font font;
    bool opened = false;
    const auto open = [&]() -> hb_font_t* {
        if (!std::exchange(opened, true)) {
            const ListedFamily& family = families_[index];
            const Blob blob(Hb().hb_blob_create_from_file_or_fail(family.file.c_str()));
            if (blob) {
                const Face face(Hb().hb_face_create(blob.get(), family.faceIndex & 0xFFFFu));
                font.reset(Hb().hb_font_create(face.get()));
                // A named instance of a variable font: its number in the upper bits.
                if (const unsigned int instance = family.faceIndex >> 16; instance > 0) {
                    Hb().hb_font_set_var_named_instance(font.get(), instance - 1);
                }
            }
        }
        return font.get();
    };
    const Buffer buffer(Hb().hb_buffer_create());

    for (std::size_t i = 0; i < sample.size(); ++i) {
        const SampleCharacter& character = sample[i];
        CharacterDrawing& drawing = result.characters[i];
        const std::vector<char32_t> points = CodePoints(character.units);
        const bool single = points.size() == 1;
        if (single && has(points[0])) {
            drawing = {Drawn::kWhole, 1, false};
            hb_codepoint_t glyph = 0;
            if (colourFont != FcFalse && open() != nullptr &&
                Hb().hb_font_get_nominal_glyph(font.get(), points[0], &glyph)) {
                drawing.colour = IsColourGlyph(font.get(), glyph);
            }
        } else if ((single && !Decomposes(points[0])) ||
                   std::any_of(points.begin(), points.end(),
                               [&has](char32_t c) { return !has(c) && SurelyMissing(c); }) ||
                   open() == nullptr) {
            drawing = {};
        } else {
            Hb().hb_buffer_clear_contents(buffer.get());
            Hb().hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const uint16_t*>(character.units.data()),
                                     static_cast<int>(character.units.size()), 0,
                                     static_cast<int>(character.units.size()));
            Hb().hb_buffer_set_flags(buffer.get(),
                                     static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT |
                                                                    HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES));
            Hb().hb_buffer_guess_segment_properties(buffer.get());
            Hb().hb_shape(font.get(), buffer.get(), nullptr, 0);
            unsigned int count = 0;
            const hb_glyph_info_t* glyphs = Hb().hb_buffer_get_glyph_infos(buffer.get(), &count);
            const bool notdef =
                std::any_of(glyphs, glyphs + count, [](const hb_glyph_info_t& glyph) { return glyph.codepoint == 0; });
            if (notdef || count == 0 || (single && count < 2)) {
                drawing = {};
            } else {
                const bool whole = single ? false : !character.emojiSequence || count == 1;
                drawing = {whole ? Drawn::kWhole : Drawn::kPieces, count, false};
                drawing.colour =
                    colourFont != FcFalse && std::any_of(glyphs, glyphs + count, [&font](const hb_glyph_info_t& glyph) {
                        return IsColourGlyph(font.get(), glyph.codepoint);
                    });
            }
        }
        switch (drawing.drawn) {
            case Drawn::kWhole:
                ++result.whole;
                break;
            case Drawn::kPieces:
                ++result.pieces;
                break;
            case Drawn::kMissing:
                ++result.missing;
                break;
        }
        result.colour = result.colour || drawing.colour;
    }
    return result;
}

}  // namespace tarvel
