// The History window's chart and its printed report: a control sample's
// Levey-Jennings chart (its limits by version, the rules broken marked,
// the state after the latest result, the rows pressed while out of control
// marked in the table, the corrective action asked after a rejection), one
// sample's replicates with their mean and confidence interval, hover and
// click on a point, what a screen reader reads, and the report as a PDF and
// through the print dialog, read back with poppler's tools.
#include <QAccessible>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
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

#include "history/control_limit_version.h"
#include "history/record.h"
#include "history/uuid.h"
#include "history_window/history_window_fixture.h"
#include "history_window/history_window_support.h"
#include "shell/shell_test_support.h"
#include "ui/history/corrective_action_dialog.h"
#include "ui/history/history_extension.h"
#include "ui/history/history_window.h"

namespace {

using history::HistoryRow;
using Rows = std::vector<HistoryRow>;
using ui_test::Row;

constexpr char kJanuary[] = "2024-01-01T00:00:00+00:00";

// A row of a sample, pressed at `time`.
HistoryRow Labelled(const std::string& label, const std::string& element,
                    const std::string& content,
                    const std::string& time = "2024-05-01T14:03:07+02:00") {
  HistoryRow row = Row(element, content);
  row.label = label;
  row.time = time;
  return row;
}

// The History window on a record holding these rows with their labels, and
// the control sample `sample` of Eu at 10.000 % ± 0.200 % from January on.
struct Window : ui_test::HistoryWindowOnRecord {
  explicit Window(const Rows& rows, const std::string& sample = "CRM") {
    std::vector<history::ImportedResult> imported;
    for (const HistoryRow& row : rows) {
      history::NewResult result = ResultOf(row);
      result.uuid = history::NewUuid();
      imported.push_back({result, row.label});
    }
    if (!imported.empty() && !record->ImportResults(imported)) qFatal("rows not kept");
    AddSample(sample, "Eu", kJanuary, "10", "0.2");
    model->Reload();
  }
  void AddSample(const std::string& label, const std::string& element, const char* starts,
                 const char* value, const char* s) {
    history::ControlLimits limits;
    limits.limits = *history::AssignedLimits(starts, value, s, '.').version;
    if (!record->AddControlSample(label, element, limits, "ana")) qFatal("sample not kept");
  }
  ui::ControlChart* Chart() { return window().Chart(); }
  QChartView* ChartView() { return window().findChild<QChartView*>("ControlChart"); }
  QString Description() {
    return QAccessible::queryAccessibleInterface(ChartView())->text(QAccessible::Description);
  }
  QLabel* State() { return window().findChild<QLabel*>("ControlState"); }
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
  // The points of the series of this name, -1 when there is none.
  qsizetype PointsIn(const QString& series) {
    for (QAbstractSeries* each : ChartView()->chart()->series()) {
      if (each->name() == series) return static_cast<QXYSeries*>(each)->count();
    }
    return -1;
  }
  // How many series have this name.
  qsizetype SeriesNamed(const QString& name) {
    qsizetype count = 0;
    for (QAbstractSeries* each : ChartView()->chart()->series()) count += each->name() == name;
    return count;
  }
  // The names of the series that mark rules broken, with their points.
  QStringList Marks() {
    QStringList marks;
    for (QAbstractSeries* each : ChartView()->chart()->series()) {
      auto* points = qobject_cast<QXYSeries*>(each);
      if (points == nullptr || !points->pointLabelsVisible()) continue;
      marks << QStringLiteral("%1 x%2").arg(each->name()).arg(points->count());
    }
    marks.sort();
    return marks;
  }
  ui::CorrectiveActionDialog* Asked() {
    return window().findChild<ui::CorrectiveActionDialog*>("CorrectiveActionDialog");
  }
  // The dialog asking for the corrective action, closed unanswered.
  bool DismissQuestion() {
    if (!QTest::qWaitFor([this] { return Asked() != nullptr && Asked()->isVisible(); })) {
      return false;
    }
    Asked()->reject();
    return QTest::qWaitFor([this] { return Asked() == nullptr; });
  }
};

// Eleven CRM rows at 10.00 % and one at 10.50 % (beyond 2 s), with two Sr
// replicates of S-1 between them.
Rows ElevenAndOne(const std::string& sample = "CRM") {
  Rows rows(11, Labelled(sample, "Eu", "10"));
  rows.insert(rows.begin() + 3, Labelled("S-1", "Sr", "10.95"));
  rows.insert(rows.begin() + 4, Labelled("S-1", "Sr", "11.05"));
  rows.push_back(Labelled(sample, "Eu", "10.5"));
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

  // A row of a control sample charts that sample's results, in the order
  // pressed, against its limits; its state after the latest result is its
  // accessible description and is shown beside it. The chart of all the
  // results of an element is no more: another sample's single row charts
  // nothing.
  void ChartShowsTheControlSampleOfTheSelection() {
    Window window(ElevenAndOne());
    QVERIFY(window.Show());
    window.Select({0});
    QCOMPARE(window.Chart()->PointCount(), 12);
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(window.ChartView());
    QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("Control chart"));
    QCOMPARE(window.Description(), QStringLiteral("warning: 1-2s"));
    QVERIFY(window.State()->isVisible());
    QCOMPARE(window.State()->text(), QStringLiteral("CRM (Eu): warning: 1-2s"));
    // The mean and mean ± 1, 2 and 3 s, each line once.
    for (const char* line : {"Mean", "±1s", "±2s", "±3s"}) {
      QCOMPARE(window.SeriesNamed(QString::fromUtf8(line)), 1);
    }
    QCOMPARE(window.Marks(), QStringList{QString::fromUtf8("1\u2082\u209B x1")});
    window.Select({3});
    QCOMPARE(window.Chart()->PointCount(), 0);
    QVERIFY(!window.State()->isVisible());
    QVERIFY2(window.Description().startsWith("Select a row of a control sample"),
             qPrintable(window.Description()));
  }

