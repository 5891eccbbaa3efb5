// "Copy as": a text field's context menu offers the characters in every
// notation of tarvel/Formats.h; "Paste decoded" reads any of them back.
#pragma once

#include <functional>
#include <initializer_list>

class QLineEdit;
class QMenu;

namespace tarvel::ui {

/// Gives each of `fields` a context menu (right click or the Menu key) of
/// the field's standard entries with a "Copy as" submenu after Copy: one
/// entry per format, each copying `source`'s selection, or all of its text
/// when nothing is selected, in that format to the clipboard. The submenu
/// is disabled while `source` is empty. `source` and the fields must
/// outlive the menus; the fields' context menu policy is taken over.
/// `extend`, when given, is called with the field and each menu before the
/// menu is shown, to add entries of its own.
void AddCopyAsMenu(QLineEdit* source, std::initializer_list<QLineEdit*> fields,
                   const std::function<void(QLineEdit* field, QMenu* menu)>& extend = {});

/// `field`'s standard context menu with the "Copy as" submenu for `source`,
/// as the fields show it; the caller owns it. The menu of `source` itself
/// also has "Paste decoded" after the submenu: it reads the clipboard's text
/// as a mixed text of escapes (tarvel::ReadMixed) and inserts the characters
/// at the cursor, as a paste does; it is disabled while the clipboard holds
/// no text.
QMenu* CreateContextMenuWithCopyAs(QLineEdit* field, QLineEdit* source);

}  // namespace tarvel::ui
