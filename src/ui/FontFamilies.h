// Where the font chooser's family names come from, and the faces they name.
#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tarvel::ui {

/// tarvel::IsListedFamilyName for a QString: no name with an "@".
bool IsListedFamilyName(const QString& name);

/// tarvel::UserLanguage() as a QString: the one language of the window's
/// translation, its family names and its character names.
QString UserLanguageName();

/// The fonts of the window: the installed families as the chooser lists
/// them, the face each listed name stands for, and the colour emoji family
/// that draws what a chosen family lacks. Implemented over fontconfig
/// (FontconfigFamilySource) and by a fixed list for tests (FixedFamilySource).
class FontFamilySource {
public:
    virtual ~FontFamilySource() = default;

    /// Calls `onFamily` once per name that the source reports and
    /// IsListedFamilyName allows, in the source's own order.
    void EnumFamilies(const std::function<void(const QString&)>& onFamily) const;

    /// `field` (a display field's font) drawing the listed family `name`:
    /// its size and other attributes kept, the family, weight, width and
    /// slant of Face(name), followed by ColourEmojiFamily() for what the
    /// family can't draw itself, before any monochrome fallback of
    /// fontconfig's. No colour family behind the colour family itself, nor
    /// behind a family Qt does not have (Qt would then draw even the digits
    /// from the emoji font). An empty `name` gives `field` unchanged.
    QFont FieldFont(const QString& name, const QFont& field) const;

    /// A font that draws the listed family `name`; size and other attributes
    /// are unset. By default the family of that name, set whole.
    virtual QFont Face(const QString& name) const;

    /// The family of the installed colour emoji font ("Noto Color Emoji"),
    /// or an empty text when there is none.
    virtual QString ColourEmojiFamily() const = 0;

    /// Whether `family` is a colour family: by default, whether it is
    /// ColourEmojiFamily() (in any letter case).
    virtual bool IsColourFamily(const QString& family) const;

protected:
    virtual void ReportFamilies(const std::function<void(const QString&)>& onFamily) const = 0;
};

/// The family names that fontconfig knows for installed fonts, as
/// tarvel::FamilyCatalog lists them for `language` ("IPAゴシック" beside
/// "IPAGothic" for "ja"; by default the user's language,
/// tarvel::UserLanguage()): each distinct name once, whole, with none of
/// Qt's invented aliases or "[Foundry]" suffixes. Reports nothing when
/// fontconfig can't be initialised.
class FontconfigFamilySource final : public FontFamilySource {
public:
    explicit FontconfigFamilySource(QString language = UserLanguageName()) : language_(std::move(language)) {}

    /// The family of the listed name, or, for a width or weight family that
    /// the font system knows only as a second name of a font ("DejaVu Sans
    /// Light"), that font's first family with its weight, width and slant.
    /// Second names are known once the families have been reported.
    QFont Face(const QString& name) const override;

    /// The colour font (fontconfig color=true) made for emoji, else the first
    /// colour font by name. Looked up once per report of the families.
    QString ColourEmojiFamily() const override;

    /// Whether `family` is the first family of any colour font
    /// (fontconfig color=true), looked up with ColourEmojiFamily().
    bool IsColourFamily(const QString& family) const override;

protected:
    void ReportFamilies(const std::function<void(const QString&)>& onFamily) const override;

private:
    QString language_;
    // Second names of fonts, with the face each stands for; filled as the
    // families are reported.
    mutable QHash<QString, QFont> secondNames_;
    mutable std::optional<QString> colourFamily_;
    mutable QStringList colourFamilies_;
};

/// A fixed list of families, reported as given (duplicates included), and a
/// fixed colour emoji family (none by default); each name is its own face.
/// A stand-in for fontconfig in tests and in builds of the form that skip
/// enumeration.
class FixedFamilySource final : public FontFamilySource {
public:
    explicit FixedFamilySource(QStringList families, QString colourFamily = {})
        : families_(std::move(families)), colourFamily_(std::move(colourFamily)) {}

    QString ColourEmojiFamily() const override { return colourFamily_; }

protected:
    void ReportFamilies(const std::function<void(const QString&)>& onFamily) const override;

private:
    QStringList families_;
    QString colourFamily_;
};

}  // namespace tarvel::ui
