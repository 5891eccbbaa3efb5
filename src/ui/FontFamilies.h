// Where the font chooser's family names come from, and the faces they name.
#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarvel::ui {

/// Whether the chooser lists a family name: every name but those of the
/// vertical-writing variants, which carry an "@" (anywhere in the name).
bool IsListedFamilyName(const QString& name);

/// The language of the user's messages, from LC_ALL, LC_MESSAGES or LANG
/// (the first that is set and not empty): "ja" for "ja_JP.UTF-8", lower
/// case. Empty for the C and POSIX locales and when none is set.
QString LocaleLanguage();

/// The installed font families, as the chooser lists them.
class FontFamilySource {
public:
    virtual ~FontFamilySource() = default;

    /// Calls `onFamily` once per name that the source reports and
    /// IsListedFamilyName allows, in the source's own order.
    void EnumFamilies(const std::function<void(const QString&)>& onFamily) const;

    /// A font that draws the listed family `name`: the family of that name,
    /// or, for a width or weight family that the font system knows only as a
    /// second name of a font ("DejaVu Sans Light"), that font's first family
    /// with its weight, width and slant. Size and other attributes are unset.
    virtual QFont Face(const QString& name) const;

    /// The family of the installed colour emoji font (fontconfig color=true,
    /// "Noto Color Emoji"), or an empty text when none is installed.
    virtual QString ColourEmojiFamily() const;

protected:
    virtual void ReportFamilies(const std::function<void(const QString&)>& onFamily) const = 0;
};

/// The family names that fontconfig knows for installed fonts: every name of
/// each font that is tagged English or not tagged at all, and those tagged
/// with `language` ("IPAゴシック" beside "IPAGothic" for "ja"), each
/// distinct name once, whole (never cut to a length), with none of Qt's
/// invented aliases or "[Foundry]" suffixes. Reports nothing when fontconfig
/// can't be initialised.
class FontconfigFamilySource final : public FontFamilySource {
public:
    explicit FontconfigFamilySource(QString language = LocaleLanguage()) : language_(std::move(language)) {}
    QFont Face(const QString& name) const override;

protected:
    void ReportFamilies(const std::function<void(const QString&)>& onFamily) const override;

private:
    QString language_;
    // Second names of fonts, with the face each stands for; filled as the
    // families are reported.
    mutable QHash<QString, QFont> secondNames_;
};

/// A fixed list, reported as given (duplicates included); a seam for tests
/// and for builds of the form that skip enumeration.
class FixedFamilySource final : public FontFamilySource {
public:
    explicit FixedFamilySource(QStringList families) : families_(std::move(families)) {}

protected:
    void ReportFamilies(const std::function<void(const QString&)>& onFamily) const override;

private:
    QStringList families_;
};

}  // namespace tarvel::ui