  // One sample's replicates are charted with their mean and its
  // confidence interval, and no control limits.
  void ReplicatesShowTheirMeanAndConfidenceInterval() {
    Window window(ElevenAndOne());
    QVERIFY(window.Show());
    window.Select({3, 4});
    QCOMPARE(window.Chart()->PointCount(), 2);
    QCOMPARE(window.Description(),
             QStringLiteral("S-1 (Sr): n = 2, mean = 11.000 %, 95 % confidence interval "
                            "10.365 % to 11.635 %"));
    QCOMPARE(window.SeriesNamed("Mean"), 1);
    QCOMPARE(window.SeriesNamed("95 % confidence interval"), 1);
    QCOMPARE(window.SeriesNamed(QString::fromUtf8("±2s")), 0);
    QVERIFY(window.Marks().isEmpty());
    QVERIFY(!window.State()->isVisible());
    // Two samples' rows are no one sample's replicates.
    window.Select({3, 4, 0});
    QCOMPARE(window.Chart()->PointCount(), 12);  // the current row's control sample
    window.Table()->selectionModel()->setCurrentIndex(window.Table()->model()->index(4, 6),
                                                      QItemSelectionModel::NoUpdate);
    window.Select({2, 3, 4});
    QCOMPARE(window.Chart()->PointCount(), 0);
  }

