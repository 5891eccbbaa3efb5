#include "GlyphSources.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>

#include <unicode/utf16.h>

#include "EmojiDrawing.h"
#include "EmojiVersions.h"
#include "FontFamilies.h"
#include "tarvel/CharNames.h"

namespace tarvel::ui {

namespace {

// Of a longer character only this much is laid out, named or listed: a run
// of a million marks is one character.
constexpr qsizetype kShapedUnits = 256;
constexpr int kNamedCodePoints = 16;
// How many of the characters that the field cuts are named.
constexpr qsizetype kNamedCutCharacters = 16;
// How many drawn characters are remembered, at most, across tooltips.
constexpr qsizetype kKnownCharacters = 4096;

QString MoreLine(qsizetype remaining) {
    return QCoreApplication::translate("GlyphSources", "… and %1 more").arg(remaining);
}

std::u16string_view Units(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// The first `limit` characters of `text`; the walk stops there.
QList<DrawnCharacter> CharactersUpTo(const QString& text, int limit) {
    QList<DrawnCharacter> characters;
    if (limit <= 0) {
        return characters;
    }
    ForEachCharacter(Units(text), [&](std::u16string_view units, const Character& c) {
        characters.append({QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())), c, {}, 0});
        return characters.size() < limit;
    });
    return characters;
}

// How many of the text's `totals` characters `described` leaves out.
qsizetype Remaining(const TextTotals& totals, const QList<DrawnCharacter>& described) {
    return std::max<qsizetype>(0, static_cast<qsizetype>(totals.characters) - described.size());
}

// Calls `onCodePoint` for the code points of `units`, an unpaired surrogate
// standing for itself, up to `limit` of them.
template <typename F>
void ForCodePoints(QStringView units, int limit, F&& onCodePoint) {
    int seen = 0;
    for (qsizetype i = 0; i < units.size() && seen < limit; ++seen) {
        UChar32 value = 0;
        U16_NEXT(units.utf16(), i, units.size(), value);
        onCodePoint(static_cast<char32_t>(value));
    }
}

QString CodePointsColumn(const DrawnCharacter& d) {
    QStringList labels;
    ForCodePoints(d.text, kNamedCodePoints,
                  [&labels](char32_t value) { labels.append(QString::fromStdString(CodePointLabel(value))); });
    if (d.character.codePoints > static_cast<std::size_t>(kNamedCodePoints)) {
        labels.append(QStringLiteral("… (%1)").arg(d.character.codePoints));
    }
    return labels.join(u' ');
}

QString NameColumn(const DrawnCharacter& d, std::string_view language) {
    if (d.character.codePoints != 1) {
        return SpokenName(d.text, language);
    }
    char32_t value = 0;
    ForCodePoints(d.text, 1, [&value](char32_t v) { value = v; });
    const QString unicode = QString::fromStdString(CharName(value));
    const QString cldr = QString::fromStdString(EmojiName(Units(d.text), language));
    return cldr.isEmpty() || cldr.compare(unicode, Qt::CaseInsensitive) == 0 ? unicode
                                                                             : unicode + QStringLiteral(" · ") + cldr;
}

}  // namespace

QList<DrawnCharacter> DrawnCharacters(const QString& text, const QFont& font, const FontFamilySource& fonts, int limit,
                                      qsizetype* remaining) {
    QList<DrawnCharacter> drawn = CharactersUpTo(text, limit);
    if (remaining != nullptr) {
        *remaining = Remaining(CountText(Units(text)), drawn);
    }
    if (drawn.isEmpty()) {
        return drawn;
    }
    // Each distinct character is shaped once, apart from the others, and
    // remembered for the next tooltip: Qt 6.4 keeps no metrics of a colour
    // glyph drawn by a font that merges no other (as the field's sequences
    // are), so FreeType decodes its bitmap again at every layout. A space
    // between them keeps a mark from joining its neighbour.
    const CharacterFonts characterFonts = FieldCharacterFonts(font, fonts);
    const QString fontKey = font.families().join(u',') + u'|' + font.key() + u'|' + characterFonts.colour + u'|' +
                            (characterFonts.chosenIsColour ? u'c' : u'-') + u'|';
    static QHash<QString, std::pair<QStringList, int>> known;
    if (known.size() > kKnownCharacters) {
        known.clear();
    }
    QHash<QString, qsizetype> starts;
    QString sample;
    for (const DrawnCharacter& d : drawn) {
        const QString shaped = d.text.left(kShapedUnits);
        if (!starts.contains(shaped) && !known.contains(fontKey + shaped)) {
            if (!sample.isEmpty()) {
                sample += u' ';
            }
            starts.insert(shaped, sample.size());
            sample += shaped;
        }
    }
    if (!sample.isEmpty()) {
        QTextLayout layout(sample, font);
        layout.setFormats(CharacterFormats(sample, characterFonts));
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setNumColumns(static_cast<int>(sample.size()));
        }
        layout.endLayout();
        for (auto start = starts.cbegin(); start != starts.cend(); ++start) {
            std::pair<QStringList, int> result{{}, 0};
            for (const QGlyphRun& run :
                 layout.glyphRuns(static_cast<int>(start.value()), static_cast<int>(start.key().size()))) {
                const QString family = run.rawFont().familyName();
                if (!result.first.contains(family)) {
                    result.first.append(family);
                }
                result.second += static_cast<int>(run.glyphIndexes().size());
            }
            known.insert(fontKey + start.key(), result);
        }
    }
    for (DrawnCharacter& d : drawn) {
        const auto& result = known[fontKey + d.text.left(kShapedUnits)];
        d.families = result.first;
        d.glyphs = result.second;
    }
    return drawn;
}

