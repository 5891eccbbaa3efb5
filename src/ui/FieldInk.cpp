#include "FieldInk.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "Utf16View.h"
#include "tarvel/Characters.h"

namespace tarvel::ui {

namespace {

// Of a longer character only this much is measured: a run of a million
// marks is one character, and the first stack of them already shows
// whether the field can hold it.
constexpr qsizetype kMeasuredUnits = 256;
// How many measured characters are remembered, at most.
constexpr qsizetype kKnownCharacters = 1 << 16;
// The picture a character is drawn into for measuring stays below this
// size on each side.
constexpr int kMaxSide = 4096;

// The rows of `image` that hold any ink, counted from row `baseline`.
InkRows InkedRows(const QImage& image, int baseline) {
    InkRows rows;
    bool any = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; })) {
            if (!any) {
                rows.top = y - baseline;
                any = true;
            }
            rows.bottom = y - baseline + 1;
        }
    }
    return rows;
}

LineInk Measure(const QString& character, const QFont& font, const FieldFormats& formats) {
    LineInk result;
    result.boxHeight = QFontMetricsF(font).boundingRect(character).height();
    QTextLayout layout(character, font);
    layout.setFormats(formats(character));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return result;
    }
    line.setNumColumns(static_cast<int>(character.size()));
    layout.endLayout();
    result.lineAscent = line.ascent();
    // Room for all the glyphs' boxes and the line's, and a margin beyond
    // them, since a colour glyph may report no box at all.
    QRectF extent(0, -line.ascent(), line.naturalTextWidth(), line.ascent() + line.descent());
    for (const QGlyphRun& run : layout.glyphRuns()) {
        extent = extent.united(run.boundingRect().translated(0, -line.ascent()));
    }
    const int margin = std::max(QFontInfo(font).pixelSize(), 1);
    const int left = std::min(static_cast<int>(std::floor(extent.left())) - margin, 0);
    const int top = static_cast<int>(std::floor(extent.top())) - margin;
    const int width = std::min(static_cast<int>(std::ceil(extent.right())) + margin - left, kMaxSide);
    const int height = std::min(static_cast<int>(std::ceil(extent.bottom())) + margin - top, kMaxSide);
    const int baseline = -top;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        layout.draw(&painter, QPointF(-left, baseline - line.ascent()));
    }
    result.ink = InkedRows(image, baseline);
    return result;
}

}  // namespace

InkRows InkRows::United(const InkRows& other) const {
    if (Empty()) {
        return other;
    }
    if (other.Empty()) {
        return *this;
    }
    return {std::min(top, other.top), std::max(bottom, other.bottom)};
}

LineInk LineInk::United(const LineInk& other) const {
    return {ink.United(other.ink), std::max(lineAscent, other.lineAscent), std::max(boxHeight, other.boxHeight)};
}

namespace {

// Calls `onCharacter(units, offset)` for each character of `text`. In an
// ASCII text without CR every unit is a character of its own, so no break
// rules are needed: ICU's are not loaded for the design text the field
// starts with.
template <class F>
void ForEachCharacterOf(const QString& text, F&& onCharacter) {
    if (std::all_of(text.cbegin(), text.cend(), [](QChar unit) { return unit.unicode() < 0x80 && unit != u'\r'; })) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            onCharacter(QStringView(text).mid(i, 1), i);
        }
        return;
    }
    ForEachCharacter(Utf16View(text), [&](std::u16string_view units, const Character& c) {
        onCharacter(QStringView(units.data(), static_cast<qsizetype>(units.size())), static_cast<qsizetype>(c.offset));
        return true;
    });
}

}  // namespace

CharacterInk::CharacterInk(const QFont& font, FieldFormats formats) : font_(font), formats_(std::move(formats)) {}

const LineInk& CharacterInk::Of(QStringView character) {
    const QString key = character.left(kMeasuredUnits).toString();
    auto known = known_.constFind(key);
    if (known == known_.constEnd()) {
        if (known_.size() >= kKnownCharacters) {
            known_.clear();
        }
        known = known_.insert(key, Measure(key, font_, formats_));
    }
    return *known;
}

LineInk CharacterInk::OfText(const QString& text) {
    if (text.isEmpty()) {
        const QFontMetricsF metrics(font_);
        return {{}, metrics.ascent(), 0};
    }
    LineInk total;
    ForEachCharacterOf(text, [&](QStringView character, qsizetype) { total = total.United(Of(character)); });
    return total;
}

QList<qsizetype> CharacterInk::Outside(const QString& text, int baseline, int first, int last) {
    QList<qsizetype> offsets;
    ForEachCharacterOf(text, [&](QStringView character, qsizetype offset) {
        const InkRows& ink = Of(character).ink;
        if (!ink.Empty() && (baseline + ink.top < first || baseline + ink.bottom > last)) {
            offsets.append(offset);
        }
    });
    return offsets;
}

int PlaceBaseline(const InkRows& ink, int first, int last, int preferred) {
    if (ink.Empty() || ink.Height() > last - first) {
        return preferred;
    }
    return std::clamp(preferred, first - ink.top, last - ink.bottom);
}

}  // namespace tarvel::ui
