// titration: the window program. Everything happens in the shell.
#include <QGuiApplication>

#include "ui/run.h"

int main(int argc, char** argv) {
  // Desktops find the window's menu entry and software-centre data by this
  // name (the Wayland app id; a window property on X11).
  QGuiApplication::setDesktopFileName(QStringLiteral(TITRATION_APP_ID));
  return ui::Run(argc, argv);
}
