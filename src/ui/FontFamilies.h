// Where the font chooser's family names come from.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace tarvel::ui {

/// Lists installed font families, one call of `onFamily` per family, in the
/// source's own order. Filtering and sorting are the chooser's business.
class FontFamilySource {
public:
    virtual ~FontFamilySource() = default;
    virtual void EnumFamilies(const std::function<void(const QString&)>& onFamily) const = 0;
};

/// The families that fontconfig knows for installed fonts: each distinct
/// primary family name once, whole (never cut to a length), with none of
/// Qt's invented aliases or "[Foundry]" suffixes. Reports nothing when
/// fontconfig can't be initialised.
class FontconfigFamilySource final : public FontFamilySource {
public:
    void EnumFamilies(const std::function<void(const QString&)>& onFamily) const override;
};

/// A fixed list, reported as given (duplicates included); a seam for tests
/// and for builds of the form that skip enumeration.
class FixedFamilySource final : public FontFamilySource {
public:
    explicit FixedFamilySource(QStringList families) : families_(std::move(families)) {}
    void EnumFamilies(const std::function<void(const QString&)>& onFamily) const override;

private:
    QStringList families_;
};

}  // namespace tarvel::ui
