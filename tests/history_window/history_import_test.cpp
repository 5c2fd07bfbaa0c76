#include <QAction>
#include <QTableView>
#include <QTest>
#include <string>
#include <vector>

#include "history/record.h"
#include "history/web_export.h"
#include "history_window/history_window_fixture.h"
#include "history_window/history_window_support.h"
#include "shell/shell_test_support.h"
#include "ui/history/history_model.h"

// "Import…" of the web edition's export file through the real History
// window: the file chosen in Qt's file dialog, each result taken into the
// record once however often the file comes, shown as from the web edition,
// and the user told what was imported and what was skipped.
namespace {

using history::web_export::WebResult;
using ui_test::Row;
using Window = ui_test::HistoryWindowOnRecord;

const std::vector<WebResult> kExported = {
    {"5a1f0c3e-9b2d-4c8e-a1f0-0c3e9b2d4c8e", "2024-05-01T14:03:07+02:00", "Eu", "0,5", "10", "10",
     1520, "ZN-7"},
    {"5a1f0c3e-9b2d-4c8e-a1f0-0c3e9b2d4c8f", "2024-05-01T14:05:41+02:00", "Eu", "0,5", "10.1", "10",
     1535, ""},
    {"6b2e1d4f-0c3e-4d9f-b2e1-1d4f0c3e4d9f", "2024-05-02T09:00:00+02:00", "Sr", "0.25", "12", "9",
     1095, "Sr \"old\", lot 4"},
};

// The file as the page writes it, with a line a damaged copy might hold.
std::string ExportFile() { return history::web_export::EncodeFile(kExported) + "not,a,result\r\n"; }

// Runs the window's Import… on `path`, with the dialog answered as a user
// would; the message told afterwards.
QString Import(Window& window, const QString& path, bool by_alt_key) {
  ui_test::ErrorBoxRecorder told;
  ui_test::AcceptNextFileDialog(path);
  if (by_alt_key) {
    // The button's mnemonic clicks it a moment later, as a shown press.
    QTest::keyClick(&window.window(), Qt::Key_I, Qt::AltModifier);
    if (!QTest::qWaitFor([&] { return !told.Boxes().empty(); }, 5000))
      return QStringLiteral("(no box)");
  } else {
    window.Command("Import")->trigger();
  }
  return told.Boxes().size() == 1 ? told.Boxes().front().text
                                  : QStringLiteral("(%1 boxes)").arg(told.Boxes().size());
}

}  // namespace

class HistoryImportTest : public QObject {
  Q_OBJECT

 private slots:
  void SameFileTwiceAddsEachResultOnceFromTheWebEdition() {
    Window window({Row("Ni", "7.25")});
    QVERIFY(window.Show());
    const QString path = window.dir.filePath("titration-web-export.csv");
    ui_test::WriteFile(path.toStdString(), ExportFile());

    QCOMPARE(Import(window, path, true),
             QStringLiteral(
                 "3 results imported, 0 already in the record, 1 damaged line skipped (line 6)."));
    QCOMPARE(Import(window, path, false),
             QStringLiteral(
                 "0 results imported, 3 already in the record, 1 damaged line skipped (line 6)."));

    const std::vector<history::RecordedResult> rows = ui_test::Recorded(window.file);
    QCOMPARE(rows.size(), 4u);
    QCOMPARE(rows[0].result.origin, history::Origin::kDesktop);
    for (std::size_t i = 0; i < kExported.size(); ++i) {
      const history::RecordedResult& row = rows[i + 1];
      QCOMPARE(row.result.uuid, kExported[i].uuid);
      QCOMPARE(row.result.origin, history::Origin::kWeb);
      QCOMPARE(row.result.time, kExported[i].time);
      QCOMPARE(row.result.volume_edta, kExported[i].volume_edta);
      QCOMPARE(row.result.content_hundredths, kExported[i].hundredths);
      QCOMPARE(row.label, kExported[i].label);
    }

    // The table shows them at once; the time cell says where each was pressed.
    QAbstractItemModel* table = window.Table()->model();
    QCOMPARE(table->rowCount(), 4);
    for (int row = 0; row < table->rowCount(); ++row) {
      const QModelIndex time = table->index(row, ui::HistoryModel::kTime);
      const QString from = row == 0 ? QString() : QStringLiteral("From the web edition");
      QCOMPARE(time.data(Qt::ToolTipRole).toString(), from);
      QCOMPARE(time.data(Qt::AccessibleDescriptionRole).toString(), from);
    }
    QCOMPARE(window.Cell(3, ui::HistoryModel::kContent), QStringLiteral("10.95"));
    QCOMPARE(table->index(3, ui::HistoryModel::kSample).data(Qt::EditRole).toString(),
             QStringLiteral("Sr \"old\", lot 4"));
  }

  // A later export holds the earlier results and new ones: only the new
  // ones come.
  void LaterExportAddsOnlyTheNewResults() {
    Window window;
    QVERIFY(window.Show());
    const QString first = window.dir.filePath("first.csv");
    const QString later = window.dir.filePath("later.csv");
    ui_test::WriteFile(first.toStdString(),
                       history::web_export::EncodeFile(std::span(kExported).first(1)));
    ui_test::WriteFile(later.toStdString(), history::web_export::EncodeFile(kExported));
    QCOMPARE(
        Import(window, first, false),
        QStringLiteral("1 result imported, 0 already in the record, 0 damaged lines skipped."));
    QCOMPARE(
        Import(window, later, false),
        QStringLiteral("2 results imported, 1 already in the record, 0 damaged lines skipped."));
    QCOMPARE(window.Table()->model()->rowCount(), 3);
  }

  // A file that is not the web edition's, or of a newer one, imports
  // nothing and says why.
  void OtherFilesImportNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("told");
    QTest::newRow("the desktop's own CSV")
        << QByteArray("Date,Element,Mass (g),V EDTA,Vx,Content (%),Sample\r\n")
        << "is not a file of the web edition's \"Export for the record\"; nothing was imported.";
    QTest::newRow("a newer export")
        << QByteArray("titration-web-export 2\r\nuuid,time\r\n")
        << "was written by a newer web edition than this program knows; nothing was imported. "
           "Update this program to import it.";
  }
  void OtherFilesImportNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, told);
    Window window({Row("Ni", "7.25")});
    QVERIFY(window.Show());
    const QString path = window.dir.filePath("other.csv");
    ui_test::WriteFile(path.toStdString(), bytes.toStdString());
    QCOMPARE(Import(window, path, false), path + u' ' + told);
    QCOMPARE(ui_test::Recorded(window.file).size(), 1u);
  }
};

TITRATION_UI_TEST_MAIN(HistoryImportTest)
#include "history_import_test.moc"
