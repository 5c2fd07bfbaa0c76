#pragma once

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/working_values.h"
#include "ui/window/element_box.h"
#include "ui/window/mainwindow.h"
#include "ui/window/number_field.h"

namespace ui_test {

// A shown, active main window with its own working values.
struct MainWindow {
  core::WorkingValues values;
  ui::TForm1 form{values};

  template <typename T>
  T* Get(const QString& name) {
    T* control = form.findChild<T*>(name);
    if (control == nullptr) qFatal("no control %s", qPrintable(name));
    return control;
  }
  ui::ElementBox* Box() { return Get<ui::ElementBox>("ComboBox1"); }
  ui::NumberField* Edit(int n) { return Get<ui::NumberField>("Edit" + QString::number(n)); }
  QLabel* Label(int n) { return Get<QLabel>("Label" + QString::number(n)); }
  QPushButton* Button() { return Get<QPushButton>("Button1"); }

  bool Show() {
    form.show();
    // Without a window manager (a bare X server) nobody else activates it.
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
  }
  // As a user would: type the element, fill the three fields, press Okey.
  void Enter(const QString& element, const QString& mass, const QString& edta, const QString& vx) {
    QTest::keyClicks(Box(), element);
    Edit(1)->setText(mass);
    Edit(2)->setText(edta);
    Edit(3)->setText(vx);
  }
  void Press() { QTest::mouseClick(Button(), Qt::LeftButton); }
  QString FocusName() const {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
  }
};

}  // namespace ui_test