QString SpokenName(QStringView character, std::string_view language) {
    qsizetype end = 0;
    int count = 0;
    for (; end < character.size() && count < kNamedCodePoints; ++count) {
        U16_FWD_1(character.utf16(), end, character.size());
    }
    if (end == character.size()) {
        return QString::fromStdString(CharacterName(Units(character), language));
    }
    return QString::fromStdString(CharacterName(Units(character.left(end)), language)) + QStringLiteral(" + …");
}

QString TotalsLine(const TextTotals& totals) {
    return QCoreApplication::translate("GlyphSources",
                                       "characters: %1 · code points: %2 · UTF-16 units: %3 · UTF-8 bytes: %4")
        .arg(totals.characters)
        .arg(totals.codePoints)
        .arg(totals.units)
        .arg(totals.utf8Bytes);
}

QString SpokenCharacters(const QString& text, std::string_view language, int limit) {
    if (text.isEmpty()) {
        return {};
    }
    const TextTotals totals = CountText(Units(text));
    const QList<DrawnCharacter> described = CharactersUpTo(text, limit);
    QStringList names;
    for (const DrawnCharacter& d : described) {
        names.append(SpokenName(d.text, language));
    }
    if (const qsizetype remaining = Remaining(totals, described); remaining > 0) {
        names.append(MoreLine(remaining));
    }
    return names.join(QStringLiteral(", ")) + QStringLiteral(". ") + TotalsLine(totals);
}

ToolTip GlyphSourceToolTipRows(const QString& text, const QFont& font, const FontFamilySource& fonts, bool familyChosen,
                               std::string_view language) {
    ToolTip tip;
    const QList<DrawnCharacter> drawn = DrawnCharacters(text, font, fonts, kDescribedCharacters, nullptr);
    if (drawn.isEmpty()) {
        return tip;
    }
    const TextTotals totals = CountText(Units(text));
    const qsizetype remaining = Remaining(totals, drawn);
    const QString asked = font.family();
    const QString colour = FieldCharacterFonts(font, fonts).colour;
    bool substituted = false;
    bool pieces = false;
    for (const DrawnCharacter& d : drawn) {
        ToolTipRow row;
        row.character = d.text;
        row.name = NameColumn(d, language);
        row.codePoints = CodePointsColumn(d);
        row.version = VersionLabel(d.text, d.character);
        const QString note = FontBehindNote(d.text, d.character, colour);
        if (!note.isEmpty() && !tip.fontNotes.contains(note)) {
            tip.fontNotes.append(note);
        }
        row.drawnBy = d.families.isEmpty()
                          ? QCoreApplication::translate("GlyphSources", "(no glyph)")
                          : d.families.join(QStringLiteral(" + ")) + QStringLiteral(" ×%1").arg(d.glyphs);
        row.substituted = std::any_of(d.families.cbegin(), d.families.cend(), [&asked](const QString& family) {
            return family.compare(asked, Qt::CaseInsensitive) != 0;
        });
        const bool emoji = d.character.rgiEmoji || d.character.emojiSequence;
        row.pieces = emoji && d.glyphs > 1;
        substituted = substituted || row.substituted;
        pieces = pieces || row.pieces;
        tip.rows.append(std::move(row));
    }
    if (remaining > 0) {
        tip.more = MoreLine(remaining);
    }
    tip.totals = TotalsLine(totals);
    if (substituted) {
        tip.legend.append(
            familyChosen
                ? QCoreApplication::translate("GlyphSources", "* drawn in place of the chosen family \"%1\"").arg(asked)
                : QCoreApplication::translate("GlyphSources", "* no family is chosen; the field asks for \"%1\"")
                      .arg(asked));
    }
    if (pieces) {
        tip.legend.append(
            QCoreApplication::translate("GlyphSources", "! an emoji that came out in more than one glyph"));
    }
    return tip;
}

