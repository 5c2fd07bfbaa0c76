#pragma once

#include <QList>
#include <QLocale>
#include <QTest>

#include "core/decimal_mark.h"
#include "ui/shell/application.h"
#include "ui/shell/error_box.h"

// Each window test runs inside the real shell, with the locale pinned to C
// (decimal mark ".") whatever the machine's settings.
#define TITRATION_UI_TEST_MAIN(TestClass)                             \
  int main(int argc, char** argv) {                                   \
    ui::Application app(argc, argv);                                  \
    QLocale::setDefault(QLocale::c());                                \
    core::SetDecimalSeparatorSource([] { return std::string("."); }); \
    core::LoadDecimalMark();                                          \
    TestClass test;                                                   \
    return QTest::qExec(&test, argc, argv);                           \
  }

namespace ui_test {

// Puts a recorder in place of the modal error box for as long as it lives.
class ErrorBoxRecorder {
 public:
  ErrorBoxRecorder() {
    ui::Application::Instance()->SetErrorBoxDisplay(
        [this](const ui::ErrorBox& box, QWidget* owner) {
          boxes_.append(box);
          owners_.append(owner);
        });
  }
  ~ErrorBoxRecorder() { ui::Application::Instance()->SetErrorBoxDisplay(ui::ShowErrorBox); }
  ErrorBoxRecorder(const ErrorBoxRecorder&) = delete;
  ErrorBoxRecorder& operator=(const ErrorBoxRecorder&) = delete;

  const QList<ui::ErrorBox>& Boxes() const { return boxes_; }
  const QList<QWidget*>& Owners() const { return owners_; }

 private:
  QList<ui::ErrorBox> boxes_;
  QList<QWidget*> owners_;
};

}  // namespace ui_test
