// Review and release in the real History window on the lab's server: a
// reviewer selects two analysts' results, presses Review… and Release…,
// types the password into the dialog, and the State column, the rows'
// accessible descriptions and the window's words follow; a wrong password
// signs nothing. On this PC's record the window says why there is no
// signing. Run offscreen and, as a person would see it, under Xvfb.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <optional>

#include "history/pg_store.h"
#include "history/record.h"
#include "history_window/history_window_support.h"
#include "shell/shell_test_support.h"
#include "tests/lab/lab_setup.h"
#include "tests/lab/reviewer_passwords.h"
#include "tests/lab/test_cluster.h"
#include "ui/history/history_model.h"
#include "ui/history/history_window.h"
#include "ui/history/signing_commands.h"

namespace {

// Every session in these tests opens this one database, so the rows and signatures one test leaves
// behind are what the next one finds.
constexpr char kDatabase[] = "signing_window";
// The apostrophe and the space matter: either would end an unquoted value early in an SQL literal
// or a connection string, so a password with both has to travel whole through setup, opening and
// the dialog.
constexpr char kRitasPassword[] = "rita's secret";

// Types `password` into the password dialog once it is open, and signs.
void TypePasswordWhenAsked(const QString& password) {
  // Call this before the click that opens the dialog. The click does not return until the dialog
  // closes, so the zero timer fires inside the dialog's own event loop; queued after the click, it
  // would come too late.
  QTimer::singleShot(0, [password] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      // The visibility check passes over a dialog object that exists but is not on screen, whose
      // keystrokes would sign nothing.
      if (widget->objectName() != QLatin1String("PasswordDialog") || !widget->isVisible()) continue;
      auto* box = widget->findChild<QLineEdit*>("SigningPassword");
      QTest::keyClicks(box, password);
      QTest::mouseClick(widget->findChild<QPushButton*>("SignButton"), Qt::LeftButton);
      return;
    }
    // With no dialog up yet, the look is queued again as a fresh zero timer, which lets the event
    // loop handle the click and show the dialog between two looks.
    TypePasswordWhenAsked(password);
  });
}

// A poppler tool's standard output for `arguments`; empty when it is missing.
QString Poppler(const QString& tool, const QStringList& arguments) {
  const QString program = QStandardPaths::findExecutable(tool);
  // An empty result stands for a missing tool; callers turn it into a failed check rather than a
  // skipped one.
  if (program.isEmpty()) return {};
  QProcess process;
  process.start(program, arguments);
  // QProcess collects the output while it waits, so a long text cannot fill the pipe and stall the
  // tool; the wait is capped at 60 seconds.
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The selected rows exported through the window's Export PDF…, as the
// text of each page.
QStringList ExportedPages(ui::HistoryWindow& window, const QString& target) {
  // The file dialog's answer is arranged before the trigger, because the export asks for its
  // target while the trigger is still running.
  ui_test::AcceptNextFileDialog(target);
  window.findChild<QAction*>("ExportPdf")->trigger();
  const QString text = Poppler(QStringLiteral("pdftotext"), {target, QStringLiteral("-")});
  QStringList pages = text.split(u'\f');
  // pdftotext ends each page with a form feed, so two pages read "A\fB\f" and split into "A", "B"
  // and an empty tail, which is dropped. Empty output splits into one empty string and ends as an
  // empty list, which the caller can test for.
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.pop_back();
  return pages;
}

// Reads through the table's own model, so the cells come in the order shown and without rows a
// filter has removed. The role selects the visible text or, for a screen reader, the accessible
// description.
QStringList ColumnOf(QTableView* table, int column, int role = Qt::DisplayRole) {
  QStringList cells;
  for (int row = 0; row < table->model()->rowCount(); ++row) {
    cells.append(table->model()->index(row, column).data(role).toString());
  }
  return cells;
}

}  // namespace

