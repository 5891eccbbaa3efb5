// What Unicode 17.0 knows beyond the ICU that the program runs with.
#pragma once

namespace tarvel::detail {

/// The Emoji property of Unicode 17.0: ICU's answer, or one of the code
/// points made emoji after Unicode 15.0.
bool IsEmojiCodePoint(char32_t c);

}  // namespace tarvel::detail
