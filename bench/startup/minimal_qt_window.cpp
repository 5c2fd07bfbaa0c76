// The yardstick for the window program's start-up: a plain Qt Widgets
// window with the same kinds and number of controls, on Qt's defaults.
// It ends with exit code 0 once its first paint is on the screen.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

#include "bench/startup/first_paint_exit.h"

namespace {

// These are plain ASCII, so QString::fromLatin1 converts them exactly; a non-ASCII entry in UTF-8
// would come out garbled.
const char* const kEntries[] = {"none", "Be", "Mg", "Ca", "Sr", "Ba", "Sc", "Y",  "Ce",
                                "Eu",   "Tb", "Sm", "Nd", "Gd", "Er", "Lu", "La", "Pb",
                                "Ni",   "Cu", "Zn", "Ho", "Dy", "Fe", "Co"};

// The rectangle is relative to the parent widget. No layout manages the surface, so a control
// stays where it is put when the window is resized.
void Place(QWidget* widget, int x, int y, int width, int height) {
  widget->setGeometry(x, y, width, height);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Анализ"));
  // The window owns the surface and the surface owns the controls below, so no `new` here needs a
  // delete.
  auto* surface = new QWidget(&window);
  window.setCentralWidget(surface);
  window.menuBar()->addAction(QStringLiteral("&Exit"), &app, &QCoreApplication::quit);

  Place(new QLabel(QStringLiteral("Элемент"), surface), 8, 8, 66, 16);
  Place(new QLabel(QStringLiteral("Навеска"), surface), 96, 8, 60, 16);
  Place(new QLabel(QStringLiteral("Vэдта"), surface), 160, 8, 60, 16);
  Place(new QLabel(QStringLiteral("Vx"), surface), 224, 8, 40, 16);
  Place(new QLabel(QStringLiteral("Your sample has"), surface), 8, 72, 250, 16);
  auto* elements = new QComboBox(surface);
  elements->setEditable(true);
  for (const char* entry : kEntries) elements->addItem(QString::fromLatin1(entry));
  // Adding items to an empty combo box selects the first one; -1 undoes that, so the edit line
  // starts blank instead of showing "none".
  elements->setCurrentIndex(-1);
  Place(elements, 8, 32, 57, 21);
  Place(new QLineEdit(QStringLiteral("0"), surface), 96, 32, 41, 21);
  Place(new QLineEdit(QStringLiteral("0"), surface), 160, 32, 41, 21);
  Place(new QLineEdit(QStringLiteral("0"), surface), 224, 32, 41, 21);
  Place(new QLineEdit(surface), 88, 96, 81, 21);
  Place(new QPushButton(QStringLiteral("Okey"), surface), 16, 128, 241, 49);

  // Called before show(), so that the first paint cannot slip by before it is waited for.
  startup::ExitAfterFirstPaint(window);
  window.resize(288, 255);
  window.show();
  return app.exec();
}