  // Each rule is marked at the result that completes it, with its symbol,
  // and the state names it; a sequence within the limits marks none.
  void RulesBrokenAreMarkedAndTheStateNamesThem_data() {
    QTest::addColumn<QStringList>("contents");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QString>("state");
    QTest::newRow("within") << QStringList{"10.1", "9.9", "10.3", "9.7", "10"} << QStringList{}
                            << "in control";
    QTest::newRow("1-3s") << QStringList{"10", "10.61"}
                          << QStringList{QString::fromUtf8("1\u2083\u209B x1")}
                          << "out of control: 1-3s";
    QTest::newRow("2-2s") << QStringList{"10", "10.45", "10.5"}
                          << QStringList{QString::fromUtf8("1\u2082\u209B x1"),
                                         QString::fromUtf8("2\u2082\u209B x1")}
                          << "out of control: 2-2s";
    QTest::newRow("R-4s") << QStringList{"10.45", "9.55"}
                          << QStringList{QString::fromUtf8("1\u2082\u209B x1"),
                                         QString::fromUtf8("R\u2084\u209B x1")}
                          << "out of control: R-4s";
    QTest::newRow("4-1s") << QStringList{"10.25", "10.3", "10.21", "10.35"}
                          << QStringList{QString::fromUtf8("4\u2081\u209B x1")}
                          << "out of control: 4-1s";
    QTest::newRow("10x") << QStringList(10, "10.05")
                         << QStringList{QString::fromUtf8("10\u2093 x1")} << "out of control: 10x";
    QTest::newRow("after a rejection, in control again")
        << QStringList{"10.7", "10"} << QStringList{QString::fromUtf8("1\u2083\u209B x1")}
        << "in control";
  }
  void RulesBrokenAreMarkedAndTheStateNamesThem() {
    QFETCH(QStringList, contents);
    QFETCH(QStringList, marks);
    QFETCH(QString, state);
    Rows rows;
    for (const QString& content : contents)
      rows.push_back(Labelled("CRM", "Eu", content.toStdString()));
    Window window(rows);
    window.window().show();
    window.Select({0});
    // A rejection as the latest result asks for its corrective action.
    if (state.startsWith("out of control")) QVERIFY(window.DismissQuestion());
    QCOMPARE(window.Marks(), marks);
    QCOMPARE(window.Description(), state);
  }

  // Rows of the element pressed from the rejection on say "not under
  // control" in their content cell, for the eye and for screen readers;
  // rows before it and of other elements do not. A result in control
  // again takes the mark away.
  void RowsPressedWhileOutOfControlAreMarked() {
    Window window({Labelled("CRM", "Eu", "10"), Labelled("S-2", "Eu", "15.2"),
                   Labelled("CRM", "Eu", "10.7"), Labelled("S-2", "Eu", "15.3"),
                   Labelled("S-3", "Sr", "11")});
    window.window().show();
    window.Select({0});
    QVERIFY(window.DismissQuestion());
    const auto content = [&](int row) { return window.Cell(row, ui::HistoryModel::kContent); };
    const auto described = [&](int row) {
      return window.Table()
          ->model()
          ->index(row, ui::HistoryModel::kContent)
          .data(Qt::AccessibleDescriptionRole)
          .toString();
    };
    QVERIFY(!content(1).contains("not under control"));
    QVERIFY2(content(2).endsWith("(not under control)"), qPrintable(content(2)));
    QVERIFY2(content(3).endsWith("(not under control)"), qPrintable(content(3)));
    QCOMPARE(described(3), QStringLiteral("not under control"));
    QVERIFY(!content(4).contains("not under control"));
    QVERIFY(described(4).isEmpty());
    // The control measured again, in control: the mark is gone.
    window.Press(Row("Eu", "10.1"));
    QAbstractItemModel* model = window.Table()->model();
    QVERIFY(model->setData(model->index(5, ui::HistoryModel::kSample), "CRM"));
    QTRY_COMPARE(window.Description(), QStringLiteral("in control"));
    QTRY_VERIFY2(!content(3).contains("not under control"), qPrintable(content(3)));
  }

