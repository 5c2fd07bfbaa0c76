#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QPlainTextEdit;

namespace ui {

class HistoryModel;

// Asks for the corrective action after a control sample's result broke a
// rejection rule, and keeps it with that result through the model. The
// field is named "Corrective action" for screen readers; a blank one is
// refused in the dialog.
class CorrectiveActionDialog : public QDialog {
  Q_OBJECT

 public:
  // `what`: the result and the rules it broke, in words; `rules` as
  // RuleNames writes them.
  CorrectiveActionDialog(HistoryModel& model, std::int64_t result_id, const QString& rules,
                         const QString& what, QWidget* parent = nullptr);

 signals:
  void CommentKept(std::int64_t result_id);

 private:
  void Keep();

  HistoryModel& model_;
  std::int64_t result_id_;
  QString rules_;
  QPlainTextEdit* comment_;
  QLabel* message_;
};

}  // namespace ui
