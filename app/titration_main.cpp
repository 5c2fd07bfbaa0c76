// titration: the window program. The shell runs it around the main window.
#include <QGuiApplication>

#include "ui/shell/run.h"
#include "ui/window/mainwindow.h"

int main(int argc, char** argv) {
  // Desktops find the window's menu entry and software-centre data by this
  // name (the Wayland app id; a window property on X11).
  QGuiApplication::setDesktopFileName(QStringLiteral(TITRATION_APP_ID));
  return ui::Run(argc, argv, [](core::WorkingValues& values) -> std::unique_ptr<QWidget> {
    return std::make_unique<ui::TForm1>(values);
  });
}
