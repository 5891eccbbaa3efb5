#include "tarvel/Error.h"

#include <new>
#include <string>
#include <utility>

#include "IcuFailure.h"
#include "tarvel/Utf8.h"

namespace tarvel {

Error::Error(std::u16string message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

IcuError::IcuError(std::u16string message, const char* errorName) : Error(std::move(message)), errorName_(errorName) {}

void detail::ThrowIcuFailure(UErrorCode status, std::u16string_view message) {
    if (status == U_MEMORY_ALLOCATION_ERROR) {
        throw std::bad_alloc();
    }
    const std::string_view name = u_errorName(status);
    throw IcuError(std::u16string(message) + std::u16string(name.begin(), name.end()), name.data());
}

}  // namespace tarvel
