#pragma once

namespace ui {

// Keeps the first D-Bus use (Qt's accessibility bridge, as the window is
// built) from autolaunching a session bus when the environment names none:
// libdbus would start dbus-launch, which starts a new bus daemon for the
// display, or fails where it is not installed. No screen reader is on a bus
// made that way. One that runs on this display names its accessibility bus
// on the X root window, and Qt is pointed there directly, so accessibility
// works as before. Call once the application object is made (it holds the
// X connection) and before the main window is built.
void AvoidBusAutolaunch();

}  // namespace ui
