#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "history/result_row.h"
#include "history/signature.h"

class QCheckBox;
class QLabel;
class QToolButton;
class QWidget;

namespace ui {

class HistoryModel;
struct ReplicateReport;

// The settings key of the lab's name, printed atop every page of a report.
inline constexpr char kLabNameKey[] = "Lab/name";

// The History window's "Review…" and "Release…": the selected results
// signed with the person's password, asked each time and proven to the
// lab's server, the outcome told in words. Where the record cannot sign
// (this PC's), or signing has ended for the run, the buttons give way to
// the reason.
class SigningCommands : public QObject {
  Q_OBJECT

 public:
  // `selected` gives the ids of the live results selected now.
  SigningCommands(HistoryModel& model, std::function<std::vector<std::int64_t>()> selected,
                  QWidget* window);

  // The buttons, or the reason, and what the last signing did: one part of
  // the window's row of commands.
  QWidget* Widget() const { return widget_; }
  // "Not yet reviewed", the filter of the results still to review, beside
  // the window's filter; hidden where the record keeps no signatures.
  QWidget* UnreviewedFilter() const;
  // The buttons in the order Tab reaches them.
  std::vector<QWidget*> TabOrder() const;

  // The lab's name, and on a record that keeps signatures those of these
  // results (the report's rows) and how many are not released.
  void AddToReport(ReplicateReport& report, std::span<const history::RecordedResult> rows) const;

  void Review() { SignSelected(history::SignatureMeaning::kReviewed); }
  void Release() { SignSelected(history::SignatureMeaning::kReleased); }

 private:
  void SignSelected(history::SignatureMeaning meaning);
  void ShowAvailability();

  HistoryModel& model_;
  std::function<std::vector<std::int64_t>()> selected_;
  QWidget* window_;
  QWidget* widget_;
  QToolButton* review_;
  QToolButton* release_;
  QLabel* why_not_;
  QLabel* outcome_;
  QCheckBox* unreviewed_;
};

}  // namespace ui
