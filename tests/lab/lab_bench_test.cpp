// Benches on the lab's server: the record chosen by --record or by the
// setting, the program's recorder pressing through the real main window
// onto the test's own cluster, each row attributed by the server to the
// person logged in, and two benches seeing each other's results with their
// analysts' names in the History window.
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUuid>
#include <optional>

#include "history/pg_handle.h"
#include "history/pg_store.h"
#include "shell/shell_test_support.h"
#include "tests/lab/lab_setup.h"
#include "tests/lab/test_cluster.h"
#include "ui/history/history_model.h"
#include "ui/history/history_recorder.h"
#include "ui/history/history_window.h"
#include "ui/history/record_choice.h"
#include "window/main_window_fixture.h"

namespace {

constexpr char kDatabase[] = "benches";

// The main window and the program's recorder on the record that the
// program's arguments and settings choose, connected as the program
// connects them.
struct Bench {
  QTemporaryDir dir;
  ui_test::MainWindow main;
  ui::HistoryRecorder recorder;

  explicit Bench(const QStringList& arguments)
      : recorder(std::filesystem::path(dir.path().toStdString()) / "history.sqlite",
                 std::filesystem::path(dir.path().toStdString()) / "history.csv",
                 ui::ChosenRecordConnection(arguments).toStdString()) {
    QObject::connect(&main.form, &ui::TForm1::ContentShown, &recorder,
                     &ui::HistoryRecorder::Record);
    QObject::connect(&main.form, &ui::TForm1::HistoryRequested, &recorder,
                     &ui::HistoryRecorder::Open);
  }
  // The element is typed at the first press and kept for the next.
  void PressEu(const QString& mass) {
    if (!element_typed) main.Enter("Eu", mass, "10", "10");
    element_typed = true;
    main.Edit(1)->setText(mass);
    main.Press();
    QCoreApplication::sendPostedEvents();
  }
  bool element_typed = false;
  QTableView* Table() { return recorder.Window()->findChild<QTableView*>("HistoryTable"); }
  bool LocalFileMade() const { return QFile::exists(dir.filePath("history.sqlite")); }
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

// The cells of one column of a History window, top to bottom.
QStringList ColumnOf(QTableView* table, int column) {
  QStringList cells;
  for (int row = 0; row < table->model()->rowCount(); ++row) {
    cells.append(table->model()->index(row, column).data().toString());
  }
  return cells;
}

}  // namespace

class LabBenchTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    std::string why;
    std::optional<lab_test::TestCluster> started = lab_test::TestCluster::Start(&why);
    QVERIFY2(started, why.c_str());
    cluster_.emplace(std::move(*started));
    QVERIFY2(
        lab_test::SetUpLabDatabase(
            *cluster_, TITRATION_LAB_PROGRAM, kDatabase,
            {{"alice", "Alice Analyst", "--analyst"}, {"bob", "Bob Analyst", "--analyst"}}, &why),
        why.c_str());
  }
  void cleanupTestCase() { cluster_.reset(); }
  void init() { QSettings().remove(QLatin1String(ui::kRecordConnectionKey)); }
  void cleanup() { QSettings().remove(QLatin1String(ui::kRecordConnectionKey)); }

  void ArgumentOverridesTheSetting_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("chosen");
    const QString lab = QStringLiteral("service=lab");
    const QString other = QStringLiteral("host=db.lab dbname=titration");
    QTest::newRow("neither: this PC") << QStringList{"titration"} << QString() << QString();
    QTest::newRow("the setting") << QStringList{"titration"} << lab << lab;
    QTest::newRow("the argument over the setting")
        << QStringList{"titration", "--record", other} << lab << other;
    QTest::newRow("the argument with =")
        << QStringList{"titration", "--record=" + other} << QString() << other;
    QTest::newRow("local over the setting")
        << QStringList{"titration", "--record", "local"} << lab << QString();
    QTest::newRow("the last argument")
        << QStringList{"titration", "--record", "local", "--record", lab} << QString() << lab;
    QTest::newRow("no value: the setting") << QStringList{"titration", "--record"} << lab << lab;
  }
  void ArgumentOverridesTheSetting() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, setting);
    QFETCH(QString, chosen);
    if (!setting.isEmpty()) QSettings().setValue(QLatin1String(ui::kRecordConnectionKey), setting);
    QCOMPARE(ui::ChosenRecordConnection(arguments), chosen);
  }

  void PressesGoToTheServerAsTheirAnalyst() {
    const QStringList before = ServerRows(*cluster_);
    // Alice's bench by its argument, Bob's by the setting.
    Bench alice({"titration", "--record", QString::fromStdString(Conninfo("alice"))});
    QSettings().setValue(QLatin1String(ui::kRecordConnectionKey),
                         QString::fromStdString(Conninfo("bob")));
    Bench bob({"titration"});
    QVERIFY(alice.main.Show());
    alice.PressEu("0.5");
    alice.PressEu("0.25");
    QVERIFY(bob.main.Show());
    bob.PressEu("0.5");
    QCOMPARE(alice.main.Edit(4)->text(), QStringLiteral("30.4%"));
    const QStringList expected = before + QStringList{"alice 1520", "alice 3040", "bob 1520"};
    QCOMPARE(ServerRows(*cluster_), expected);
    // The server is the record: this PC's file is never made.
    QVERIFY(!alice.LocalFileMade());
    QVERIFY(!bob.LocalFileMade());
  }

  void BenchesSeeEachOthersRowsWithNames() {
    Bench alice({"titration", "--record", QString::fromStdString(Conninfo("alice"))});
    Bench bob({"titration", "--record", QString::fromStdString(Conninfo("bob"))});
    QVERIFY(alice.main.Show());
    alice.recorder.Open();
    QVERIFY(bob.main.Show());
    bob.recorder.Open();
    const int rows = alice.Table()->model()->rowCount();
    QCOMPARE(bob.Table()->model()->rowCount(), rows);

    bob.PressEu("0.5");
    alice.PressEu("0.25");
    // Each window follows the other bench's press.
    QTRY_COMPARE_WITH_TIMEOUT(alice.Table()->model()->rowCount(), rows + 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(bob.Table()->model()->rowCount(), rows + 2, 10000);
    for (Bench* bench : {&alice, &bob}) {
      QTableView* table = bench->Table();
      QCOMPARE(table->model()->columnCount(), static_cast<int>(ui::HistoryModel::kColumns));
      QCOMPARE(table->model()->headerData(ui::HistoryModel::kAnalyst, Qt::Horizontal).toString(),
               QStringLiteral("Analyst"));
      QVERIFY(!table->isColumnHidden(ui::HistoryModel::kAnalyst));
      QCOMPARE(ColumnOf(table, ui::HistoryModel::kAnalyst).mid(rows),
               (QStringList{"Bob Analyst", "Alice Analyst"}));
      QCOMPARE(ColumnOf(table, ui::HistoryModel::kContent).mid(rows),
               (QStringList{"15.20", "30.40"}));
      // The label still closes the row, after the analyst.
      QCOMPARE(table->horizontalHeader()->visualIndex(ui::HistoryModel::kSample),
               table->model()->columnCount() - 1);
    }
  }

  // The analyst filter offers the lab's people by full name, everyone
  // first; one chosen leaves only that analyst's rows, the selected row
  // kept by its result, and everyone shows every row again.
  void AnalystFilterShowsOneAnalystsRows() {
    Bench alice({"titration", "--record", QString::fromStdString(Conninfo("alice"))});
    Bench bob({"titration", "--record", QString::fromStdString(Conninfo("bob"))});
    QVERIFY(bob.main.Show());
    bob.PressEu("0.5");
    QVERIFY(alice.main.Show());
    alice.PressEu("0.25");
    alice.recorder.Open();
    QTableView* table = alice.Table();
    auto* analysts = alice.recorder.Window()->findChild<QComboBox*>("AnalystFilter");
    QVERIFY(analysts != nullptr);
    auto* toggle = alice.recorder.Window()->findChild<QToolButton*>("RowFiltersToggle");
    QVERIFY(toggle != nullptr);
    toggle->click();
    QVERIFY(analysts->isVisibleTo(alice.recorder.Window()));
    // With the analyst's box too, the window can still be 760 px wide.
    alice.recorder.Window()->resize(760, 600);
    QTRY_COMPARE(alice.recorder.Window()->width(), 760);
    QCOMPARE(analysts->accessibleName(), QStringLiteral("Analyst filter"));
    QStringList offered;
    for (int item = 0; item < analysts->count(); ++item) offered << analysts->itemText(item);
    QCOMPARE(offered, (QStringList{"All analysts", "Alice Analyst", "Bob Analyst"}));

    const int all = table->model()->rowCount();
    const qsizetype bobs = ServerRows(*cluster_).filter(QRegularExpression("^bob ")).size();
    QVERIFY(bobs > 0 && bobs < all);
    // Bob's press, the one before Alice's last.
    const QModelIndex bobs_press = table->model()->index(all - 2, ui::HistoryModel::kSample);
    QCOMPARE(table->model()->index(all - 2, ui::HistoryModel::kAnalyst).data().toString(),
             QStringLiteral("Bob Analyst"));
    const qint64 bobs_id = bobs_press.data(ui::HistoryModel::kIdRole).toLongLong();
    table->selectionModel()->setCurrentIndex(
        bobs_press, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    analysts->setCurrentIndex(analysts->findText(QStringLiteral("Bob Analyst")));
    QCOMPARE(table->model()->rowCount(), static_cast<int>(bobs));
    QCOMPARE(ColumnOf(table, ui::HistoryModel::kAnalyst),
             QStringList(static_cast<int>(bobs), QStringLiteral("Bob Analyst")));
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.front().data(ui::HistoryModel::kIdRole).toLongLong(), bobs_id);
    QCOMPARE(table->currentIndex().data(ui::HistoryModel::kIdRole).toLongLong(), bobs_id);

    analysts->setCurrentIndex(0);
    QCOMPARE(table->model()->rowCount(), all);
    QCOMPARE(table->currentIndex().data(ui::HistoryModel::kIdRole).toLongLong(), bobs_id);
  }

  void ModelFollowsAnotherBenchByNotification() {
    history::PgStore::Opening alice = history::PgStore::Open(Conninfo("alice"));
    history::PgStore::Opening bob = history::PgStore::Open(Conninfo("bob"));
    QVERIFY(alice.store && bob.store);
    ui::HistoryModel model(*alice.store);
    QVERIFY(model.ListensForChanges());
    // As the window follows: when told. Nothing polls the model.
    connect(&model, &ui::HistoryModel::ChangedElsewhere, &model, [&model] { model.Follow(); });
    const int rows = model.rowCount();
    const history::Insertion pressed =
        bob.store->Insert({"2027-01-02 10:00:00", "Eu", "0.5", "10", "10", 1520,
                           QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()});
    QVERIFY(pressed);
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), rows + 1, 1000);
    QCOMPARE(model.IdAt(rows), pressed.id);
    QCOMPARE(model.index(rows, ui::HistoryModel::kAnalyst).data().toString(),
             QStringLiteral("Bob Analyst"));
  }

  void ModelListensAgainAfterTheServerRestarted() {
    history::PgStore::Opening alice = history::PgStore::Open(Conninfo("alice"));
    QVERIFY(alice.store);
    ui::HistoryModel model(*alice.store);
    connect(&model, &ui::HistoryModel::ChangedElsewhere, &model, [&model] { model.Follow(); });
    const int rows = model.rowCount();
    std::string why;
    QVERIFY2(cluster_->Stop("immediate", &why), why.c_str());
    // The lost connection is noticed while the server is away.
    QTest::qWait(200);
    QVERIFY2(cluster_->StartAgain(&why), why.c_str());
    history::PgStore::Opening bob = history::PgStore::Open(Conninfo("bob"));
    QVERIFY(bob.store);
    QVERIFY(bob.store->Insert({"2027-01-02 10:00:00", "Eu", "0.5", "10", "10", 1520,
                               QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()}));
    // Nothing polls: the model hears of it on its connection made again.
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), rows + 1, 5000);
  }

  void PressWaitsWhileTheServerCannotBeReached() {
    Bench alice({"titration", "--record", QString::fromStdString(Conninfo("alice"))});
    QVERIFY(alice.main.Show());
    alice.recorder.Open();
    // A row in the window, whichever tests ran before.
    alice.PressEu("0.25");
    const int rows = alice.Table()->model()->rowCount();
    QVERIFY(rows > 0);
    const QStringList before = ServerRows(*cluster_);
    ui_test::ErrorBoxRecorder boxes;
    std::string why;
    QVERIFY2(cluster_->Stop("fast", &why), why.c_str());
    alice.PressEu("0.5");
    alice.PressEu("0.25");
    // Told to follow while the server is away (a notification that came as
    // it went), the window keeps the rows it shows.
    emit alice.recorder.Window()->Model()->ChangedElsewhere();
    const int rows_while_away = alice.Table()->model()->rowCount();
    const bool started = cluster_->StartAgain(&why);
    QVERIFY2(started, why.c_str());
    QCOMPARE(rows_while_away, rows);
    // Shown at once, and told: not yet in the record, and kept.
    QCOMPARE(alice.main.Edit(4)->text(), QStringLiteral("30.4%"));
    QCOMPARE(boxes.Boxes().size(), 2);
    QVERIFY2(boxes.Boxes()[0].text.startsWith(
                 QStringLiteral("The result 15.20 % (Eu) is not yet in the lab record")),
             qPrintable(boxes.Boxes()[0].text));
    QVERIFY(boxes.Boxes()[0].text.endsWith(QStringLiteral("(1 waiting).")));
    // The next press is not held up by another try.
    QVERIFY2(boxes.Boxes()[1].text.startsWith(
                 QStringLiteral("The result 30.40 % (Eu) is not yet in the lab record: the server "
                                "cannot be reached (it did not answer the last try)")),
             qPrintable(boxes.Boxes()[1].text));
    QVERIFY(boxes.Boxes()[1].text.endsWith(QStringLiteral("(2 waiting).")));
    QLabel* waiting = alice.recorder.Window()->findChild<QLabel*>(QStringLiteral("WaitingLabel"));
    QVERIFY(waiting && waiting->isVisibleTo(alice.recorder.Window()));
    QVERIFY2(waiting->text().startsWith(
                 QStringLiteral("2 results are not yet in the lab record: 15.20 % (Eu) pressed ")),
             qPrintable(waiting->text()));
    QVERIFY2(waiting->text().contains(QStringLiteral("; 30.40 % (Eu) pressed ")),
             qPrintable(waiting->text()));
    QCOMPARE(alice.recorder.WaitingCount(), 2);
    // Sent in the order pressed when the server answers again, with no
    // press to send them.
    QTRY_COMPARE_WITH_TIMEOUT(ServerRows(*cluster_),
                              before + QStringList({"alice 1520", "alice 3040"}), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!waiting->isVisibleTo(alice.recorder.Window()), 5000);
    QCOMPARE(alice.recorder.WaitingCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(alice.Table()->model()->rowCount(), rows + 2, 5000);
    QCOMPARE(boxes.Boxes().size(), 2);
  }

  void PressRefusedByTheServerIsToldAndNotKept() {
    Bench alice({"titration", "--record", QString::fromStdString(Conninfo("alice"))});
    const QStringList before = ServerRows(*cluster_);
    ui_test::ErrorBoxRecorder boxes;
    // The server keeps no result without its element.
    alice.recorder.Record(QString(), QStringLiteral("0.5"), QStringLiteral("10"),
                          QStringLiteral("10"), 1520);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(boxes.Boxes().size(), 1);
    QVERIFY2(boxes.Boxes()[0].text.startsWith(
                 QStringLiteral("The result 15.20 % () was not saved in the lab's record: ")),
             qPrintable(boxes.Boxes()[0].text));
    QCOMPARE(alice.recorder.WaitingCount(), 0);
    QCOMPARE(ServerRows(*cluster_), before);
  }

 private:
  std::string Conninfo(std::string_view role) const {
    return cluster_->SocketConninfo(role, kDatabase);
  }

  std::optional<lab_test::TestCluster> cluster_;
};

TITRATION_UI_TEST_MAIN(LabBenchTest)
#include "lab_bench_test.moc"
