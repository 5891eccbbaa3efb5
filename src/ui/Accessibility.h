// How the window's own widgets present themselves to assistive technology.
#pragma once

namespace tarvel::ui {

/// Installs the accessible interfaces of the program's widgets: the main
/// window (TForm1) and the families window are frames, as any application's
/// windows are, not plain panes; the error box is an alert that says it is modal. Once per
/// process; later calls do nothing. Needs no application object.
void InstallAccessibleFactories();

}  // namespace tarvel::ui
