// The flat one-pixel border of the window's text fields.
#pragma once

#include <QColor>
#include <QList>

class QLineEdit;
class QPalette;
class QWidget;

namespace tarvel::ui {

/// The colour of a field's border in `palette` (its Active group): halfway
/// between the field and its text, so that it stands out from the field in
/// light and dark palettes alike (the shadow colour all but vanishes on some
/// dark fields).
QColor FieldBorderColour(const QPalette& palette);

/// Draws each of `fields` with a flat one-pixel border of FieldBorderColour
/// of its palette around its Base colour, in place of the style's frame, and
/// its text inside that border; the rest as the application's style draws
/// it. The palette is read at each paint; after a change of the
/// application's style, call again. The style that draws the fields is a
/// child of `owner` (their parent or one of its ancestors), made after them
/// so that it is deleted after them, in place of the one an earlier call made.
void ApplyFieldBorders(QWidget* owner, const QList<QLineEdit*>& fields);

}  // namespace tarvel::ui