// The test functions share one server and run in the order declared, and that order counts. The
// first leaves two results released, the second adds 90 that nobody signs, and the last corrects
// result 1 and expects exactly one other released row. Moving or removing a function changes the
// counts the later ones rely on.
class LabSigningWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this once before the first test function, and a failure here keeps the others
  // from running. The order is fixed: server, database with its roles, reviewer's password, then
  // the two rows.
  void initTestCase() {
    std::string why;
    std::optional<lab_test::TestCluster> started = lab_test::TestCluster::Start(&why);
    QVERIFY2(started, why.c_str());
    // The started cluster is moved into the member so that it outlives this function and serves
    // all the tests until cleanupTestCase resets it.
    cluster_.emplace(std::move(*started));
    QVERIFY2(lab_test::SetUpLabDatabase(*cluster_, TITRATION_LAB_PROGRAM, kDatabase,
                                        {{"alice", "Alice Analyst", "--analyst"},
                                         {"bob", "Bob Analyst", "--analyst"},
                                         {"rita", "Rita Reviewer", "--reviewer"}},
                                        &why),
             why.c_str());
    QVERIFY2(
        lab_test::RequireReviewersPasswords(*cluster_, kDatabase, {{"rita", kRitasPassword}}, &why),
        why.c_str());
    // Each analyst inserts over a connection of their own, so the two results belong to different
    // people. The contents are 1501 and 1502, and alice's row goes in first, as the correction
    // test later refers to result 1.
    for (const auto& [role, n] : {std::pair{"alice", 1}, std::pair{"bob", 2}}) {
      history::pg::Connection analyst = history::pg::Connection::Open(Conninfo(role));
      QVERIFY(analyst.ok());
      QVERIFY(analyst
                  .Execute("INSERT INTO titration.results (uuid, pressed_at, element, sample_mass,"
                           " volume_edta, volume_x, content_hundredths) VALUES"
                           " (gen_random_uuid(), now(), 'Eu', '0.5', '10', '10', $1)",
                           {std::to_string(1500 + n)})
                  .ok());
    }
  }
  void cleanupTestCase() { cluster_.reset(); }

  void AReviewerReviewsAndReleasesWithThePasswordTyped() {
    // The password is given here to open the store and is typed again for each signing; having
    // opened the store does not sign anything by itself.
    history::PgStore::Opening opening = history::PgStore::Open(Conninfo("rita"), kRitasPassword);
    QVERIFY2(opening.store, opening.error ? opening.error->message.c_str() : "");
    ui::HistoryModel model(*opening.store);
    QTemporaryDir dir;
    ui::HistoryWindow window(model, dir.filePath("unused.sqlite").toStdString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* table = window.findChild<QTableView*>("HistoryTable");
    QCOMPARE(table->model()->headerData(ui::HistoryModel::kState, Qt::Horizontal).toString(),
             QStringLiteral("State"));
    QCOMPARE(ColumnOf(table, ui::HistoryModel::kState), (QStringList{"recorded", "recorded"}));
    // The description is read from the Time column here and from the Sample column further down,
    // since the state has to be announced on cells other than the State column too.
    QCOMPARE(ColumnOf(table, ui::HistoryModel::kTime, Qt::AccessibleDescriptionRole),
             (QStringList{"State: recorded", "State: recorded"}));
    QVERIFY(window.findChild<QLabel*>("NoSigning")->isHidden());
    auto* review = window.findChild<QToolButton*>("ReviewButton");
    auto* release = window.findChild<QToolButton*>("ReleaseButton");
    auto* outcome = window.findChild<QLabel*>("SigningOutcome");
    QVERIFY(review->isVisible());
    QVERIFY(release->isVisible());

    table->selectAll();
    // The typing is armed first, then the click runs the whole dialog. By the time the click
    // returns the signing is over, so the outcome can be compared at once without waiting.
    TypePasswordWhenAsked(QString::fromUtf8(kRitasPassword));
    QTest::mouseClick(review, Qt::LeftButton);
    QCOMPARE(outcome->text(), QStringLiteral("Reviewed: 2 results signed."));
    QCOMPARE(ColumnOf(table, ui::HistoryModel::kState), (QStringList{"reviewed", "reviewed"}));
    QCOMPARE(ColumnOf(table, ui::HistoryModel::kSample, Qt::AccessibleDescriptionRole),
             (QStringList{"State: reviewed", "State: reviewed"}));

    // Not yet reviewed: none of the two, then both again.
    auto* unreviewed = window.findChild<QCheckBox*>("UnreviewedOnly");
    QVERIFY(unreviewed->isVisible());
    unreviewed->setChecked(true);
    // Both results have just been reviewed, so the filter leaves no row; the same two come back
    // once it is off.
    QCOMPARE(table->model()->rowCount(), 0);
    unreviewed->setChecked(false);
    QCOMPARE(table->model()->rowCount(), 2);
    // Rows that left the table took their selection with them, so they are selected again before
    // the release.
    table->selectAll();

    TypePasswordWhenAsked(QStringLiteral("a guess"));
    QTest::mouseClick(release, Qt::LeftButton);
    QVERIFY2(outcome->text().contains(QStringLiteral("did not take the password")),
             qPrintable(outcome->text()));
    // The refused release must leave both rows at reviewed. The right password typed next still
    // works, so a single wrong one does not end signing.
    QCOMPARE(ColumnOf(table, ui::HistoryModel::kState), (QStringList{"reviewed", "reviewed"}));

    TypePasswordWhenAsked(QString::fromUtf8(kRitasPassword));
    QTest::mouseClick(release, Qt::LeftButton);
    QCOMPARE(outcome->text(), QStringLiteral("Released: 2 results signed."));
    QCOMPARE(ColumnOf(table, ui::HistoryModel::kState), (QStringList{"released", "released"}));

    // The signed report: each signature's printed name, date and time with
    // its zone, and meaning; the lab's name and the page's number; PDF/A.
    QSettings().setValue(QLatin1String(ui::kLabNameKey), QStringLiteral("Harrow Metals Lab"));
    table->selectAll();
    const QString target = dir.filePath("signed.pdf");
    const QStringList pages = ExportedPages(window, target);
    QVERIFY2(!pages.isEmpty(), "pdftotext (poppler-utils) read nothing");
    // Pages are joined and runs of white space reduced to single spaces, so that a phrase broken
    // over two lines of the page still matches.
    const QString text = pages.join(u' ').simplified();
    QVERIFY2(text.contains(QStringLiteral("Signatures")), qPrintable(text));
    // A match looks like "Reviewed by Rita Reviewer (rita), 2027-01-02 11:00:00 UTC+02:00"; the
    // offset is required, since a time without its zone would be ambiguous.
    const QRegularExpression signature(
        QStringLiteral("(Reviewed|Released) by Rita Reviewer \\(rita\\), "
                       "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC[+-]\\d\\d:\\d\\d"));
    // Two results, each signed once as reviewed and once as released, make four signatures.
    QCOMPARE(text.count(signature), 4);
    QVERIFY2(text.contains(QStringLiteral("Harrow Metals Lab")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Page 1 of %1").arg(pages.size())), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("NOT RELEASED")), qPrintable(text));
    const QString metadata = Poppler(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), target});
    // This entry in the XMP metadata is where a PDF declares which part of PDF/A it conforms to.
    QVERIFY2(metadata.contains(QStringLiteral("pdfaid:part")), qPrintable(metadata));
    QSettings().remove(QLatin1String(ui::kLabNameKey));
  }

  // Results not yet released are marked so on every page of the report.
  void NotReleasedResultsAreMarkedOnEveryPage() {
    history::pg::Connection alice = history::pg::Connection::Open(Conninfo("alice"));
    QVERIFY(alice.ok());
    // Ninety rows, with contents 1401 to 1490, are enough to push the report past one page. They
    // stay unsigned, so they are the ones the mark must count.
    QVERIFY(alice
                .Execute("INSERT INTO titration.results (uuid, pressed_at, element, sample_mass,"
                         " volume_edta, volume_x, content_hundredths) SELECT gen_random_uuid(),"
                         " now(), 'Sr', '0.5', '10', '10', 1400 + n FROM generate_series(1, 90) n")
                .ok());
    history::PgStore::Opening opening = history::PgStore::Open(Conninfo("rita"), kRitasPassword);
    QVERIFY(opening.store);
    ui::HistoryModel model(*opening.store);
    QTemporaryDir dir;
    ui::HistoryWindow window(model, dir.filePath("unused.sqlite").toStdString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The selection also takes in the two results released by the first test; the mark still says
    // 90, because it counts only those not released.
    window.findChild<QTableView*>("HistoryTable")->selectAll();
    const QStringList pages = ExportedPages(window, dir.filePath("unreleased.pdf"));
    // On a single page the loop below would prove nothing about repeating the mark, so at least
    // two are required.
    QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
    for (int page = 0; page < pages.size(); ++page) {
      QVERIFY2(pages[page].contains(QStringLiteral("NOT RELEASED: 90 results of this report")),
               qPrintable(pages[page]));
      QVERIFY2(
          pages[page].contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages.size())),
          qPrintable(pages[page]));
    }
  }

  // Three wrong passwords in a row: the buttons give way to the reason.
  void ThreeWrongPasswordsEndSigningForTheRun() {
    history::PgStore::Opening opening = history::PgStore::Open(Conninfo("rita"), kRitasPassword);
    QVERIFY(opening.store);
    ui::HistoryModel model(*opening.store);
    QTemporaryDir dir;
    ui::HistoryWindow window(model, dir.filePath("unused.sqlite").toStdString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QTableView*>("HistoryTable")->selectAll();
    auto* review = window.findChild<QToolButton*>("ReviewButton");
    for (int attempt = 0; attempt < 3; ++attempt) {
      // Checked before each attempt, so the button must survive the first and second wrong
      // password and go only after the third.
      QVERIFY(review->isVisible());
      TypePasswordWhenAsked(QStringLiteral("a guess"));
      QTest::mouseClick(review, Qt::LeftButton);
    }
    QVERIFY(review->isHidden());
    QVERIFY(window.findChild<QToolButton*>("ReleaseButton")->isHidden());
    auto* why_not = window.findChild<QLabel*>("NoSigning");
    QVERIFY(why_not->isVisible());
    QVERIFY2(why_not->text().contains(QStringLiteral("three wrong passwords")),
             qPrintable(why_not->text()));
    // Only signing has ended: the model still reads the state of the first row from the store.
    QVERIFY(model.StateAt(0).has_value());
  }

  void ThisPcsRecordSaysWhyThereIsNoSigning() {
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("history.sqlite").toStdString();
    // The folder is new and empty, so opening the record creates the file.
    history::Record::Opening opening = history::Record::Open(file);
    QVERIFY(opening.record);
    ui::HistoryModel model(*opening.record);
    ui::HistoryWindow window(model, file);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* why_not = window.findChild<QLabel*>("NoSigning");
    QVERIFY(why_not->isVisible());
    // The text is built from pointer and length, which does not depend on a terminating NUL.
    QCOMPARE(why_not->text(), QString::fromUtf8(history::kNoSigningOnThisPc.data(),
                                                history::kNoSigningOnThisPc.size()));
    QVERIFY(window.findChild<QToolButton*>("ReviewButton")->isHidden());
    QVERIFY(window.findChild<QToolButton*>("ReleaseButton")->isHidden());
    // The filter goes as well, since a record that keeps no signatures has nothing to tell
    // reviewed from unreviewed.
    QVERIFY(window.findChild<QCheckBox*>("UnreviewedOnly")->isHidden());
    QVERIFY(!model.KeepsSignatures());
  }

  // A released result is never changed: its row names the result recorded
  // as its correction, in the State column and in its description.
  void AReleasedResultShowsTheResultCorrectingIt() {
    history::PgStore::Opening analyst = history::PgStore::Open(Conninfo("alice"));
    QVERIFY(analyst.store);
    const history::NewResult press{"2027-01-02T11:00:00+02:00", "Eu", "0.5", "10", "10.2", 1530};
    // Result 1 is alice's row from initTestCase, released by the first test. The correction is a
    // new result with an id of its own; the old row keeps its values.
    const history::Insertion correction =
        analyst.store->InsertCorrection(press, 1, "misread burette");
    QVERIFY2(correction, correction.error.c_str());
    history::PgStore::Opening opening = history::PgStore::Open(Conninfo("rita"), kRitasPassword);
    QVERIFY(opening.store);
    ui::HistoryModel model(*opening.store);
    QTemporaryDir dir;
    ui::HistoryWindow window(model, dir.filePath("unused.sqlite").toStdString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* table = window.findChild<QTableView*>("HistoryTable");
    // The id is taken from the insertion, not written out, because it depends on how many rows
    // earlier tests added.
    const QString corrected = QStringLiteral("released, corrected by #%1").arg(correction.id);
    const QStringList states = ColumnOf(table, ui::HistoryModel::kState);
    // The count compares whole strings, so "released" does not match the corrected row: of the two
    // released results, one shows the correction and the other stays plain.
    QCOMPARE(states.count(corrected), 1);
    QCOMPARE(states.count(QStringLiteral("released")), 1);
    QCOMPARE(ColumnOf(table, ui::HistoryModel::kTime, Qt::AccessibleDescriptionRole)
                 .count(QStringLiteral("State: ") + corrected),
             1);
  }

 private:
  // Valid only between initTestCase and cleanupTestCase, while the optional holds a cluster.
  std::string Conninfo(std::string_view role) const {
    return cluster_->SocketConninfo(role, kDatabase);
  }
  // Optional because the server starts in initTestCase, not with the test object, and starting can
  // fail.
  std::optional<lab_test::TestCluster> cluster_;
};

TITRATION_UI_TEST_MAIN(LabSigningWindowTest)
#include "lab_signing_window_test.moc"
