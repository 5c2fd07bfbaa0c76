// The History window's range of days pressed, on a real record file: the
// days chosen by this computer's clock, both ends included, the rows and
// the statistics line narrowed through the model, the selection kept by
// result, and a press outside the range brought into view.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>
#include <algorithm>

#include "history_window/history_window_fixture.h"
#include "history_window/history_window_support.h"
#include "ui/history/history_model.h"
#include "ui/history/history_window.h"

namespace {

using Window = ui_test::HistoryWindowOnRecord;

// A press at this local day and time, written as the record keeps times:
// local time with its offset.
history::HistoryRow PressedAt(QDate day, QTime time, const std::string& content) {
  const QDateTime local(day, time);
  const int offset = local.offsetFromUtc();
  const QString text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                       QStringLiteral("%1%2:%3")
                           .arg(offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                           .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                           .arg(std::abs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'));
  history::HistoryRow row = ui_test::Row("Eu", content);
  row.time = text.toStdString();
  return row;
}

const QDate kFirst(2024, 5, 1);
const QDate kSecond(2024, 5, 2);
const QDate kThird(2024, 5, 3);

// The last second of the first day, the second day from its first second
// to its last, and the first second of the third.
std::vector<history::HistoryRow> AroundTheSecondDay() {
  return {PressedAt(kFirst, QTime(23, 59, 59), "15.0"), PressedAt(kSecond, QTime(0, 0, 0), "15.3"),
          PressedAt(kSecond, QTime(12, 0, 0), "15.25"),
          PressedAt(kSecond, QTime(23, 59, 59), "15.2"), PressedAt(kThird, QTime(0, 0, 0), "15.6")};
}

QList<qint64> SelectedIds(QTableView* table) {
  QList<qint64> ids;
  for (const QModelIndex& row : table->selectionModel()->selectedRows()) {
    ids << row.data(ui::HistoryModel::kIdRole).toLongLong();
  }
  std::ranges::sort(ids);
  return ids;
}

qint64 IdAt(QTableView* table, int row) {
  return table->model()->index(row, 0).data(ui::HistoryModel::kIdRole).toLongLong();
}

// The row of the analyst and the days, shown by its button.
QToolButton* Toggle(Window& window) {
  return window.window().findChild<QToolButton*>("RowFiltersToggle");
}

// One end of the range set to `day`, as the user chooses it: the row
// shown, and the day chosen ticks its box.
void SetEnd(Window& window, const char* end, QDate day) {
  QVERIFY(Toggle(window) != nullptr);
  if (!Toggle(window)->isChecked()) QTest::mouseClick(Toggle(window), Qt::LeftButton);
  QVERIFY(window.window().findChild<QWidget*>("HistoryRowFilters")->isVisible());
  auto* on = window.window().findChild<QCheckBox*>(QStringLiteral("%1On").arg(end));
  auto* edit = window.window().findChild<QDateEdit*>(end);
  QVERIFY(on != nullptr && edit != nullptr);
  edit->setDate(day);
  QVERIFY(on->isChecked());
}

void OpenEnd(Window& window, const char* end) {
  window.window().findChild<QCheckBox*>(QStringLiteral("%1On").arg(end))->setChecked(false);
}

}  // namespace

class HistoryRowFiltersTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QSettings().remove(QStringLiteral("HistoryWindow")); }

  // At first the row is hidden, both ends are open and every row shows;
  // this PC's record names no analyst, so there is no analyst to choose.
  void EveryRowShowsAtFirst() {
    Window window(AroundTheSecondDay());
    QVERIFY(window.Show());
    QCOMPARE(window.Table()->model()->rowCount(), 5);
    QVERIFY(!window.window().findChild<QWidget*>("HistoryRowFilters")->isVisible());
    QTest::mouseClick(Toggle(window), Qt::LeftButton);
    QVERIFY(window.window().findChild<QWidget*>("HistoryRowFilters")->isVisible());
    // Shown, the row still lets the window be as narrow as it can be.
    window.window().resize(760, 600);
    QTRY_COMPARE(window.window().width(), 760);
    for (const char* end : {"FromDate", "ToDate"}) {
      auto* edit = window.window().findChild<QDateEdit*>(end);
      QVERIFY(edit != nullptr);
      QVERIFY(!window.window().findChild<QCheckBox*>(QStringLiteral("%1On").arg(end))->isChecked());
      QVERIFY(!edit->accessibleName().isEmpty());
      QVERIFY(!edit->toolTip().isEmpty());
    }
    auto* analysts = window.window().findChild<QComboBox*>("AnalystFilter");
    QVERIFY(analysts != nullptr);
    QVERIFY(!analysts->isVisibleTo(&window.window()));
  }

