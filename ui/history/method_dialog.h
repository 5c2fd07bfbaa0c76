#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace ui {

class HistoryModel;

// "Method…": the lab's method for one element, kept in the record through
// the model: the repeatability limit r and the expanded uncertainty U
// (k = 2), each in % of the content or relative to it, for every content
// ("0,08") or by range ("10 to 20: 0,05; 20 to 40: 0,08"), and the number
// of parallels. Figures are typed with the decimal mark in use; a method
// that cannot decide is refused with the reason.
class MethodDialog : public QDialog {
  Q_OBJECT

 public:
  // Opens on `element`'s method, or on a blank one when it has none.
  MethodDialog(HistoryModel& model, const QString& element, QWidget* parent = nullptr);

 signals:
  // A method was kept for this element.
  void MethodKept(const QString& element);

 private:
  // The fields show the chosen element's method as the record keeps it.
  void ShowMethod();
  void Keep();
  void Refuse(const QString& message);

  HistoryModel& model_;
  QComboBox* element_;
  QLineEdit* r_;
  QComboBox* r_kind_;
  QLineEdit* u_;
  QComboBox* u_kind_;
  QSpinBox* parallels_;
};

}  // namespace ui