QString GlyphSourceToolTip(const QString& text, const QFont& font, const FontFamilySource& fonts, bool familyChosen,
                           std::string_view language) {
    const ToolTip tip = GlyphSourceToolTipRows(text, font, fonts, familyChosen, language);
    if (tip.rows.isEmpty()) {
        return {};
    }
    qsizetype widths[4] = {0, 0, 0, 0};
    for (const ToolTipRow& row : tip.rows) {
        widths[0] = std::max(widths[0], row.character.size());
        widths[1] = std::max(widths[1], row.name.size());
        widths[2] = std::max(widths[2], row.codePoints.size());
        widths[3] = std::max(widths[3], row.version.size());
    }
    QStringList lines;
    for (const ToolTipRow& row : tip.rows) {
        QString line = row.character.leftJustified(widths[0]) + QStringLiteral("  ") +
                       row.name.leftJustified(widths[1]) + QStringLiteral("  ") +
                       row.codePoints.leftJustified(widths[2]) + QStringLiteral("  ") +
                       row.version.leftJustified(widths[3]) + QStringLiteral("  ") + row.drawnBy;
        if (row.substituted) {
            line += QStringLiteral("  *");
        }
        if (row.pieces) {
            line += QStringLiteral("  !");
        }
        lines.append(line);
    }
    if (!tip.more.isEmpty()) {
        lines.append(tip.more);
    }
    lines.append(tip.totals);
    lines.append(tip.fontNotes);
    lines.append(tip.legend);
    return lines.join(u'\n');
}

QString CutCharactersLine(const QString& text, const QList<qsizetype>& offsets) {
    if (offsets.isEmpty()) {
        return {};
    }
    QStringList characters;
    for (const qsizetype offset : offsets.first(std::min(offsets.size(), kNamedCutCharacters))) {
        const auto end =
            static_cast<qsizetype>(CharacterBoundary(Units(text), static_cast<std::size_t>(offset) + 1, true));
        characters.append(text.mid(offset, std::min(end - offset, kShapedUnits)));
    }
    if (offsets.size() > kNamedCutCharacters) {
        characters.append(MoreLine(offsets.size() - kNamedCutCharacters));
    }
    return QCoreApplication::translate("GlyphSources", "cut off at the field's top or bottom: %1")
        .arg(characters.join(u' '));
}

QString GlyphSourceToolTipMarkup(const QString& text, const QFont& font, const FontFamilySource& fonts,
                                 bool familyChosen, std::string_view language) {
    const ToolTip tip = GlyphSourceToolTipRows(text, font, fonts, familyChosen, language);
    if (tip.rows.isEmpty()) {
        return {};
    }
    // Rows and lines are never wrapped: a tooltip would break them at its width.
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    for (const ToolTipRow& row : tip.rows) {
        QString marks;
        if (row.substituted) {
            marks += u'*';
        }
        if (row.pieces) {
            marks += u'!';
        }
        html += QStringLiteral(
                    "<tr style=\"white-space:pre\"><td>%1</td><td style=\"padding-right:12px\">%2</td>"
                    "<td style=\"padding-right:12px\"><tt>%3</tt></td><td style=\"padding-right:12px\">%4</td>"
                    "<td>%5</td><td>%6</td></tr>")
                    .arg(row.character.toHtmlEscaped(), row.name.toHtmlEscaped(), row.codePoints.toHtmlEscaped(),
                         row.version.toHtmlEscaped(), row.drawnBy.toHtmlEscaped(), marks);
    }
    html += QStringLiteral("</table>");
    QStringList lines;
    if (!tip.more.isEmpty()) {
        lines.append(tip.more);
    }
    lines.append(tip.totals);
    lines.append(tip.fontNotes);
    lines.append(tip.legend);
    for (const QString& line : lines) {
        html += QStringLiteral("<p style=\"white-space:pre\">") + line.toHtmlEscaped() + QStringLiteral("</p>");
    }
    return html;
}

}  // namespace tarvel::ui
