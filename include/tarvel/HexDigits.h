// The hexadecimal digits that every notation of the program writes.
#pragma once

namespace tarvel {

/// The hexadecimal digits, upper case, by value: the listing, the formats,
/// the "U+" labels and the "\xFF" of a terminal message all write these.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace tarvel
