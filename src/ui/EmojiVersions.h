// The Unicode and emoji versions of characters, and where the installed
// colour emoji font falls behind them.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include "tarvel/Characters.h"

namespace tarvel::ui {

/// The version of one character (its units, as ForEachCharacter gives them
/// with `c`): "Emoji 15.1" for an emoji on a line of emoji-test.txt, else
/// "Unicode 6.0" for the version that assigned its newest code point; empty
/// when none of its code points is assigned.
QString VersionLabel(QStringView character, const Character& c);

/// The newest emoji version, times ten (151 for Emoji 15.1), that the font
/// family `family` draws: the newest version of which it draws nine in ten
/// emoji or more as one glyph of its own (no other family standing in),
/// trying up to a dozen spread over each version's emoji. 0 when it draws no
/// version so. Worked out from the font itself (its character map, and
/// shaping for sequences), once per family and remembered.
int CoveredEmojiVersion(const QString& family);

/// For an emoji newer than what the colour family `colourFamily` draws, the
/// note that says so: "Emoji 16.0: newer than the installed Noto Color
/// Emoji, which draws Emoji 15.1" (translated); else, and when
/// `colourFamily` is empty or draws no emoji version whole, an empty text.
QString FontBehindNote(QStringView character, const Character& c, const QString& colourFamily);

/// The distinct FontBehindNote texts of the characters of `text`, in the
/// order of the characters, looking at its first `limit` characters.
QStringList FontBehindNotes(const QString& text, const QString& colourFamily, int limit);

}  // namespace tarvel::ui
