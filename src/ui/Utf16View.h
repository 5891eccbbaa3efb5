// Qt's strings handed to the core, which reads UTF-16 as char16_t.
#pragma once

#include <QStringView>

#include <cstddef>
#include <string_view>

namespace tarvel::ui {

/// The UTF-16 units of `text`, without a copy; valid while `text` is.
inline std::u16string_view Utf16View(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace tarvel::ui
