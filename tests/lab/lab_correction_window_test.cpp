// Correcting a released result through the real History window and main
// window on the lab's server: an analyst selects a result a reviewer
// released, gives the reason in Correct…, and the next press of its element
// is recorded as the correction that names it; the released row then says
// which result corrects it, and no second correction is offered. A reason
// cancelled arms nothing, and a correction the server cannot take now is
// told as not kept, never left in the outbox; one the server refuses (the
// result corrected meanwhile from another bench) is told and disarmed, as
// is one whose window was closed. Run offscreen and, as a person would see
// it, under Xvfb.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <array>
#include <optional>

#include "history/pg_store.h"
#include "history_window/history_window_support.h"
#include "shell/shell_test_support.h"
#include "tests/lab/lab_setup.h"
#include "tests/lab/reviewer_passwords.h"
#include "tests/lab/test_cluster.h"
#include "ui/history/correction_command.h"
#include "ui/history/history_model.h"
#include "ui/history/history_recorder.h"
#include "ui/history/history_window.h"
#include "ui/history/record_choice.h"
#include "window/main_window_fixture.h"

namespace {

constexpr char kDatabase[] = "correction_window";
constexpr char kRitasPassword[] = "rita's secret";

// Answers the reason dialog once it is open: the reason typed and the
// action pressed, or Cancel when `reason` is empty.
void AnswerReasonWhenAsked(const QString& reason) {
  QTimer::singleShot(0, [reason] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() != QLatin1String("ReasonDialog") || !widget->isVisible()) continue;
      auto* dialog = qobject_cast<QDialog*>(widget);
      if (reason.isEmpty()) {
        dialog->reject();
        return;
      }
      QTest::keyClicks(dialog->findChild<QLineEdit*>("Reason"), reason);
      QTest::mouseClick(dialog->findChild<QPushButton*>("ReasonAction"), Qt::LeftButton);
      return;
    }
    AnswerReasonWhenAsked(reason);
  });
}

// The text pdftotext reads from `pdf`; empty when poppler-utils is missing.
QString PdfText(const QString& pdf) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (program.isEmpty()) return {};
  QProcess process;
  process.start(program, {pdf, QStringLiteral("-")});
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

}  // namespace

class LabCorrectionWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    std::string why;
    std::optional<lab_test::TestCluster> started = lab_test::TestCluster::Start(&why);
    QVERIFY2(started, why.c_str());
    cluster_.emplace(std::move(*started));
    QVERIFY2(lab_test::SetUpLabDatabase(
                 *cluster_, TITRATION_LAB_PROGRAM, kDatabase,
                 {{"alice", "Alice Analyst", "--analyst"}, {"rita", "Rita Reviewer", "--reviewer"}},
                 &why),
             why.c_str());
    QVERIFY2(
        lab_test::RequireReviewersPasswords(*cluster_, kDatabase, {{"rita", kRitasPassword}}, &why),
        why.c_str());
  }
  void cleanupTestCase() {
    QSettings().remove(QLatin1String(ui::kRecordConnectionKey));
    cluster_.reset();
  }

  void AnAnalystCorrectsAReleasedResultWithTheNextPress() {
    QSettings().setValue(QLatin1String(ui::kRecordConnectionKey),
                         QString::fromStdString(Conninfo("alice")));
    QTemporaryDir dir;
    ui_test::MainWindow main;
    ui::HistoryRecorder recorder(std::filesystem::path(dir.path().toStdString()) / "history.sqlite",
                                 std::filesystem::path(dir.path().toStdString()) / "history.csv",
                                 ui::ChosenRecordConnection({"titration"}).toStdString());
    QObject::connect(&main.form, &ui::TForm1::ContentShown, &recorder,
                     &ui::HistoryRecorder::Record);
    QVERIFY(main.Show());
    main.Enter("Eu", "0.5", "10", "10");
    const auto press = [&main](const QString& element, const QString& mass) {
      main.Box()->setCurrentText(element);
      main.Edit(1)->setText(mass);
      main.Press();
      QCoreApplication::sendPostedEvents();
    };
    ui_test::ErrorBoxRecorder boxes;
    press(QStringLiteral("Eu"), QStringLiteral("0.5"));
    press(QStringLiteral("Eu"), QStringLiteral("0.25"));
    QCOMPARE(ServerRows(), (QStringList{"1 Eu 1520 - -", "2 Eu 3040 - -"}));
    QVERIFY(Release({1, 2}));

    recorder.Open();
    ui::HistoryWindow* window = recorder.Window();
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* table = window->findChild<QTableView*>("HistoryTable");
    auto* correct = window->findChild<QAction*>("Correct");
    QVERIFY(correct != nullptr);
    // In the table's menu, where the row of commands has no room.
    QVERIFY(table->actions().contains(correct));
    auto* armed_part = window->findChild<QWidget*>("ArmedCorrection");
    const ui::CorrectionCommand& correction = *window->Correction();
    const auto select = [&](std::int64_t id) {
      window->Model()->Reload();
      const std::optional<int> row = window->Model()->RowOfId(id);
      QVERIFY(row);
      table->clearSelection();
      table->selectRow(*row);
    };

    // Two rows selected: nothing to offer.
    table->selectAll();
    QVERIFY(!correct->isEnabled());
    select(1);
    QVERIFY(correct->isEnabled());

    // Cancelled: nothing is armed, and the next press is a press like any
    // other.
    AnswerReasonWhenAsked({});
    correct->trigger();
    QVERIFY(!correction.Armed());
    QVERIFY(armed_part->isHidden());
    press(QStringLiteral("Eu"), QStringLiteral("0.5"));
    QCOMPARE(ServerRows().size(), 3);
    QCOMPARE(ServerRows().back(), QStringLiteral("3 Eu 1520 - -"));

    select(1);
    AnswerReasonWhenAsked(QStringLiteral("misread burette"));
    correct->trigger();
    QVERIFY(correction.Armed());
    QVERIFY(armed_part->isVisible());
    const QString armed_text = window->findChild<QLabel*>("ArmedCorrectionText")->text();
    QVERIFY2(armed_text.contains(QStringLiteral("next press of Eu")) &&
                 armed_text.contains(QStringLiteral("result #1")) &&
                 armed_text.contains(QStringLiteral("misread burette")),
             qPrintable(armed_text));
    // Armed already: not offered for the same result again.
    QVERIFY(!correct->isEnabled());

    // A press of another element is not the correction: it is recorded as
    // it is, and the correction stays armed.
    press(QStringLiteral("Sr"), QStringLiteral("0.5"));
    QCOMPARE(ServerRows().back(), QStringLiteral("4 Sr 876 - -"));
    QVERIFY(correction.Armed());

    press(QStringLiteral("Eu"), QStringLiteral("0.4"));
    QCOMPARE(ServerRows().back(), QStringLiteral("5 Eu 1900 1 misread burette"));
    QVERIFY(!correction.Armed());
    QCOMPARE(window->findChild<QLabel*>("CorrectionOutcome")->text(),
             QStringLiteral("Result #5 is recorded as the correction of result #1."));
    QCOMPARE(window->Model()->rowCount(), 5);
    const QModelIndex state =
        window->Model()->index(*window->Model()->RowOfId(1), ui::HistoryModel::kState);
    QCOMPARE(state.data().toString(), QStringLiteral("released, corrected by #5"));
    // The printed report says what the correction replaces and why.
    select(5);
    const QString pdf = dir.filePath(QStringLiteral("correction.pdf"));
    ui_test::AcceptNextFileDialog(pdf);
    window->findChild<QAction*>("ExportPdf")->trigger();
    const QString report = PdfText(pdf);
    QVERIFY2(!report.isEmpty(), "pdftotext (poppler-utils) read nothing");
    QVERIFY2(report.contains(QStringLiteral("replaces #1: misread burette")), qPrintable(report));
    // Corrected once: never offered again.
    select(1);
    QVERIFY(!correct->isEnabled());
    // The correction is a result to review of its own.
    select(5);
    QVERIFY(!correct->isEnabled());

    // The server out of reach: the correction is told as not kept and
    // stays armed; nothing waits in the outbox to go out later as a press.
    select(2);
    AnswerReasonWhenAsked(QStringLiteral("wrong sample weighed"));
    correct->trigger();
    QVERIFY(correction.Armed());
    std::string why;
    QVERIFY2(cluster_->Stop("fast", &why), why.c_str());
    const qsizetype told = boxes.Boxes().size();
    press(QStringLiteral("Eu"), QStringLiteral("0.2"));
    QCoreApplication::processEvents();
    QCOMPARE(boxes.Boxes().size(), told + 1);
    const QString text = boxes.Boxes().back().text;
    QVERIFY2(text.startsWith(QStringLiteral("The correction 38.00 % (Eu) of result #2 was not "
                                            "saved")) &&
                 text.contains(QStringLiteral("not kept on this PC")),
             qPrintable(text));
    QCOMPARE(recorder.WaitingCount(), 0);
    QVERIFY(correction.Armed());
    QVERIFY2(cluster_->StartAgain(&why), why.c_str());
    press(QStringLiteral("Eu"), QStringLiteral("0.2"));
    QCOMPARE(ServerRows().back(), QStringLiteral("6 Eu 3800 2 wrong sample weighed"));
    QVERIFY(!correction.Armed());

    // Closed, the window can no longer say what is armed: nothing is. The
    // result is one not released, so not offered until it is.
    select(3);
    QVERIFY(!correct->isEnabled());
    QVERIFY(Release({3}));
    select(3);
    AnswerReasonWhenAsked(QStringLiteral("titrant lot mixed up"));
    correct->trigger();
    QVERIFY(correction.Armed());
    window->close();
    QVERIFY(!correction.Armed());
    press(QStringLiteral("Eu"), QStringLiteral("0.5"));
    QCOMPARE(ServerRows().back(), QStringLiteral("7 Eu 1520 - -"));

    // Corrected meanwhile from another bench: the server refuses the press,
    // the window says why, and nothing stays armed.
    QVERIFY(Release({7}));
    recorder.Open();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    select(7);
    AnswerReasonWhenAsked(QStringLiteral("end point overshot"));
    correct->trigger();
    QVERIFY(correction.Armed());
    history::PgStore::Opening other_bench = history::PgStore::Open(Conninfo("alice"));
    QVERIFY(other_bench.store);
    const history::NewResult elsewhere{
        "2027-01-02T11:00:00+02:00", "Eu", "0.5", "10", "10.2", 1550};
    QVERIFY(other_bench.store->InsertCorrection(elsewhere, 7, "corrected at the other bench"));
    const qsizetype before = boxes.Boxes().size();
    press(QStringLiteral("Eu"), QStringLiteral("0.25"));
    QCoreApplication::processEvents();
    QCOMPARE(ServerRows().size(), 8);
    QVERIFY(!correction.Armed());
    QCOMPARE(boxes.Boxes().size(), before + 1);
    QVERIFY2(boxes.Boxes().back().text.contains(QStringLiteral("corrected already")),
             qPrintable(boxes.Boxes().back().text));
    const QString refused = window->findChild<QLabel*>("CorrectionOutcome")->text();
    QVERIFY2(refused.startsWith(QStringLiteral("The correction of result #7 was not recorded: ")),
             qPrintable(refused));
  }

 private:
  std::string Conninfo(std::string_view role) const {
    return cluster_->SocketConninfo(role, kDatabase);
  }

  // Each result on the server, in the order recorded, as the superuser
  // reads it: "5 Eu 1900 1 misread burette", with "-" for none replaced.
  QStringList ServerRows() const {
    history::pg::Connection connection =
        history::pg::Connection::Open(Conninfo(lab_test::TestCluster::kSuperuser));
    if (!connection.ok()) return {QStringLiteral("no connection")};
    const history::pg::Result result = connection.Execute(
        "SELECT id || ' ' || element || ' ' || content_hundredths || ' ' ||"
        " coalesce(replaces::text, '-') || ' ' || coalesce(replaced_because, '-')"
        " FROM titration.results ORDER BY id");
    QStringList rows;
    for (int row = 0; row < result.rows(); ++row) {
      rows.append(QString::fromStdString(std::string(result.Text(row, 0))));
    }
    return rows;
  }

  // Reviewed and released by the reviewer, with her password.
  bool Release(std::vector<std::int64_t> ids) const {
    history::PgStore::Opening opening = history::PgStore::Open(Conninfo("rita"), kRitasPassword);
    if (!opening.store) return false;
    return opening.store->Sign(ids, history::SignatureMeaning::kReviewed, kRitasPassword) &&
           opening.store->Sign(ids, history::SignatureMeaning::kReleased, kRitasPassword);
  }

  std::optional<lab_test::TestCluster> cluster_;
};

TITRATION_UI_TEST_MAIN(LabCorrectionWindowTest)
#include "lab_correction_window_test.moc"
