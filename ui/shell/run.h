#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "core/working_values.h"

namespace ui {

// Builds the main window on the run's working values.
using MainWindowFactory = std::function<std::unique_ptr<QWidget>(core::WorkingValues& values)>;

// The window program from start to end: shell, main window, event loop,
// shut-down. Returns the exit code: 0 after a normal end, 1 when there is
// no display or an error escaped start-up or shut-down.
int Run(int& argc, char** argv, const MainWindowFactory& make_main_window);

}  // namespace ui
