#pragma once

namespace ui {

// The window program from start to end: shell, main window, event loop,
// shut-down. Returns the exit code: 0 after a normal end, 1 when there is
// no display or an error escaped start-up or shut-down.
int Run(int& argc, char** argv);

}  // namespace ui
