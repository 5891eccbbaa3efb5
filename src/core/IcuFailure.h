// One way out for every failure of ICU's.
#pragma once

#include <unicode/utypes.h>

#include <string_view>

namespace tarvel::detail {

/// Throws for the failed ICU status `status`: std::bad_alloc when ICU ran
/// out of memory, as anywhere else; otherwise (its data missing or damaged)
/// tarvel::IcuError with `message` followed by ICU's name for the error.
[[noreturn]] void ThrowIcuFailure(UErrorCode status, std::u16string_view message);

}  // namespace tarvel::detail
