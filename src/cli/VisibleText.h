// Text from the user as a terminal message may show it.
#pragma once

#include <string>
#include <string_view>

/// `text` (UTF-8) as UTF-8 that shows every character it has on a terminal:
/// a character that would print nothing, or act on the terminal, is written
/// as its code point, as in "U+001B". Those are the controls (C0, DEL and
/// C1), the format characters (U+FEFF, U+200B, U+200D...), the line and
/// paragraph separators, the spaces other than U+0020 and what is
/// unassigned. A byte of no UTF-8 character is written as "\xFF".
std::string VisibleText(std::string_view text);

/// The same for UTF-16 text, in which an unpaired surrogate is written as
/// its code point too.
std::string VisibleText(std::u16string_view text);
