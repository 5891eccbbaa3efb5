// The program's own messages, in the one language the program speaks to the
// user in its error boxes and diagnostics.
#pragma once

#include <string>
#include <string_view>

namespace tarvel {

/// What follows the quoted item in the message for a list item that is no
/// integer: "'" item "' は整数ではありません".
inline constexpr std::u16string_view kNotAnIntegerSuffix = u"' は整数ではありません";

/// The message for the font chooser refusing a family name.
inline constexpr std::u16string_view kCannotInsertLine = u"行を挿入できません";

/// The message when ICU can't break a text into characters (its data is
/// missing); the name of ICU's error code follows.
inline constexpr std::u16string_view kCannotBreakCharacters = u"文字の区切りを求められません: ";

/// The message when ICU can't name a character (its data is missing or
/// damaged); the name of ICU's error code follows.
inline constexpr std::u16string_view kCannotNameCharacters = u"文字の名前を求められません: ";

/// "'<item>' は整数ではありません", with the item exactly as given.
std::u16string NotAnIntegerMessage(std::u16string_view item);

/// An error message as it is shown to the user: with "." appended when its
/// last UTF-16 unit is above U+002E (an empty message stays empty).
std::u16string PresentedMessage(std::u16string_view message);

}  // namespace tarvel
