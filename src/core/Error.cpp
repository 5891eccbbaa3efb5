#include "tarvel/Error.h"

#include <utility>

#include "tarvel/Utf8.h"

namespace tarvel {

Error::Error(std::u16string message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

IcuError::IcuError(std::u16string message, const char* errorName) : Error(std::move(message)), errorName_(errorName) {}

}  // namespace tarvel
