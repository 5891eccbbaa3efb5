// Process-wide set-up of the window program.
#pragma once

class QApplication;

namespace tarvel::ui {

/// Turns off every kind of DPI scaling, so that the window is laid out in
/// fixed pixels at 96 logical DPI. Must run before QApplication exists.
void PrepareDisplayEnvironment();

/// False when no display can be reached: a desktop platform was asked for
/// (or none) while neither DISPLAY nor WAYLAND_DISPLAY is set.
bool HasDisplay();

/// Application name, version and window icon.
void ConfigureApplication(QApplication& app);

}  // namespace tarvel::ui
