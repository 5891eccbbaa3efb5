#include "GlyphSources.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>

namespace tarvel::ui {

namespace {

QString CodePointName(char32_t value) {
    return QStringLiteral("U+%1").arg(static_cast<uint>(value), 4, 16, QLatin1Char('0')).toUpper();
}

// Calls `onCodePoint(value, index, length)` for the code points of `text`,
// pairing surrogates and leaving unpaired ones as they are, and stops after
// `limit` of them. Returns how many code points were left out.
template <class OnCodePoint>
qsizetype ForEachCodePoint(const QString& text, int limit, OnCodePoint&& onCodePoint) {
    qsizetype count = 0;
    qsizetype skipped = 0;
    for (qsizetype i = 0; i < text.size();) {
        const QChar u = text.at(i);
        const bool pair = u.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const int length = pair ? 2 : 1;
        if (count < limit) {
            onCodePoint(pair ? QChar::surrogateToUcs4(u, text.at(i + 1)) : char32_t{u.unicode()}, i, length);
            ++count;
        } else {
            ++skipped;
        }
        i += length;
    }
    return skipped;
}

QString MoreLine(qsizetype remaining) { return QStringLiteral("… and %1 more").arg(remaining); }

}  // namespace

QList<DrawnCodePoint> DrawnCodePoints(const QString& text, const QFont& font, int limit, qsizetype* remaining) {
    struct Span {
        char32_t value;
        qsizetype index;
        int length;
    };
    QList<Span> spans;
    const qsizetype left = ForEachCodePoint(text, limit, [&spans](char32_t value, qsizetype index, int length) {
        spans.append({value, index, length});
    });
    if (remaining != nullptr) {
        *remaining = left;
    }
    QList<DrawnCodePoint> drawn;
    if (spans.isEmpty()) {
        return drawn;
    }
    // Shape only the described prefix: a long text would cost a full layout.
    const QString prefix = text.left(spans.back().index + spans.back().length);
    QTextLayout layout(prefix, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(1e9);
    }
    layout.endLayout();
    for (const Span& span : spans) {
        const QList<QGlyphRun> runs = layout.glyphRuns(static_cast<int>(span.index), span.length);
        drawn.append({span.value, runs.isEmpty() ? QString() : runs.front().rawFont().familyName()});
    }
    return drawn;
}

QString CodePointNames(const QString& text, int limit) {
    QStringList names;
    const qsizetype left =
        ForEachCodePoint(text, limit, [&names](char32_t value, qsizetype, int) { names.append(CodePointName(value)); });
    if (left > 0) {
        names.append(MoreLine(left));
    }
    return names.join(u' ');
}

QString GlyphSourceToolTip(const QString& text, const QFont& font) {
    qsizetype remaining = 0;
    const QList<DrawnCodePoint> drawn = DrawnCodePoints(text, font, kDescribedCodePoints, &remaining);
    if (drawn.isEmpty()) {
        return {};
    }
    const QString chosen = font.family();
    QStringList lines;
    bool marked = false;
    for (const DrawnCodePoint& d : drawn) {
        const QString family = d.family.isEmpty() ? QStringLiteral("(no glyph)") : d.family;
        const bool substituted = d.family.compare(chosen, Qt::CaseInsensitive) != 0;
        marked = marked || substituted;
        lines.append(CodePointName(d.value) + QStringLiteral("  ") + family +
                     (substituted ? QStringLiteral("  *") : QString()));
    }
    if (remaining > 0) {
        lines.append(MoreLine(remaining));
    }
    if (marked) {
        lines.append(QStringLiteral("* drawn in place of the chosen family \"%1\"").arg(chosen));
    }
    return lines.join(u'\n');
}

}  // namespace tarvel::ui
