// Which font really draws each character: Qt's shaping often takes glyphs
// from a fallback family (colour emoji above all) instead of the chosen one.
#pragma once

#include <QFont>
#include <QList>
#include <QString>

namespace tarvel::ui {

/// At most this many code points are described; the rest are counted.
inline constexpr int kDescribedCodePoints = 64;

/// One code point of a text and the family whose glyph Qt drew for it.
struct DrawnCodePoint {
    char32_t value = 0;  // an unpaired surrogate stands for itself
    QString family;      // empty when no glyph run covered it
};

/// The first `limit` code points of `text` with the family of the glyph run
/// that draws each in `font`, from QTextLayout's shaping. `remaining`
/// receives the number of code points left out. Lays out only that prefix.
QList<DrawnCodePoint> DrawnCodePoints(const QString& text, const QFont& font, int limit, qsizetype* remaining);

/// The Unicode names of the first `limit` code points, "WOMENS SYMBOL, NO
/// ENTRY SIGN", then "… and N more" when some were left out. Empty for an
/// empty text.
QString CodePointNames(const QString& text, int limit = kDescribedCodePoints);

/// The plain-text tooltip for a display field: one line per code point,
/// "U+1F6BA  WOMENS SYMBOL  Noto Color Emoji", in columns padded for 4- to
/// 6-digit code points, marked with "*" where the family that drew it is not
/// the one `font` asks for, "… and N more" past the first
/// kDescribedCodePoints, and, when any line is marked, a legend: the family
/// the user chose (`familyChosen`), or that none is chosen and which family
/// the field asks for. Empty for an empty text.
QString GlyphSourceToolTip(const QString& text, const QFont& font, bool familyChosen);

/// GlyphSourceToolTip as the rich text that QToolTip shows: the plain text
/// escaped and preformatted, in a fixed-pitch font, so that the columns line
/// up. Empty for an empty text.
QString GlyphSourceToolTipMarkup(const QString& text, const QFont& font, bool familyChosen);

}  // namespace tarvel::ui
