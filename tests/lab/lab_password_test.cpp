// The lab's server asks an analyst for a password: the program's recorder,
// pressed through the real main window, asks for it in its dialog, the
// password typed there records the press in the analyst's name, and it is
// held for the run only. A wrong one keeps nothing and is asked again at
// the next press; the password is in neither the settings file nor the
// outbox. A password changed on the server while the program runs is asked
// at the next press, the press meanwhile kept waiting. Run offscreen and,
// as a person would see it, under Xvfb.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "history/pg_handle.h"
#include "shell/shell_test_support.h"
#include "tests/lab/lab_setup.h"
#include "tests/lab/program_run.h"
#include "tests/lab/test_cluster.h"
#include "ui/history/history_recorder.h"
#include "ui/history/record_choice.h"
#include "window/main_window_fixture.h"

namespace {

constexpr char kDatabase[] = "password_prompt";
constexpr char kAlicesPassword[] = "alice's s3cret passphrase";
constexpr char kAlicesNewPassword[] = "alice's next passphrase";

// Answers each password dialog of the recorder as it opens with the next
// of `typed`, and counts them; a dialog beyond those is cancelled.
class PasswordTyper {
 public:
  explicit PasswordTyper(QStringList typed) : typed_(std::move(typed)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start(20);
  }
  int asked() const { return asked_; }
  QString prompt() const { return prompt_; }

 private:
  void Answer() {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    ++asked_;
    prompt_ = dialog->labelText();
    if (typed_.isEmpty()) {
      dialog->reject();
      return;
    }
    auto* box = dialog->findChild<QLineEdit*>();
    if (box == nullptr || box->echoMode() != QLineEdit::Password) {
      dialog->reject();
      return;
    }
    QTest::keyClicks(box, typed_.takeFirst());
    QTest::keyClick(box, Qt::Key_Return);
  }

  QStringList typed_;
  QTimer timer_;
  int asked_ = 0;
  QString prompt_;
};

// The analyst and content of each row on the server, in the order recorded,
// as the superuser reads them: "alice 1520".
QStringList ServerRows(const lab_test::TestCluster& cluster) {
  history::pg::Connection connection = history::pg::Connection::Open(
      cluster.SocketConninfo(lab_test::TestCluster::kSuperuser, kDatabase));
  if (!connection.ok()) return {QStringLiteral("no connection")};
  const history::pg::Result result = connection.Execute(
      "SELECT recorded_by || ' ' || content_hundredths FROM titration.results ORDER BY id");
  QStringList rows;
  for (int row = 0; row < result.rows(); ++row) {
    rows.append(QString::fromStdString(std::string(result.Text(row, 0))));
  }
  return rows;
}

// Every file under `folder` whose bytes hold `secret`.
QStringList FilesHolding(const QString& folder, const QByteArray& secret) {
  QStringList holding;
  QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret)) {
      holding.append(file.fileName());
    }
  }
  return holding;
}

}  // namespace

