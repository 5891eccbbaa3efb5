#include "FontFamilies.h"

#include <fontconfig/fontconfig.h>

#include <QSet>
#include <memory>

namespace tarvel::ui {

void FontconfigFamilySource::EnumFamilies(const std::function<void(const QString&)>& onFamily) const {
    if (FcInit() == FcFalse) {
        return;
    }
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)), &FcObjectSetDestroy);
    if (!pattern || !objects) {
        return;
    }
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontList(nullptr, pattern.get(), objects.get()), &FcFontSetDestroy);
    if (!fonts) {
        return;
    }
    // FcFontList yields one pattern per distinct family set; several sets can
    // share a primary name (localised secondary names differ), so dedupe.
    QSet<QString> seen;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || family == nullptr) {
            continue;
        }
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            onFamily(name);
        }
    }
}

void FixedFamilySource::EnumFamilies(const std::function<void(const QString&)>& onFamily) const {
    for (const QString& family : families_) {
        onFamily(family);
    }
}

}  // namespace tarvel::ui
