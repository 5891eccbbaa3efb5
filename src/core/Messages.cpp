#include "tarvel/Messages.h"

namespace tarvel {

std::u16string NotAnIntegerMessage(std::u16string_view item) {
    std::u16string message;
    message.reserve(1 + item.size() + kNotAnIntegerSuffix.size());
    message += u'\'';
    message += item;
    message += kNotAnIntegerSuffix;
    return message;
}

std::u16string PresentedMessage(std::u16string_view message) {
    std::u16string shown;
    shown.reserve(message.size() + 1);
    shown += message;
    if (!shown.empty() && shown.back() > u'.') {
        shown += u'.';
    }
    return shown;
}

}  // namespace tarvel
