#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "history/result_row.h"

class QAction;
class QLabel;
class QPushButton;
class QWidget;

namespace ui {

class HistoryModel;

// A result that is released never changes: its correction is the next
// press of its element in the main window, recorded on the lab's server as
// a new result that names the one it replaces and why.
struct ArmedCorrection {
  std::int64_t replaces = 0;
  std::string element;
  QString reason;
};

// The History window's "Correct…": offered on a lab server when exactly one
// released result, not yet corrected, is selected. It asks the reason and
// arms the next press of that result's element as its correction; the
// window says so, and "Cancel correction" disarms it. The recorder takes
// the armed correction at the press and says when it was recorded.
// Closing the window disarms it too: a press is a correction only while the
// window can say so.
class CorrectionCommand : public QObject {
  Q_OBJECT

 public:
  // `selected` gives the one result selected, if exactly one is.
  CorrectionCommand(HistoryModel& model,
                    std::function<std::optional<history::RecordedResult>()> selected,
                    QWidget* window);

  QAction* Action() const { return action_; }
  // What is armed and its Cancel button; hidden while nothing is.
  QWidget* Widget() const { return widget_; }

  // Offered or not for the selection as it is now.
  void SelectionChanged();
  void Correct();
  const std::optional<ArmedCorrection>& Armed() const { return armed_; }
  // The armed correction is recorded as `id`, or can never be (`why`):
  // nothing is armed any more, and the window says what became of it.
  void Recorded(std::int64_t id);
  void Refused(const QString& why);
  void Cancel();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowArmed();

  HistoryModel& model_;
  std::function<std::optional<history::RecordedResult>()> selected_;
  QWidget* window_;
  QAction* action_;
  QWidget* widget_;
  QLabel* armed_text_;
  QPushButton* cancel_;
  // What became of the last correction armed, once it is not any more.
  QLabel* outcome_;
  std::optional<ArmedCorrection> armed_;
};

}  // namespace ui
