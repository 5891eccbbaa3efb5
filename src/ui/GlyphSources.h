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

/// "U+1F6BA U+1F6AB …" for the first `limit` code points, then
/// "… and N more" when some were left out. Empty for an empty text.
QString CodePointNames(const QString& text, int limit = kDescribedCodePoints);

/// The plain-text tooltip for a display field: one line per code point,
/// "U+1F6BA  Noto Color Emoji", marked with "*" where the family is not
/// `font`'s own, a legend naming the chosen family when any is marked, and
/// "… and N more" past the first kDescribedCodePoints. Empty for an empty text.
QString GlyphSourceToolTip(const QString& text, const QFont& font);

}  // namespace tarvel::ui
