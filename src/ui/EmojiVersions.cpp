#include "EmojiVersions.h"

#include <QCoreApplication>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <iterator>
#include <string>

#include "Utf16View.h"

namespace tarvel::ui {

namespace {

QString EmojiVersionName(int tenths) { return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10); }

// How many emoji of each version are tried: enough to tell a version the
// font has from one it lacks. A single code point is looked up in the
// font's character map; a sequence must be shaped, which for a colour font
// costs Qt a bitmap each, so fewer of those.
constexpr std::size_t kSinglesPerVersion = 12;
constexpr std::size_t kSequencesPerVersion = 4;

// Whether `font` (which merges no other family) draws `emoji` as one glyph
// it has: a single code point by its character map, a sequence by shaping.
bool DrawsWhole(const QFont& font, const QRawFont& raw, const QString& emoji) {
    const QList<uint> codePoints = emoji.toUcs4();
    if (codePoints.size() == 1) {
        return raw.isValid() && raw.supportsCharacter(codePoints[0]);
    }
    QTextLayout layout(emoji, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs[0].rawFont().familyName().compare(font.family(), Qt::CaseInsensitive) != 0) {
        return false;
    }
    const QList<quint32> glyphs = runs[0].glyphIndexes();
    return glyphs.size() == 1 && glyphs[0] != 0;
}

}  // namespace

QString VersionLabel(QStringView character, const Character& c) {
    const CharacterFacts facts = FactsOf(Utf16View(character), c);
    if (facts.emojiVersionTenths != 0) {
        return QCoreApplication::translate("EmojiVersions", "Emoji %1").arg(EmojiVersionName(facts.emojiVersionTenths));
    }
    if (facts.unicodeVersion.empty()) {
        return {};
    }
    return QCoreApplication::translate("EmojiVersions", "Unicode %1").arg(QString::fromStdString(facts.unicodeVersion));
}

int CoveredEmojiVersion(const QString& family) {
    static QHash<QString, int> known;
    const auto found = known.constFind(family);
    if (found != known.cend()) {
        return found.value();
    }
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    int covered = 0;
    const std::vector<int> versions = EmojiVersions();
    for (auto version = versions.rbegin(); version != versions.rend() && covered == 0; ++version) {
        std::vector<std::u16string> emoji = EmojiOfVersion(*version);
        // The version's single code points where it has any, else its sequences.
        std::vector<std::u16string> singles;
        std::copy_if(emoji.begin(), emoji.end(), std::back_inserter(singles),
                     [](const std::u16string& e) { return QStringView(e).toUcs4().size() == 1; });
        const bool bySingles = !singles.empty();
        if (bySingles) {
            emoji = std::move(singles);
        }
        if (emoji.empty()) {
            continue;
        }
        // An even spread over those, from the first.
        const std::size_t probes = std::min(emoji.size(), bySingles ? kSinglesPerVersion : kSequencesPerVersion);
        std::size_t drawn = 0;
        for (std::size_t i = 0; i < probes; ++i) {
            drawn += DrawsWhole(font, raw, QString::fromStdU16String(emoji[i * emoji.size() / probes])) ? 1 : 0;
        }
        if (drawn * 10 >= probes * 9) {
            covered = *version;
        }
    }
    known.insert(family, covered);
    return covered;
}

QString FontBehindNote(QStringView character, const Character& c, const QString& colourFamily) {
    if (colourFamily.isEmpty() || !c.emoji) {
        return {};
    }
    const int version = FactsOf(Utf16View(character), c).emojiVersionTenths;
    if (version == 0) {
        return {};
    }
    // A family that draws no version whole is no emoji font to compare with.
    const int covered = CoveredEmojiVersion(colourFamily);
    if (covered == 0 || version <= covered) {
        return {};
    }
    return QCoreApplication::translate("EmojiVersions", "Emoji %1: newer than the installed %2, which draws Emoji %3")
        .arg(EmojiVersionName(version), colourFamily, EmojiVersionName(covered));
}

QStringList FontBehindNotes(const QString& text, const QString& colourFamily, int limit) {
    QStringList notes;
    if (colourFamily.isEmpty() || limit <= 0) {
        return notes;
    }
    int seen = 0;
    ForEachCharacter(Utf16View(text), [&](std::u16string_view units, const Character& c) {
        const QString note =
            FontBehindNote(QStringView(units.data(), static_cast<qsizetype>(units.size())), c, colourFamily);
        if (!note.isEmpty() && !notes.contains(note)) {
            notes.append(note);
        }
        return ++seen < limit;
    });
    return notes;
}

}  // namespace tarvel::ui
