// UTF-16 to UTF-8 for messages that leave the program as bytes.
#pragma once

#include <string>
#include <string_view>

namespace tarvel {

/// Encodes UTF-16 `text` as UTF-8. Each unpaired surrogate becomes U+FFFD, so
/// the result is always valid UTF-8; U+0000 is kept as a 0 byte.
std::string ToUtf8(std::u16string_view text);

}  // namespace tarvel
