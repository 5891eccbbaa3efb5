#include "FontFamilies.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <memory>

#include "tarvel/Characters.h"
#include "tarvel/FamilyDrawing.h"
#include "tarvel/Language.h"

namespace tarvel::ui {

namespace {

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
using ObjectSet = std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)>;
using FontSet = std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)>;

// The fonts that match `pattern`, with the properties `objects`; null when
// fontconfig can't answer.
FontSet ListFonts(FcPattern* pattern, FcObjectSet* objects) {
    if (FcInit() == FcFalse || pattern == nullptr || objects == nullptr) {
        return FontSet(nullptr, &FcFontSetDestroy);
    }
    return FontSet(FcFontList(nullptr, pattern, objects), &FcFontSetDestroy);
}

QString StringAt(FcPattern* font, const char* object, int index) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, object, index, &value) != FcResultMatch || value == nullptr) {
        return {};
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// QFont's constructor would split a name at commas and trim it: set it whole.
QFont FamilyFont(const QString& name) {
    QFont font;
    font.setFamily(name);
    return font;
}

// A face as Qt names it: family, weight, width, slant.
QFont QtFace(const FontFace& face) {
    QFont font = FamilyFont(QString::fromStdString(face.family));
    font.setWeight(static_cast<QFont::Weight>(face.weight));
    font.setStretch(face.width);
    font.setStyle(face.italic ? QFont::StyleItalic : QFont::StyleNormal);
    return font;
}

}  // namespace

bool IsListedFamilyName(const QString& name) { return tarvel::IsListedFamilyName(name.toStdString()); }

QString UserLanguageName() { return QString::fromStdString(UserLanguage()); }

void FontFamilySource::EnumFamilies(const std::function<void(const QString&)>& onFamily) const {
    ReportFamilies([&onFamily](const QString& name) {
        if (IsListedFamilyName(name)) {
            onFamily(name);
        }
    });
}

QFont FontFamilySource::FieldFont(const QString& name, const QFont& field) const {
    if (name.isEmpty()) {
        return field;
    }
    const QFont face = Face(name);
    QFont font = field;
    font.setWeight(face.weight());
    font.setStretch(face.stretch());
    font.setStyle(face.style());
    const QString family = face.family();
    const QString colour = ColourEmojiFamily();
    const bool withColour =
        !colour.isEmpty() && family.compare(colour, Qt::CaseInsensitive) != 0 && QFontDatabase::hasFamily(family);
    font.setFamily(family);
    if (withColour) {
        font.setFamilies({family, colour});
    }
    return font;
}

bool FontFamilySource::IsColourFamily(const QString& family) const {
    const QString colour = ColourEmojiFamily();
    return !colour.isEmpty() && family.compare(colour, Qt::CaseInsensitive) == 0;
}

QFont FontFamilySource::Face(const QString& name) const { return FamilyFont(name); }

QString FontconfigFamilySource::ColourEmojiFamily() const {
    if (colourFamily_) {
        return *colourFamily_;
    }
    const Pattern pattern(FcPatternCreate(), &FcPatternDestroy);
    if (pattern) {
        FcPatternAddBool(pattern.get(), FC_COLOR, FcTrue);
    }
    const ObjectSet objects(FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)), &FcObjectSetDestroy);
    const FontSet fonts = ListFonts(pattern.get(), objects.get());
    QString found;
    colourFamilies_.clear();
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        const QString family = StringAt(fonts->fonts[i], FC_FAMILY, 0);
        colourFamilies_.append(family);
        // Several colour fonts: one made for emoji first, then by name, so
        // that the choice does not depend on fontconfig's order.
        const bool better = found.isEmpty() || (family.contains(u"Emoji") && !found.contains(u"Emoji")) ||
                            (family.contains(u"Emoji") == found.contains(u"Emoji") && family < found);
        if (!family.isEmpty() && better) {
            found = family;
        }
    }
    colourFamily_ = found;
    return found;
}

bool FontconfigFamilySource::IsColourFamily(const QString& family) const {
    ColourEmojiFamily();  // looks the colour fonts up when they are not known
    return !family.isEmpty() && colourFamilies_.contains(family, Qt::CaseInsensitive);
}

void FontconfigFamilySource::ReportFamilies(const std::function<void(const QString&)>& onFamily) const {
    colourFamily_.reset();  // fonts may have come or gone since the last report
    const FamilyCatalog catalog(language_.toStdString(), FamilyCatalog::Contents::kNames);
    secondNames_.clear();
    for (const ListedFamily& family : catalog.families()) {
        const QString name = QString::fromStdString(family.name);
        if (family.secondNameFace) {
            secondNames_.insert(name, QtFace(*family.secondNameFace));
        }
        onFamily(name);
    }
}

QFont FontconfigFamilySource::Face(const QString& name) const {
    // Qt lists some second names as families of their own ("DejaVu Sans
    // Condensed") and draws them as they are; the others it would take for
    // the first family's regular face.
    const auto second = secondNames_.constFind(name);
    if (second == secondNames_.constEnd() || QFontDatabase::families().contains(name)) {
        return FamilyFont(name);
    }
    return *second;
}

void FixedFamilySource::ReportFamilies(const std::function<void(const QString&)>& onFamily) const {
    for (const QString& family : families_) {
        onFamily(family);
    }
}

}  // namespace tarvel::ui