  // A new version of the limits applies from its start on: a result beyond
  // 3 s of the first version is within the second's, and a dash-dot line
  // stands where the second takes over.
  void ANewVersionJudgesFromItsStartOn() {
    Window window({Labelled("CRM", "Eu", "10", "2024-05-01T08:00:00+00:00"),
                   Labelled("CRM", "Eu", "10.9", "2024-05-02T08:00:00+00:00"),
                   Labelled("CRM", "Eu", "10.9", "2024-06-02T08:00:00+00:00"),
                   Labelled("CRM", "Eu", "11", "2024-06-03T08:00:00+00:00")});
    const history::ControlSamples samples = window.record->ReadControlSamples();
    history::ControlLimits june;
    june.limits = *history::AssignedLimits("2024-06-01T00:00:00+00:00", "11", "0.2", '.').version;
    QVERIFY(window.record->AddControlLimits(samples.samples.front().id, june, "ana"));
    window.model->Reload();
    window.window().show();
    window.Select({0});
    QVERIFY(window.DismissQuestion());
    QCOMPARE(window.Marks(), QStringList{QString::fromUtf8("1\u2083\u209B x1")});
    QCOMPARE(window.Description(), QStringLiteral("in control"));
    QCOMPARE(window.SeriesNamed("New limits"), 1);
    QCOMPARE(window.PointsIn("New limits"), 2);
    // Each version's mean over its own results.
    QCOMPARE(window.SeriesNamed("Mean"), 2);
  }

