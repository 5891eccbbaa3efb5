// Nonspacing marks as Unicode 5.2.0 classifies them.
#pragma once

namespace tarvel {

/// True when the 16-bit unit `u`, taken as a BMP code point on its own, has
/// General_Category Mn in Unicode 5.2.0. Surrogate units are never marks.
bool IsNonspacingMark52(char16_t u) noexcept;

}  // namespace tarvel
