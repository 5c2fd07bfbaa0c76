#pragma once

#include <QWidget>
#include <functional>

namespace app {

// Called with the main window once it is built, before it is first shown.
using BeforeShow = std::function<void(QWidget& window)>;

// The window program from start to end: the main window, with the recorder
// that keeps every content it shows in the results record, run by the
// shell.
// Returns the exit code.
int RunWindowProgram(int& argc, char** argv, const BeforeShow& before_show = {});

}  // namespace app
