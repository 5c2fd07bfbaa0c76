// titration: the window program. The shell runs it around the main window.
#include "ui/shell/run.h"
#include "ui/window/mainwindow.h"

int main(int argc, char** argv) {
  return ui::Run(argc, argv, [](core::WorkingValues& values) -> std::unique_ptr<QWidget> {
    return std::make_unique<ui::TForm1>(values);
  });
}
