// Process-wide set-up of the window program.
#pragma once

#include <QApplication>
#include <memory>

namespace tarvel::ui {

/// Turns off every kind of DPI scaling, so that the window is laid out in
/// fixed pixels at 96 logical DPI. Must run before QApplication exists.
void PrepareDisplayEnvironment();

/// False when no display can be reached: a desktop platform was asked for
/// (or none) while neither DISPLAY nor WAYLAND_DISPLAY is set.
bool HasDisplay();

/// Installs the program's translation for the user's locale
/// (QLocale::system()), embedded in the program, and Qt's own "qtbase"
/// translation where it is installed, into the running application. Leaves
/// the English texts where there is none.
void LoadTranslations();

/// Prepares the environment and creates the application with Tarvel's name,
/// version, translations and accessible interfaces; the window icon follows
/// once the first window has been exposed and painted. The program takes no command line: Qt is given the
/// program name alone (`programPath`, argv[0]; may be null), so that none of
/// Qt's own options (-qwindowtitle, -qwindowgeometry, -reverse, ...) apply.
/// The platform is still chosen by QT_QPA_PLATFORM, DISPLAY and
/// WAYLAND_DISPLAY. Without a usable display it says so on stderr and returns
/// null instead of letting the platform plugin abort the process.
std::unique_ptr<QApplication> StartApplication(char* programPath);

}  // namespace tarvel::ui