  // A rejection asks for its corrective action once: a blank one is
  // refused in the dialog, a written one is kept with the result in the
  // record, shown in the point's note and no longer asked for.
  void ARejectionAsksForItsCorrectiveAction() {
    Window window({Labelled("CRM", "Eu", "10"), Labelled("CRM", "Eu", "9.3")});
    QVERIFY(window.Show());
    window.Select({1});
    QTRY_VERIFY(window.Asked() != nullptr && window.Asked()->isVisible());
    ui::CorrectiveActionDialog* dialog = window.Asked();
    auto* comment = dialog->findChild<QPlainTextEdit*>("CorrectiveAction");
    QCOMPARE(comment->accessibleName(), QStringLiteral("Corrective action"));
    QVERIFY2(comment->accessibleDescription().contains("CRM (Eu), result 2 of"),
             qPrintable(comment->accessibleDescription()));
    QVERIFY(comment->accessibleDescription().endsWith("9.30 %: 1-3s (rejection)"));
    auto* keep = dialog->findChild<QPushButton*>("Keep");
    comment->setPlainText("   ");
    keep->click();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLabel*>("Message")->text(),
             QStringLiteral("Write what was done: the comment is kept with the result."));
    QVERIFY(window.record->ReadQcComments(std::vector<std::int64_t>{2}).comments.empty());
    comment->setPlainText("Burette recalibrated, control measured again");
    keep->click();
    QTRY_VERIFY(window.Asked() == nullptr);
    // The window has the keys again once the dialog is gone.
    window.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.window()));
    const history::QcComments kept = window.record->ReadQcComments(std::vector<std::int64_t>{2});
    QCOMPARE(kept.comments.size(), std::size_t{1});
    QCOMPARE(kept.comments.front().rules, std::string("1-3s"));
    QCOMPARE(kept.comments.front().comment,
             std::string("Burette recalibrated, control measured again"));
    QChartView* view = window.StepToTheLastPoint();
    QVERIFY(view != nullptr);
    QVERIFY2(ui_test::ShownTooltip().contains("Burette recalibrated, control measured again"),
             qPrintable(ui_test::ShownTooltip()));
    QVERIFY(!window.window().findChild<QPushButton*>("CorrectiveActionButton")->isEnabled());
    // Another reading of the record asks nothing more.
    window.model->Reload();
    QTest::qWait(50);
    QVERIFY(window.Asked() == nullptr);
  }

  // Hovering a point tells its date, content, label (markup shown as
  // typed) and the rule it broke; clicking it selects its row.
  void PointsTellTheirRowAndSelectIt() {
    Window window(ElevenAndOne("<b>Lot 7</b> / A"), "<b>Lot 7</b> / A");
    QVERIFY(window.Show());
    window.Select({0});
    QChartView* view = window.ChartView();
    ui::ControlChart* chart = window.Chart();
    QTRY_VERIFY(view->isVisible() && view->width() > 100);
    // The point where the chart, laid out anew as the window settles, puts it.
    QPoint last;
    const auto hover_last = [&] {
      last = chart->PointPosition(11);
      QTest::mouseMove(view->viewport(), last);
      return QToolTip::isVisible();
    };
    QTRY_VERIFY2(hover_last(), "no tooltip over the point");
    QCOMPARE(ui_test::ShownTooltip(), "Result 12 of Eu: " + window.Cell(13, 0) +
                                          ", 10.50 %, sample <b>Lot 7</b> / A1-2s (warning)");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, last);
    const QModelIndexList selected = window.Table()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.front().row(), 13);
    // The fourth point is the sixth row: two Sr rows come before it.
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
    QTRY_COMPARE(window.Chart()->PointCount(), 2);
    QCOMPARE(window.PointsIn("Selected"), 2);
    window.Select({0});
    QTRY_COMPARE(window.Chart()->PointCount(), 12);
    QCOMPARE(window.PointsIn("Selected"), 1);
  }

  // A long label's note comes whole, in lines a tooltip can show.
  void LongLabelNoteComesInLines() {
    const std::string label(200, 'X');
    Window window(ElevenAndOne(label), label);
    QVERIFY(window.Show());
    window.Select({0});
    QChartView* view = window.StepToTheLastPoint();
    QVERIFY(view != nullptr);
    const QString shown = QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText();
    const QStringList lines = shown.split(QRegularExpression(QStringLiteral("[\\n\\x{2028}]")));
    QVERIFY2(lines.size() >= 3, qPrintable(shown));
    for (const QString& line : lines) QVERIFY2(line.size() <= 80, qPrintable(line));
    QVERIFY2(ui_test::ShownTooltip().endsWith(", sample " + QString::fromStdString(label) +
                                              "1-2s (warning)"),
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
    // The fourth result is the sixth row: two Sr rows come before it.
    const QModelIndexList selected = window.Table()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.front().row(), 5);
  }

  // The QC report of a control sample, as a PDF: its rows, its chart, the
  // limits of each version and every rule broken with its corrective
  // action; the first page shows the chart's red 3 s lines.
  void ExportPdfWritesTheQcReport() {
    Window window({Labelled("CRM", "Eu", "10"), Labelled("CRM", "Eu", "10.45"),
                   Labelled("CRM", "Eu", "9.3"), Labelled("CRM", "Eu", "10.1")});
    QVERIFY(window.record->AddQcComment(3, "1-3s", "Burette recalibrated", "ana"));
    window.model->Reload();
    QVERIFY(window.Show());
    window.Select({0, 1, 2, 3});
    const QString target = window.dir.filePath("report.pdf");
    ui_test::AcceptNextFileDialog(target);
    window.Command("ExportPdf")->trigger();
    QVERIFY(QFile::exists(target));
    // A PDF keeps glyph positions, not spaces: runs of blanks read back as one.
    const QString text = QString::fromUtf8(Poppler("pdftotext", {target, "-"})).simplified();
    QVERIFY2(!text.isEmpty(), "pdftotext (poppler-utils) read nothing");
    for (const QString& expected :
         {QStringLiteral("QC report, printed"),
          QStringLiteral("Control sample CRM (Eu): in control"),
          QString::fromUtf8("10.000 % ± 0.200 % (assigned), from 2024-01-01T00:00:00+00:00"),
          QStringLiteral("Rules broken:"), QStringLiteral("CRM (Eu), result 2 of"),
          QStringLiteral("10.45 %: 1-2s (warning)"),
          QStringLiteral("9.30 %: 1-3s, R-4s (rejection); corrective action (ana,"),
          QStringLiteral("Burette recalibrated"),
          QStringLiteral("Control chart of CRM (Eu): in control")}) {
      QVERIFY2(text.contains(expected), qPrintable(expected + " not in:\n" + text));
    }
    const QString page = window.dir.filePath("page");
    Poppler("pdftoppm", {"-png", "-r", "50", "-f", "1", "-l", "1", "-singlefile", target, page});
    QImage picture(page + ".png");
    QVERIFY(!picture.isNull());
    bool red = false;
    for (int y = 0; y < picture.height() && !red; ++y) {
      for (int x = 0; x < picture.width() && !red; ++x) {
        const QColor pixel = picture.pixelColor(x, y);
        red = pixel.red() > 150 && pixel.green() < 90 && pixel.blue() < 90;
      }
    }
    QVERIFY(red);
  }

  // The replicate report of an ordinary sample keeps its title and has no
  // QC part.
  void ExportPdfOfReplicatesHasNoQcPart() {
    Window window({Labelled("S-1", "Sr", "10.95"), Labelled("S-1", "Sr", "11.05")});
    QVERIFY(window.Show());
    window.Select({0, 1});
    const QString target = window.dir.filePath("replicates.pdf");
    ui_test::AcceptNextFileDialog(target);
    window.Command("ExportPdf")->trigger();
    const QString text = QString::fromUtf8(Poppler("pdftotext", {target, "-"})).simplified();
    QVERIFY2(text.contains("Replicate report, printed"), qPrintable(text));
    QVERIFY2(text.contains("Control chart of S-1 (Sr): n = 2, mean = 11.000 %"), qPrintable(text));
    QVERIFY2(!text.contains("Control sample") && !text.contains("Rules broken"), qPrintable(text));
  }

  // A report that cannot be written is told, naming the file, and leaves
  // nothing behind.
  void ExportPdfIntoAMissingFolderSaysSo() {
    ui_test::ErrorBoxRecorder recorder;
    Window window({Labelled("S-1", "Sr", "10.95"), Labelled("S-1", "Sr", "11.05")});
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
    Window window({Labelled("S-1", "Sr", "10.95"), Labelled("S-1", "Sr", "11.05")});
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
    QTest::newRow("a control sample") << Rows{
        Labelled("CRM", "Eu", "10"), Labelled("CRM", "Eu", "10"), Labelled("CRM", "Eu", "10")};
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
    Window window({Labelled("CRM", "Eu", "10", "2024-05-01T08:00:00+00:00"),
                   Labelled("CRM", "Eu", "10.1", "2024-06-02T08:00:00+00:00")});
    const history::ControlSamples samples = window.record->ReadControlSamples();
    history::ControlLimits june;
    june.limits = *history::AssignedLimits("2024-06-01T00:00:00+00:00", "10.1", "0.2", '.').version;
    QVERIFY(window.record->AddControlLimits(samples.samples.front().id, june, "ana"));
    window.model->Reload();
    QVERIFY(window.Show());
    window.Select({0});
    window.window().resize(1, 1);
    QTRY_COMPARE(window.window().size(), window.window().minimumSizeHint());
    QTRY_VERIFY(window.ChartView()->isVisible());
    // The legend is laid out once the chart's new size is taken.
    const auto shown = [&] {
      QStringList texts;
      const QList<QGraphicsItem*> items = window.ChartView()->scene()->items();
      for (QGraphicsItem* item : items) {
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            text != nullptr && text->isVisible()) {
          texts << QTextDocumentFragment::fromHtml(text->toHtml()).toPlainText();
        }
      }
      return texts;
    };
    for (const char* name : {"Results", "Mean", "\u00B11s", "\u00B12s", "\u00B13s", "New limits"}) {
      QTRY_VERIFY2(shown().contains(QString::fromUtf8(name)), qPrintable(shown().join(" | ")));
    }
  }
};

TITRATION_UI_TEST_MAIN(HistoryChartReportTest)
#include "history_chart_report_test.moc"
