/*
 * Builds a History window over a record of its own in a temporary folder and gives tests the means
 * to press, select and read back. Rows handed to the constructor go straight into the record
 * before the model is made on it, while Press goes through the model and then asks the window to
 * show what is new. Widgets are found by object name, so these helpers depend on the names the
 * window sets. What the table shows is read through its model, and what is stored is read by
 * opening the file again, so a test can compare the two.
 */
#pragma once

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>
#include <vector>

#include "history/content_text.h"
#include "history/history_row.h"
#include "history/record.h"
#include "history_window/history_window_support.h"
#include "ui/history/history_model.h"
#include "ui/history/history_window.h"

namespace ui_test {

// A History window on a record of its own in a fresh folder.
struct HistoryWindowOnRecord {
  // Members are destroyed in reverse order: window, model, record, then the folder. Keep this
  // order, since the window is built on the model, the model on the record, and the file lies in
  // the folder.
  QTemporaryDir dir;
  std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "history.sqlite";
  std::unique_ptr<history::Record> record;
  std::unique_ptr<ui::HistoryModel> model;
  std::unique_ptr<ui::HistoryWindow> window_owner;

  explicit HistoryWindowOnRecord(const std::vector<history::HistoryRow>& rows = {}) {
    record = history::Record::Open(file).record;
    for (const history::HistoryRow& row : rows) Insert(*record, row);
    model = std::make_unique<ui::HistoryModel>(*record);
    window_owner = std::make_unique<ui::HistoryWindow>(*model, file);
  }
  ui::HistoryWindow& window() { return *window_owner; }
  static history::NewResult ResultOf(const history::HistoryRow& row) {
    const auto magnitude = static_cast<std::int64_t>(row.content.magnitude);
    // The record takes signed hundredths, the row a magnitude and a sign: {false, 1520} becomes
    // 1520 and {true, 1520} becomes -1520.
    return {row.time,        row.element,  row.sample_mass,
            row.volume_edta, row.volume_x, row.content.negative ? -magnitude : magnitude};
  }
  static std::int64_t Insert(history::Record& into, const history::HistoryRow& row) {
    return into.Insert(ResultOf(row)).id;
  }
  // A press as the program makes it: kept through the model, then shown.
  std::int64_t Press(const history::HistoryRow& row) {
    const std::int64_t id = model->Insert(ResultOf(row)).id;
    window().ShowNewRows();
    return id;
  }
  QTableView* Table() { return window().findChild<QTableView*>("HistoryTable"); }
  QLineEdit* Statistics() { return window().findChild<QLineEdit*>("StatisticsLine"); }
  QAction* Command(const char* name) { return window().findChild<QAction*>(name); }
  QString Cell(int row, int column) {
    return Table()->model()->index(row, column).data().toString();
  }
  void Select(const QList<int>& rows) {
    QItemSelectionModel* selection = Table()->selectionModel();
    selection->clearSelection();
    for (int row : rows) {
      // Rows widens the selection from column 0 to the whole row, because selectedRows() returns
      // just those rows that are selected in full.
      selection->select(Table()->model()->index(row, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  bool Show() {
    window().show();
    window().activateWindow();
    // Key presses and focus need an active window. On a timeout this returns false, so callers
    // wrap it in QVERIFY.
    return QTest::qWaitForWindowActive(&window());
  }
  // The contents of the live rows in the record, as "." texts.
  QStringList StoredContents(history::Visibility visibility = history::Visibility::kLive) {
    QStringList contents;
    for (const history::RecordedResult& row : Recorded(file, visibility)) {
      contents << QString::fromStdString(
          history::ContentText(history::HundredthsOf(row.result.content_hundredths), '.'));
    }
    return contents;
  }
};

}  // namespace ui_test
