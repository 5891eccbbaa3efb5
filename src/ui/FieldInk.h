// How far the ink of a display field's characters reaches above and below
// the baseline, measured in pixels as the field draws them, and where that
// puts the baseline in a field of a given height.
#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTextLayout>
#include <functional>

namespace tarvel::ui {

/// Rows [top, bottom) that hold ink, counted from the baseline (row 0 is the
/// first row below it; the rows above it are negative). Empty when
/// top >= bottom.
struct InkRows {
    int top = 0;
    int bottom = 0;
    bool Empty() const { return top >= bottom; }
    int Height() const { return Empty() ? 0 : bottom - top; }
    /// The rows of both.
    InkRows United(const InkRows& other) const;
};

/// What one character, or a whole text, needs of a line edit's height.
struct LineInk {
    InkRows ink;           ///< the rows its pixels cover
    qreal lineAscent = 0;  ///< the ascent of the text layout's line
    /// The height of QFontMetricsF::boundingRect of it in the field's font,
    /// without formats: what QLineEdit centres.
    qreal boxHeight = 0;
    /// Both together, as on one line; of the box heights the larger, as
    /// Qt's metrics take them for the pieces of a line.
    LineInk United(const LineInk& other) const;
};

/// The formats (UTF-16 offsets into its argument) that draw a text as the
/// field does.
using FieldFormats = std::function<QList<QTextLayout::FormatRange>(const QString&)>;

/// Measures characters as a field of font `font` draws them with the
/// formats of `formats`: each character is laid out and drawn on its own,
/// and its covered pixel rows (any alpha) are counted. Each distinct
/// character is measured once and remembered; of a character longer than
/// 256 units, only its first 256.
class CharacterInk {
public:
    CharacterInk(const QFont& font, FieldFormats formats);

    /// The ink of one character (its units, as ForEachCharacter gives them).
    const LineInk& Of(QStringView character);

    /// The ink of `text` on one line: its characters' rows united, the
    /// largest ascent and box height. Of an empty text, the font's own
    /// ascent and no ink or box. Linear in the length of `text`.
    LineInk OfText(const QString& text);

    /// The UTF-16 offsets, in order, of the characters of `text` whose ink
    /// leaves rows [first, last) when the baseline is row `baseline`.
    QList<qsizetype> Outside(const QString& text, int baseline, int first, int last);

    const QFont& Font() const { return font_; }

private:
    QFont font_;
    FieldFormats formats_;
    QHash<QString, LineInk> known_;
};

/// The baseline row for a line whose ink covers `ink` (rows from the
/// baseline) in a field showing rows [first, last): `preferred` when the
/// ink is seen whole there, else the nearest row from which it is; and
/// `preferred` when the ink is taller than the field.
int PlaceBaseline(const InkRows& ink, int first, int last, int preferred);

}  // namespace tarvel::ui
