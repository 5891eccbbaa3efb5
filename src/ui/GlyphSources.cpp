#include "GlyphSources.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>

#include <unicode/utf16.h>

#include "tarvel/CharNames.h"

namespace tarvel::ui {

namespace {

QString CodePointName(char32_t value) { return QString::fromStdString(CodePointLabel(value)); }

QString UnicodeName(char32_t value) { return QString::fromStdString(CharName(value)); }

// The first `limit` code points of `text`, and in `remaining` how many were
// left out.
QList<char32_t> CodePointsUpTo(const QString& text, int limit, qsizetype* remaining) {
    QList<char32_t> values;
    qsizetype count = 0;
    const char16_t* const units = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < text.size();) {
        UChar32 value = 0;
        U16_NEXT(units, i, text.size(), value);  // an unpaired surrogate stands for itself
        if (count++ < limit) {
            values.append(static_cast<char32_t>(value));
        }
    }
    *remaining = std::max<qsizetype>(0, count - limit);
    return values;
}

QString MoreLine(qsizetype remaining) {
    return QCoreApplication::translate("GlyphSources", "… and %1 more").arg(remaining);
}

}  // namespace

QList<DrawnCodePoint> DrawnCodePoints(const QString& text, const QFont& font, int limit, qsizetype* remaining) {
    qsizetype left = 0;
    const QList<char32_t> values = CodePointsUpTo(text, limit, &left);
    if (remaining != nullptr) {
        *remaining = left;
    }
    QList<DrawnCodePoint> drawn;
    if (values.isEmpty()) {
        return drawn;
    }
    // Each distinct code point is shaped once, apart from the others: laying
    // out a colour emoji makes FreeType decode its PNG bitmap every time, and
    // Qt picks a font for each character on its own anyway. A space between
    // them keeps a mark or a selector from joining its neighbour.
    QHash<char32_t, QString> families;
    QList<char32_t> distinct;
    for (const char32_t value : values) {
        if (!families.contains(value)) {
            families.insert(value, QString());
            distinct.append(value);
        }
    }
    QString sample;
    QList<qsizetype> starts;
    for (const char32_t value : distinct) {
        if (!sample.isEmpty()) {
            sample += u' ';
        }
        starts.append(sample.size());
        sample += QString::fromUcs4(&value, 1);
    }
    QTextLayout layout(sample, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(1e9);
    }
    layout.endLayout();
    for (qsizetype i = 0; i < distinct.size(); ++i) {
        const int length = distinct[i] > 0xFFFF ? 2 : 1;
        const QList<QGlyphRun> runs = layout.glyphRuns(static_cast<int>(starts[i]), length);
        families[distinct[i]] = runs.isEmpty() ? QString() : runs.front().rawFont().familyName();
    }
    for (const char32_t value : values) {
        drawn.append({value, families.value(value)});
    }
    return drawn;
}

QString CodePointNames(const QString& text, int limit) {
    qsizetype left = 0;
    QStringList names;
    for (const char32_t value : CodePointsUpTo(text, limit, &left)) {
        names.append(UnicodeName(value));
    }
    if (left > 0) {
        names.append(MoreLine(left));
    }
    return names.join(QStringLiteral(", "));
}

QString GlyphSourceToolTip(const QString& text, const QFont& font, bool familyChosen) {
    qsizetype remaining = 0;
    const QList<DrawnCodePoint> drawn = DrawnCodePoints(text, font, kDescribedCodePoints, &remaining);
    if (drawn.isEmpty()) {
        return {};
    }
    const QString asked = font.family();
    struct Row {
        QString code;
        QString name;
        QString family;
        bool marked;
    };
    QList<Row> rows;
    qsizetype codeWidth = 0;
    qsizetype nameWidth = 0;
    bool marked = false;
    for (const DrawnCodePoint& d : drawn) {
        Row row{CodePointName(d.value), UnicodeName(d.value),
                d.family.isEmpty() ? QCoreApplication::translate("GlyphSources", "(no glyph)") : d.family,
                d.family.compare(asked, Qt::CaseInsensitive) != 0};
        codeWidth = std::max(codeWidth, row.code.size());
        nameWidth = std::max(nameWidth, row.name.size());
        marked = marked || row.marked;
        rows.append(std::move(row));
    }
    QStringList lines;
    for (const Row& row : rows) {
        QString line = row.code.leftJustified(codeWidth) + QStringLiteral("  ") + row.name.leftJustified(nameWidth) +
                       QStringLiteral("  ") + row.family;
        if (row.marked) {
            line += QStringLiteral("  *");
        }
        lines.append(line);
    }
    if (remaining > 0) {
        lines.append(MoreLine(remaining));
    }
    if (marked) {
        lines.append(
            familyChosen
                ? QCoreApplication::translate("GlyphSources", "* drawn in place of the chosen family \"%1\"").arg(asked)
                : QCoreApplication::translate("GlyphSources", "* no family is chosen; the field asks for \"%1\"")
                      .arg(asked));
    }
    return lines.join(u'\n');
}

QString GlyphSourceToolTipMarkup(const QString& text, const QFont& font, bool familyChosen) {
    const QString tip = GlyphSourceToolTip(text, font, familyChosen);
    return tip.isEmpty() ? tip : QStringLiteral("<pre>") + tip.toHtmlEscaped() + QStringLiteral("</pre>");
}

}  // namespace tarvel::ui