class LabPasswordTest : public QObject {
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
    QVERIFY2(AskAlicesPassword(), "the server never asked alice for a password");
  }
  void cleanupTestCase() {
    QSettings().remove(QLatin1String(ui::kRecordConnectionKey));
    cluster_.reset();
  }

  void ThePasswordTypedRecordsInTheAnalystsNameForTheRunOnly() {
    // The lab's record chosen in the settings, as the window's Record… keeps it.
    const QString conninfo = QString::fromStdString(cluster_->SocketConninfo("alice", kDatabase));
    QSettings().setValue(QLatin1String(ui::kRecordConnectionKey), conninfo);
    QTemporaryDir dir;
    ui_test::MainWindow main;
    ui::HistoryRecorder recorder(std::filesystem::path(dir.path().toStdString()) / "history.sqlite",
                                 std::filesystem::path(dir.path().toStdString()) / "history.csv",
                                 ui::ChosenRecordConnection({"titration"}).toStdString());
    QObject::connect(&main.form, &ui::TForm1::ContentShown, &recorder,
                     &ui::HistoryRecorder::Record);
    QVERIFY(main.Show());
    main.Enter("Eu", "0.25", "10", "10");
    const auto press = [&main](const QString& mass) {
      main.Edit(1)->setText(mass);
      main.Press();
      QCoreApplication::sendPostedEvents();
    };
    ui_test::ErrorBoxRecorder boxes;

    // A wrong password: the press is told not saved, nothing is kept.
    {
      PasswordTyper typer({QStringLiteral("a guess")});
      press(QStringLiteral("0.25"));
      QCOMPARE(typer.asked(), 1);
      QCOMPARE(typer.prompt(), QStringLiteral("The lab's record asks for your password:"));
    }
    QCOMPARE(ServerRows(*cluster_), QStringList());
    QCOMPARE(recorder.WaitingCount(), 0);
    QCOMPARE(boxes.Boxes().size(), 1);
    QVERIFY2(boxes.Boxes()[0].text.startsWith(
                 QStringLiteral("The result 30.40 % (Eu) was not saved. The lab's record did not "
                                "take the password")),
             qPrintable(boxes.Boxes()[0].text));

    // Asked again at the next press; the right one records it as alice's.
    {
      PasswordTyper typer({QString::fromUtf8(kAlicesPassword)});
      press(QStringLiteral("0.5"));
      QCOMPARE(typer.asked(), 1);
    }
    QCOMPARE(ServerRows(*cluster_), QStringList({"alice 1520"}));

    // Held for the run: the next press, and the presses that waited while
    // the server was away, go without asking.
    PasswordTyper unasked({});
    press(QStringLiteral("0.25"));
    std::string why;
    QVERIFY2(cluster_->Stop("fast", &why), why.c_str());
    press(QStringLiteral("0.5"));
    QCOMPARE(recorder.WaitingCount(), 1);
    const QString outbox_folder = dir.path();
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("lab-outbox.sqlite"))));
    QVERIFY2(cluster_->StartAgain(&why), why.c_str());
    QTRY_COMPARE_WITH_TIMEOUT(ServerRows(*cluster_),
                              QStringList({"alice 1520", "alice 3040", "alice 1520"}), 15000);
    QCOMPARE(recorder.WaitingCount(), 0);
    QCOMPARE(unasked.asked(), 0);
    QCOMPARE(boxes.Boxes().size(), 2);

    // Neither the settings file nor this PC's files hold the password.
    QSettings settings;
    settings.sync();
    QVERIFY(QFile::exists(settings.fileName()));
    QFile settings_file(settings.fileName());
    QVERIFY(settings_file.open(QIODevice::ReadOnly));
    QVERIFY(settings_file.readAll().contains(conninfo.toUtf8()));
    const QByteArray secret(kAlicesPassword);
    QCOMPARE(FilesHolding(QFileInfo(settings.fileName()).absolutePath(), secret), QStringList());
    QCOMPARE(FilesHolding(outbox_folder, secret), QStringList());
  }

  void APasswordChangedWhileTheProgramRunsIsAskedAtTheNextPress() {
    const QString conninfo = QString::fromStdString(cluster_->SocketConninfo("alice", kDatabase));
    QSettings().setValue(QLatin1String(ui::kRecordConnectionKey), conninfo);
    QTemporaryDir dir;
    ui_test::MainWindow main;
    ui::HistoryRecorder recorder(std::filesystem::path(dir.path().toStdString()) / "history.sqlite",
                                 std::filesystem::path(dir.path().toStdString()) / "history.csv",
                                 ui::ChosenRecordConnection({"titration"}).toStdString());
    QObject::connect(&main.form, &ui::TForm1::ContentShown, &recorder,
                     &ui::HistoryRecorder::Record);
    QVERIFY(main.Show());
    main.Enter("Eu", "0.25", "10", "10");
    const auto press = [&main](const QString& mass) {
      main.Edit(1)->setText(mass);
      main.Press();
      QCoreApplication::sendPostedEvents();
    };
    ui_test::ErrorBoxRecorder boxes;
    const QStringList before = ServerRows(*cluster_);
    {
      PasswordTyper typer({QString::fromUtf8(kAlicesPassword)});
      press(QStringLiteral("0.5"));
      QCOMPARE(typer.asked(), 1);
    }
    // The lab changes alice's password and ends her sessions.
    QVERIFY(SetAlicesPassword(kAlicesNewPassword));
    QVERIFY(EndAlicesSessions());

    // The press waits, told why; asked at the next press, not now.
    {
      PasswordTyper unasked({});
      press(QStringLiteral("0.25"));
      QCOMPARE(unasked.asked(), 0);
    }
    QCOMPARE(recorder.WaitingCount(), 1);
    QCOMPARE(boxes.Boxes().size(), 1);
    QVERIFY2(boxes.Boxes()[0].text.startsWith(
                 QStringLiteral("The result 30.40 % (Eu) is not yet in the lab record")),
             qPrintable(boxes.Boxes()[0].text));
    QVERIFY2(boxes.Boxes()[0].text.contains(QStringLiteral("no longer takes the password")),
             qPrintable(boxes.Boxes()[0].text));

    // The new one typed: the press that waited goes first, then this one.
    {
      PasswordTyper typer({QString::fromUtf8(kAlicesNewPassword)});
      press(QStringLiteral("0.5"));
      QCOMPARE(typer.asked(), 1);
      QCOMPARE(typer.prompt(),
               QStringLiteral("The lab's record no longer takes the password; it asks for yours:"));
    }
    QCOMPARE(recorder.WaitingCount(), 0);
    QCOMPARE(ServerRows(*cluster_),
             before + QStringList({"alice 1520", "alice 3040", "alice 1520"}));
    QCOMPARE(boxes.Boxes().size(), 1);
    QVERIFY(SetAlicesPassword(kAlicesPassword));
  }

 private:
  bool SetAlicesPassword(const char* password) {
    history::pg::Connection superuser = history::pg::Connection::Open(
        cluster_->SocketConninfo(lab_test::TestCluster::kSuperuser, kDatabase));
    const history::pg::Result statement = superuser.Execute(
        "SELECT format('ALTER ROLE alice PASSWORD %L', $1::text)", {std::string(password)});
    return statement.ok() && superuser.Execute(statement.Text(0, 0)).ok();
  }
  bool EndAlicesSessions() {
    history::pg::Connection superuser = history::pg::Connection::Open(
        cluster_->SocketConninfo(lab_test::TestCluster::kSuperuser, kDatabase));
    return superuser
        .Execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = 'alice'")
        .ok();
  }

  // alice gives her password on the socket; everyone else stays trusted.
  bool AskAlicesPassword() {
    history::pg::Connection superuser = history::pg::Connection::Open(
        cluster_->SocketConninfo(lab_test::TestCluster::kSuperuser, kDatabase));
    const history::pg::Result statement = superuser.Execute(
        "SELECT format('ALTER ROLE alice PASSWORD %L', $1::text)", {std::string(kAlicesPassword)});
    if (!statement.ok() || !superuser.Execute(statement.Text(0, 0)).ok()) return false;
    std::ofstream hba(cluster_->folder() / "data" / "pg_hba.conf", std::ios::trunc);
    hba << "local all alice scram-sha-256\n"
        << "local all all trust\n";
    hba.close();
    if (!hba || !superuser.Execute("SELECT pg_reload_conf()").ok()) return false;
    // The server reads it again in its own time.
    for (int attempt = 0; attempt < 100; ++attempt) {
      history::pg::Connection asked =
          history::pg::Connection::Open(cluster_->SocketConninfo("alice", kDatabase));
      if (!asked.ok() && asked.needs_password()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::optional<lab_test::TestCluster> cluster_;
};

TITRATION_UI_TEST_MAIN(LabPasswordTest)
#include "lab_password_test.moc"
