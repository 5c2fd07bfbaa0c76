// "Upload this PC's results" in the real History window of a bench pointed
// at the test's own cluster: offered on a lab server while this PC has a
// record file, and only then; the file's results arrive once, however often
// it is asked, in the analyst's name.
#include <QAction>
#include <QCoreApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <optional>

#include "history/record.h"
#include "shell/shell_test_support.h"
#include "tests/history_window/history_window_support.h"
#include "tests/lab/lab_setup.h"
#include "tests/lab/test_cluster.h"
#include "ui/history/history_model.h"
#include "ui/history/history_recorder.h"
#include "ui/history/history_window.h"

namespace {

constexpr char kDatabase[] = "uploads";

// The History window of a bench's recorder on `connection` (empty: this
// PC's file), with this PC's file holding `presses` first when any.
struct Bench {
  QTemporaryDir dir;
  std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "history.sqlite";
  std::optional<ui::HistoryRecorder> recorder;

  Bench(const std::string& connection, const std::vector<history::NewResult>& presses) {
    if (!presses.empty()) {
      history::Record::Opening opening = history::Record::Open(file);
      for (const history::NewResult& press : presses) opening.record->Insert(press);
    }
    recorder.emplace(file, file.parent_path() / "history.csv", connection);
    recorder->Open();
  }
  QAction* Upload() { return recorder->Window()->findChild<QAction*>("UploadLocal"); }
  QToolButton* Button() { return recorder->Window()->findChild<QToolButton*>("UploadLocalButton"); }
  // Runs the command with its question answered Yes; what it told then.
  QString RunUpload() {
    ui_test::ErrorBoxRecorder told;
    ui_test::SeenBox asked;
    ui_test::AnswerNextBox(QMessageBox::Yes, &asked);
    Upload()->trigger();
    if (!asked.seen) return QStringLiteral("(not asked)");
    return told.Boxes().size() == 1 ? told.Boxes().front().text
                                    : QStringLiteral("(%1 boxes)").arg(told.Boxes().size());
  }
};

history::NewResult Press(int n) {
  history::NewResult press = ui_test::Result("Eu", "15.2" + std::to_string(n));
  press.uuid = "00000000-0000-4000-8000-00000000070" + std::to_string(n);
  return press;
}

}  // namespace

class LabUploadWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    std::string why;
    std::optional<lab_test::TestCluster> started = lab_test::TestCluster::Start(&why);
    QVERIFY2(started, why.c_str());
    cluster_.emplace(std::move(*started));
    QVERIFY2(lab_test::SetUpLabDatabase(*cluster_, TITRATION_LAB_PROGRAM, kDatabase,
                                        {{"alice", "Alice Analyst", "--analyst"}}, &why),
             why.c_str());
  }
  void cleanupTestCase() { cluster_.reset(); }

  void OfferedOnALabServerWithALocalFileOnly() {
    Bench local("", {Press(1)});
    QVERIFY(local.recorder->Window());
    QVERIFY(!local.Upload()->isVisible());
    QVERIFY(!local.Button());
    Bench without_file(Conninfo("alice"), {});
    QVERIFY(without_file.recorder->Window());
    QVERIFY(!without_file.Upload()->isVisible());
    QVERIFY(!without_file.Button());
  }

  void TheFilesResultsArriveOnceInTheAnalystsName() {
    Bench alice(Conninfo("alice"), {Press(1), Press(2)});
    QVERIFY(alice.recorder->Window());
    QVERIFY(alice.Upload()->isVisible());
    QVERIFY(alice.Button());
    QVERIFY(alice.Button()->isVisibleTo(alice.recorder->Window()));
    QCOMPARE(alice.RunUpload(),
             QStringLiteral("2 results uploaded to the lab's record; 0 were in it already."));
    QCOMPARE(alice.RunUpload(),
             QStringLiteral("0 results uploaded to the lab's record; 2 were in it already."));
    auto* table = alice.recorder->Window()->findChild<QTableView*>("HistoryTable");
    QTRY_COMPARE(table->model()->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
      QCOMPARE(table->model()->index(row, ui::HistoryModel::kAnalyst).data().toString(),
               QStringLiteral("Alice Analyst"));
    }
    // This PC's file is left as it was.
    QCOMPARE(ui_test::Recorded(alice.file).size(), 2u);
  }

 private:
  std::string Conninfo(std::string_view role) const {
    return cluster_->SocketConninfo(role, kDatabase);
  }

  std::optional<lab_test::TestCluster> cluster_;
};

TITRATION_UI_TEST_MAIN(LabUploadWindowTest)
#include "lab_upload_window_test.moc"