  // Each end narrows the rows to whole local days, its own day included;
  // the statistics of Ctrl+A are those of the rows in range, and the rows
  // selected stay selected by result.
  void RangeNarrowsTheRowsAndTheStatistics_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<int>>("shown");  // rows of AroundTheSecondDay()
    QTest::newRow("from the second day") << kSecond << QDate() << QList<int>{1, 2, 3, 4};
    QTest::newRow("up to the second day") << QDate() << kSecond << QList<int>{0, 1, 2, 3};
    QTest::newRow("the second day alone") << kSecond << kSecond << QList<int>{1, 2, 3};
    QTest::newRow("the first two days") << kFirst << kSecond << QList<int>{0, 1, 2, 3};
    QTest::newRow("the third day alone") << kThird << kThird << QList<int>{4};
    QTest::newRow("a day of no press") << kThird.addDays(1) << QDate() << QList<int>{};
  }
  void RangeNarrowsTheRowsAndTheStatistics() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QList<int>, shown);
    Window window(AroundTheSecondDay());
    QVERIFY(window.Show());
    QTableView* table = window.Table();
    QList<qint64> ids;
    for (int row = 0; row < 5; ++row) ids << IdAt(table, row);
    // The statistics the same rows give when selected with no range.
    window.Select(shown);
    const QString expected_line = window.Statistics()->text();
    // Rows 1 and 3 selected, the keys on row 3.
    window.Select({1, 3});
    table->selectionModel()->setCurrentIndex(table->model()->index(3, ui::HistoryModel::kSample),
                                             QItemSelectionModel::NoUpdate);

    if (from.isValid()) SetEnd(window, "FromDate", from);
    if (to.isValid()) SetEnd(window, "ToDate", to);
    QList<qint64> shown_ids;
    for (int row = 0; row < table->model()->rowCount(); ++row) shown_ids << IdAt(table, row);
    QList<qint64> expected_ids;
    for (int row : shown) expected_ids << ids[row];
    QCOMPARE(shown_ids, expected_ids);
    QList<qint64> kept;
    for (qint64 id : {ids[1], ids[3]}) {
      if (expected_ids.contains(id)) kept << id;
    }
    QCOMPARE(SelectedIds(table), kept);
    if (expected_ids.contains(ids[3])) {
      QCOMPARE(table->currentIndex().data(ui::HistoryModel::kIdRole).toLongLong(), ids[3]);
    }
    if (!shown.isEmpty()) {
      table->setFocus();
      QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
      QCOMPARE(window.Statistics()->text(), expected_line);
    }

    // Both ends open again: every row, the selection in range kept.
    window.Select({});
    if (!shown.isEmpty()) window.Select({0});
    const QList<qint64> selected = SelectedIds(table);
    OpenEnd(window, "FromDate");
    OpenEnd(window, "ToDate");
    QCOMPARE(table->model()->rowCount(), 5);
    QCOMPARE(SelectedIds(table), selected);
  }

  // The statistics line follows a range that changes under a selection of
  // every row shown: Ctrl+A over the second day, then the day widened.
  void StatisticsFollowTheRange() {
    Window window(AroundTheSecondDay());
    QVERIFY(window.Show());
    QTableView* table = window.Table();
    window.Select({0, 1, 2, 3, 4});
    const QString whole = window.Statistics()->text();
    QVERIFY2(whole.startsWith(QStringLiteral("n = 5 ")), qPrintable(whole));
    SetEnd(window, "FromDate", kSecond);
    SetEnd(window, "ToDate", kSecond);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    const QString second_day = window.Statistics()->text();
    QVERIFY2(second_day.startsWith(QStringLiteral("n = 3   mean = 15.250 %")),
             qPrintable(second_day));
    OpenEnd(window, "FromDate");
    OpenEnd(window, "ToDate");
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(window.Statistics()->text(), whole);
  }

  // Hiding the row again shows every row: no filter stays on out of sight.
  void HidingTheRowShowsEveryRow() {
    Window window(AroundTheSecondDay());
    QVERIFY(window.Show());
    SetEnd(window, "FromDate", kSecond);
    SetEnd(window, "ToDate", kSecond);
    QCOMPARE(window.Table()->model()->rowCount(), 3);
    QTest::mouseClick(Toggle(window), Qt::LeftButton);
    QVERIFY(!window.window().findChild<QWidget*>("HistoryRowFilters")->isVisible());
    QCOMPARE(window.Table()->model()->rowCount(), 5);
    QVERIFY(!window.window().findChild<QCheckBox*>("FromDateOn")->isChecked());
    QVERIFY(!window.window().findChild<QCheckBox*>("ToDateOn")->isChecked());
  }

  // A press the range leaves out opens the range, so that its row is
  // selected in view and a label typed then lands on it.
  void PressOutsideTheRangeOpensIt() {
    Window window(AroundTheSecondDay());
    QVERIFY(window.Show());
    SetEnd(window, "ToDate", kSecond);
    QCOMPARE(window.Table()->model()->rowCount(), 4);
    const std::int64_t id = window.Press(PressedAt(kThird.addDays(5), QTime(9, 0), "15.1"));
    QCOMPARE(window.Table()->model()->rowCount(), 6);
    QCOMPARE(SelectedIds(window.Table()), QList<qint64>{id});
    QVERIFY(!window.window().findChild<QCheckBox*>("ToDateOn")->isChecked());
  }
};

QTEST_MAIN(HistoryRowFiltersTest)
#include "history_row_filters_test.moc"
