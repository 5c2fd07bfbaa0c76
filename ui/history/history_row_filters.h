#pragma once

#include <QWidget>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QToolButton;

namespace ui {

class HistoryModel;

// The History window's second row of filters: the analyst (on a record
// whose rows name one, a lab's server) and a range of days pressed, each
// end open until ticked (or a day chosen), so that at first every row
// shows. The row is shown by its button beside the text filter, so that
// it takes none of a small window's height until wanted; hidden again, it
// shows every row. Each change is
// applied through the model, so that the window keeps its place by id as
// with the text filter.
class HistoryRowFilters : public QWidget {
  Q_OBJECT

 public:
  HistoryRowFilters(HistoryModel& model, QWidget* parent);

  // The button that shows and hides the row.
  QToolButton* Toggle() const { return toggle_; }

  // Every row again: everyone, both ends open.
  void Clear();
  // Whether any of these filters hides rows.
  bool Narrows() const;
  // The button and the controls in the order Tab reaches them (hidden ones
  // too; Qt skips them).
  std::vector<QWidget*> TabOrder() const;

 private:
  void ApplyAnalyst();
  void ApplyDates();

  HistoryModel& model_;
  QToolButton* toggle_;
  QComboBox* analyst_;
  QCheckBox* from_on_;
  QDateEdit* from_;
  QCheckBox* to_on_;
  QDateEdit* to_;
};

}  // namespace ui
