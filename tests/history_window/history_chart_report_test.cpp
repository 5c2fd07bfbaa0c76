// The History window's control chart and its printed report: which
// element the chart shows, the points that stand out, hover and click on a
// point, what a screen reader reads, and the report as a PDF and through
// the print dialog, read back with poppler's tools.
#include <QAccessible>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>
#include <QValueAxis>
#include <QXYSeries>
#include <cmath>
#include <functional>

#include "history/record.h"
#include "history_window/history_window_fixture.h"
#include "history_window/history_window_support.h"
#include "shell/shell_test_support.h"
#include "ui/history/history_extension.h"
#include "ui/history/history_window.h"

namespace {

using history::HistoryRow;
using Rows = std::vector<HistoryRow>;
using ui_test::Row;

// The History window with what the chart test reads of its chart.
struct Window : ui_test::HistoryWindowOnRecord {
  using HistoryWindowOnRecord::HistoryWindowOnRecord;
  // The chart as the window uses it, and as the widget Qt Charts draws.
  ui::ControlChart* Chart() { return window().Chart(); }
  QChartView* ChartView() { return window().findChild<QChartView*>("ControlChart"); }
  // The chart with the focus and the keys on its last point, its note shown;
  // nothing when it does not come to that.
  QChartView* StepToTheLastPoint() {
    QChartView* view = ChartView();
    view->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([view] { return QApplication::focusWidget() == view; })) return nullptr;
    QTest::keyClick(view, Qt::Key_End);
    if (!QTest::qWaitFor([] { return QToolTip::isVisible(); })) return nullptr;
    return view;
  }
  qsizetype PointsIn(const QString& series) {
    for (QAbstractSeries* each : ChartView()->chart()->series()) {
      if (each->name() == series) return static_cast<QXYSeries*>(each)->count();
    }
    return -1;
  }
};

// Eleven Eu rows at 10.00 % and one at 11.00 % (beyond the action limit),
// with two Sr rows between them.
Rows ElevenAndOne() {
  Rows rows(11, Row("Eu", "10"));
  rows.insert(rows.begin() + 3, Row("Sr", "10.95"));
  rows.insert(rows.begin() + 4, Row("Sr", "11.05"));
  rows.push_back(Row("Eu", "11"));
  return rows;
}

// Runs a poppler tool on `file`; its standard output.
QByteArray Poppler(const QString& tool, const QStringList& arguments) {
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty()) return {};
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return process.readAllStandardOutput();
}

}  // namespace

class HistoryChartReportTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ui_test::UseMark('.'); }

  // The chart shows the element of the selection, else of the current row,
  // all its kept rows in the order pressed; screen readers read its name
  // and figures.
  void ChartShowsTheElementOfTheSelection() {
    Window window(ElevenAndOne());
    QVERIFY(window.Show());
    window.Select({3});
    QCOMPARE(window.Chart()->Summary(),
             QStringLiteral("Sr: n = 2, mean = 11.000 %, warning limits 10.858 % to 11.142 %, "
                            "action limits 10.787 % to 11.213 %; 0 beyond the warning limits, 0 "
                            "beyond the action limits"));
    window.Select({0, 1});
    QCOMPARE(window.Chart()->PointCount(), 12);
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(window.ChartView());
    QVERIFY(chart != nullptr);
    QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("Control chart"));
    QCOMPARE(chart->text(QAccessible::Description),
             QStringLiteral("Eu: n = 12, mean = 10.083 %, warning limits 9.505 % to 10.661 %, "
                            "action limits 9.216 % to 10.950 %; 1 beyond the warning limits, 1 "
                            "beyond the action limits"));
    // Rows of two elements: the chart stays with the current row's element.
    window.Table()->selectionModel()->setCurrentIndex(window.Table()->model()->index(4, 6),
                                                      QItemSelectionModel::NoUpdate);
    window.Select({0, 4});
    QVERIFY(window.Chart()->Summary().startsWith("Sr: n = 2"));
  }

  // The one point beyond the action limit is drawn apart, and none other.
  void PointsBeyondALimitStandOut() {
    Window window(ElevenAndOne());
    QVERIFY(window.Show());
    window.Select({0});
    QCOMPARE(window.PointsIn("Results"), 12);
    QCOMPARE(window.PointsIn("Beyond action"), 1);
    QCOMPARE(window.PointsIn("Beyond warning"), 0);
  }

  // Adding a row, or deleting one, redraws the chart.
  void ChartFollowsTheRecord() {
    Window window(ElevenAndOne());
    QVERIFY(window.Show());
    window.Select({0});
    window.Press(Row("Eu", "10"));
    QVERIFY(window.Chart()->Summary().startsWith("Eu: n = 13,"));
    ui_test::SeenBox question;
    ui_test::AnswerNextBox(QMessageBox::Yes, &question);
    window.Select({13});
    window.Command("Delete")->trigger();
    QVERIFY(question.seen);
    window.Select({0});
    QVERIFY2(window.Chart()->Summary().startsWith("Eu: n = 12,"),
             qPrintable(window.Chart()->Summary()));
  }

  // Hovering a point tells its date, content and label; clicking it
  // selects its row.
  void PointsTellTheirRowAndSelectIt() {
    Window window(ElevenAndOne());
    QVERIFY(window.Show());
    QAbstractItemModel* model = window.Table()->model();
    QVERIFY(model->setData(model->index(13, 6), "<b>Lot 7</b> / A"));
    window.Select({0});
    QChartView* view = window.ChartView();
    ui::ControlChart* chart = window.Chart();
    QTRY_VERIFY(view->isVisible() && view->width() > 100);
    const QPoint last = chart->PointPosition(11);
    QTest::mouseMove(view->viewport(), last);
    QTRY_VERIFY2(QToolTip::isVisible(), "no tooltip over the point");
    QCOMPARE(ui_test::ShownTooltip(),
             "Result 12 of Eu: " + window.Cell(13, 0) + ", 11.00 %, sample <b>Lot 7</b> / A");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, last);
    const QModelIndexList selected = window.Table()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.front().row(), 13);
    // The fourth Eu point is the sixth row: two Sr rows come before it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, chart->PointPosition(3));
    QCOMPARE(window.Table()->selectionModel()->selectedRows().front().row(), 5);
  }

  // The points of the selected rows are ringed, and only those; a chart
  // drawn afresh keeps the rings of the selection.
  void SelectedRowsAreRingedOnTheChart() {
    Window window(ElevenAndOne());
    QVERIFY(window.Show());
    window.Select({0, 1, 2});
    QCOMPARE(window.Chart()->PointCount(), 12);
    QCOMPARE(window.PointsIn("Selected"), 3);
    window.Select({13});
    QCOMPARE(window.PointsIn("Selected"), 1);
    window.Select({3, 4});
    QTRY_VERIFY(window.Chart()->Summary().startsWith("Sr:"));
    QCOMPARE(window.PointsIn("Selected"), 2);
    window.Select({0, 3});
    QCOMPARE(window.PointsIn("Selected"), 1);
  }

  // A long label's note comes whole, in lines a tooltip can show.
  void LongLabelNoteComesInLines() {
    Window window(ElevenAndOne());
    QVERIFY(window.Show());
    QAbstractItemModel* model = window.Table()->model();
    const QString label(200, u'X');
    QVERIFY(model->setData(model->index(13, 6), label));
    window.Select({0});
    QChartView* view = window.StepToTheLastPoint();
    QVERIFY(view != nullptr);
    const QString shown = QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText();
    const QStringList lines = shown.split(QRegularExpression(QStringLiteral("[\\n\\x{2028}]")));
    QVERIFY2(lines.size() >= 3, qPrintable(shown));
    for (const QString& line : lines) QVERIFY2(line.size() <= 80, qPrintable(line));
    QVERIFY2(ui_test::ShownTooltip().endsWith(", sample " + label),
             qPrintable(ui_test::ShownTooltip()));
  }

  // With the focus on the chart, the keys step through its points, each
  // told by its note, and Enter selects the row of the point stepped to.
  void KeysStepThroughThePointsAndPickOne() {
    Window window(ElevenAndOne());
    QVERIFY(window.Show());
    window.Select({0});
    QChartView* view = window.StepToTheLastPoint();
    QVERIFY(view != nullptr);
    QVERIFY2(ui_test::ShownTooltip().startsWith("Result 12 of Eu:"),
             qPrintable(ui_test::ShownTooltip()));
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Left);
    QVERIFY2(ui_test::ShownTooltip().startsWith("Result 10 of Eu:"),
             qPrintable(ui_test::ShownTooltip()));
    QTest::keyClick(view, Qt::Key_Home);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    QVERIFY2(ui_test::ShownTooltip().startsWith("Result 4 of Eu:"),
             qPrintable(ui_test::ShownTooltip()));
    QTest::keyClick(view, Qt::Key_Return);
    // The fourth Eu result is the sixth row: two Sr rows come before it.
    const QModelIndexList selected = window.Table()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.front().row(), 5);
  }

  // The PDF holds the title, the date, the rows with their labels (markup
  // in a label printed as typed), the statistics with Grubbs' verdict and
  // the chart with its figures; its first page shows the chart's colours.
  void ExportPdfWritesTheReport() {
    Window window({Row("Eu", "15.2"), Row("Eu", "15.3"), Row("Eu", "15.2"), Row("Eu", "15.25"),
                   Row("Eu", "17")});
    QAbstractItemModel* model = window.Table()->model();
    QVERIFY(model->setData(model->index(1, 6), "<b>Lot 7</b> & co"));
    QVERIFY(window.Show());
    window.Select({0, 1, 2, 3, 4});
    const QString target = window.dir.filePath("report.pdf");
    ui_test::AcceptNextFileDialog(target);
    window.Command("ExportPdf")->trigger();
    QVERIFY(QFile::exists(target));
    // A PDF keeps glyph positions, not spaces: runs of blanks read back as one.
    const QString text = QString::fromUtf8(Poppler("pdftotext", {target, "-"})).simplified();
    QVERIFY2(!text.isEmpty(), "pdftotext (poppler-utils) read nothing");
    for (const QString& expected :
         {ui::Application::Instance()->Title(), QStringLiteral("Replicate report, printed"),
          QStringLiteral("Sample"), QStringLiteral("<b>Lot 7</b> & co"), QStringLiteral("15.25"),
          QStringLiteral("n = 5 mean = 15.590 %"),
          QStringLiteral("Grubbs: 17.00 % is an outlier (1 %)"),
          QStringLiteral("Control chart of Eu: n = 5, mean = 15.590 %, warning limits 14.012 % to "
                         "17.168 %")}) {
      QVERIFY2(text.contains(expected), qPrintable(expected + " not in:\n" + text));
    }
    const QString page = window.dir.filePath("page");
    Poppler("pdftoppm", {"-png", "-r", "50", "-f", "1", "-l", "1", "-singlefile", target, page});
    QImage picture(page + ".png");
    QVERIFY(!picture.isNull());
    // The chart's red action limits are on the first page.
    bool red = false;
    for (int y = 0; y < picture.height() && !red; ++y) {
      for (int x = 0; x < picture.width() && !red; ++x) {
        const QColor pixel = picture.pixelColor(x, y);
        red = pixel.red() > 150 && pixel.green() < 90 && pixel.blue() < 90;
      }
    }
    QVERIFY(red);
  }

  // A report that cannot be written is told, naming the file, and leaves
  // nothing behind.
  void ExportPdfIntoAMissingFolderSaysSo() {
    ui_test::ErrorBoxRecorder recorder;
    Window window({Row("Sr", "10.95"), Row("Sr", "11.05")});
    QVERIFY(window.Show());
    window.Select({0, 1});
    const QString target = window.dir.filePath("missing/report.pdf");
    ui_test::AcceptNextFileDialog(target);
    window.Command("ExportPdf")->trigger();
    QVERIFY(!QFile::exists(target));
    QCOMPARE(recorder.Boxes().size(), 1);
    QVERIFY2(
        recorder.Boxes().front().text.startsWith("The report could not be written to " + target),
        qPrintable(recorder.Boxes().front().text));
    QCOMPARE(recorder.Owners().front(), &window.window());
  }

  // Ctrl+P opens the print dialog; printing to a file gives the same report,
  // and a file that cannot be written is told.
  void PrintGoesThroughThePrintDialog_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("printed");
    QTest::newRow("to a file") << "printed.pdf" << true;
    QTest::newRow("into a missing folder") << "missing/printed.pdf" << false;
    QTest::newRow("onto the record") << "history.sqlite" << false;
    QTest::newRow("onto the record's shared memory") << "history.sqlite-shm" << false;
  }
  void PrintGoesThroughThePrintDialog() {
    QFETCH(QString, name);
    QFETCH(bool, printed);
    ui_test::ErrorBoxRecorder recorder;
    Window window({Row("Sr", "10.95"), Row("Sr", "11.05")});
    QVERIFY(window.Show());
    window.Select({0, 1});
    const QString target = window.dir.filePath(name);
    const bool record_file = name.startsWith(QStringLiteral("history.sqlite"));
    const QByteArray record_before =
        record_file ? QByteArray::fromStdString(ui_test::ReadFile(target.toStdString()))
                    : QByteArray();
    bool seen = false;
    bool to_file = false;
    std::function<void()> answer = [&] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        QTimer::singleShot(10, answer);
        return;
      }
      seen = true;
      auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
      const int file_entry =
          printers ? printers->findText(QStringLiteral("Print to File (PDF)")) : -1;
      auto* file_name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
      to_file = file_entry >= 0 && file_name != nullptr;
      if (!to_file) {
        dialog->reject();
        return;
      }
      printers->setCurrentIndex(file_entry);
      file_name->setText(target);
      dialog->accept();
      // A refused file keeps the dialog open; the user then cancels.
      if (dialog->isVisible()) dialog->reject();
    };
    QTimer::singleShot(10, answer);
    QTest::keyClick(window.Table(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(seen);
    QVERIFY2(to_file, "the print dialog offers no printing to a file");
    if (record_file) {
      // Refused before the dialog opens it to see whether it can be written.
      QCOMPARE(recorder.Boxes().size(), 1);
      QVERIFY2(recorder.Boxes().front().text.contains("is the record itself"),
               qPrintable(recorder.Boxes().front().text));
      QCOMPARE(QByteArray::fromStdString(ui_test::ReadFile(target.toStdString())), record_before);
      QCOMPARE(window.StoredContents().size(), 2);
      return;
    }
    QCOMPARE(QFile::exists(target), printed);
    if (!printed) {
      QCOMPARE(recorder.Boxes().size(), 1);
      QCOMPARE(recorder.Boxes().front().text, QStringLiteral("The report could not be printed."));
      return;
    }
    QVERIFY(recorder.Boxes().isEmpty());
    const QString text = QString::fromUtf8(Poppler("pdftotext", {target, "-"})).simplified();
    QVERIFY2(text.contains("n = 2 mean = 11.000 % s = 0.071 %"), qPrintable(text));
  }

  // The content axis reads as many different figures as it has ticks, and
  // at least two, however close the results lie.
  void ContentAxisLabelsDiffer_data() {
    QTest::addColumn<Rows>("rows");
    QTest::newRow("all equal") << Rows{Row("Ni", "5"), Row("Ni", "5"), Row("Ni", "5")};
    QTest::newRow("a hundredth apart") << Rows{Row("Ni", "5"), Row("Ni", "5.01"), Row("Ni", "5")};
    QTest::newRow("wide") << Rows{Row("Ni", "0.5"), Row("Ni", "50"), Row("Ni", "99.99")};
  }
  void ContentAxisLabelsDiffer() {
    QFETCH(Rows, rows);
    Window window(rows);
    QVERIFY(window.Show());
    window.Select({0, 1, 2});
    const QList<QAbstractAxis*> vertical = window.ChartView()->chart()->axes(Qt::Vertical);
    QCOMPARE(vertical.size(), 1);
    auto* axis = qobject_cast<QValueAxis*>(vertical.front());
    QVERIFY(axis != nullptr);
    // The ticks where Qt Charts draws them.
    QList<double> ticks;
    if (axis->tickType() == QValueAxis::TicksDynamic) {
      const double first = axis->tickAnchor() +
                           std::ceil((axis->min() - axis->tickAnchor()) / axis->tickInterval()) *
                               axis->tickInterval();
      for (double tick = first; tick <= axis->max() + 1e-9; tick += axis->tickInterval()) {
        ticks << tick;
      }
    } else {
      for (int i = 0; i < axis->tickCount(); ++i) {
        ticks << axis->min() + i * (axis->max() - axis->min()) / (axis->tickCount() - 1);
      }
    }
    QStringList labels;
    for (double tick : ticks) labels << QString::asprintf("%.2f", tick);
    QVERIFY2(labels.size() >= 2, qPrintable(labels.join(' ')));
    QCOMPARE(QSet<QString>(labels.cbegin(), labels.cend()).size(), labels.size());
  }

  // At the window's least size the legend's entries are still whole.
  void LegendWholeAtTheLeastSize() {
    Window window(ElevenAndOne());
    QVERIFY(window.Show());
    window.Select({0});
    window.window().resize(1, 1);
    QTRY_COMPARE(window.window().size(), window.window().minimumSizeHint());
    QTRY_VERIFY(window.ChartView()->isVisible());
    QStringList shown;
    const QList<QGraphicsItem*> items = window.ChartView()->scene()->items();
    for (QGraphicsItem* item : items) {
      if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
          text != nullptr && text->isVisible()) {
        shown << QTextDocumentFragment::fromHtml(text->toHtml()).toPlainText();
      }
    }
    for (const char* name : {"Action limits \u00B13s", "Warning limits \u00B12s", "Mean", "Results",
                             "Beyond warning", "Beyond action"}) {
      QVERIFY2(shown.contains(QString::fromUtf8(name)), qPrintable(shown.join(" | ")));
    }
  }

  // An element with one result, or with results the chart cannot take,
  // is no chart: it says why, with the mark in use.
  void ChartRefusedSaysWhy_data() {
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("summary");
    QTest::newRow("one result")
        << Rows{Row("Sr", "10.95"), Row("Eu", "15.2"), Row("Eu", "15.3")}
        << "Sr: the control chart needs two or more results from 0 to 99,99 %.";
    QTest::newRow("one outside")
        << Rows{Row("Co", "100"), Row("Co", "5"), Row("Co", "5.1")}
        << "Co: the control chart takes results from 0 to 99,99 % only; 1 of its 3 results is "
           "outside.";
    QTest::newRow("two outside")
        << Rows{Row("Co", "100"), Row("Co", "-1"), Row("Co", "5.1")}
        << "Co: the control chart takes results from 0 to 99,99 % only; 2 of its 3 results are "
           "outside.";
  }
  void ChartRefusedSaysWhy() {
    QFETCH(Rows, rows);
    QFETCH(QString, summary);
    ui_test::UseMark(',');
    Window window(rows);
    QVERIFY(window.Show());
    window.Select({0});
    QCOMPARE(window.Chart()->Summary(), summary);
    QCOMPARE(window.Chart()->PointCount(), 0);
  }
};

TITRATION_UI_TEST_MAIN(HistoryChartReportTest)
#include "history_chart_report_test.moc"
