// Where the program's settings live: a folder of its own organisation, and
// settings left under Qt's "Unknown Organization" by earlier versions moved
// there once.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "shell/shell_test_support.h"
#include "ui/shell/settings_location.h"

namespace {

QSettings OldSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                   QStringLiteral("Unknown Organization"), QCoreApplication::applicationName());
}

}  // namespace

class SettingsLocationTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test's settings in a folder of its own.
  void init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_->path());
  }

  void TheApplicationNamesItsOwnOrganisation() {
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("titration"));
    QCOMPARE(QSettings().fileName(),
             folder_->filePath("titration/" + QCoreApplication::applicationName() + ".conf"));
  }

  void OldSettingsMoveOnce() {
    const QByteArray geometry("\x01\xd9\xd0\xcb\x00\x03\x00\x00", 8);
    {
      QSettings old = OldSettings();
      old.setValue("HistoryWindow/geometry", geometry);
      old.setValue("HistoryWindow/columnWidths", QVariantList{120, 48});
    }
    const QString old_file = OldSettings().fileName();
    QVERIFY(QFile::exists(old_file));

    ui::CarryOverUnknownOrganizationSettings();
    QSettings current;
    QCOMPARE(current.value("HistoryWindow/geometry").toByteArray(), geometry);
    QCOMPARE(current.value("HistoryWindow/columnWidths").toList(), (QVariantList{120, 48}));
    QVERIFY(QFile::exists(current.fileName()));
    QVERIFY(!QFile::exists(old_file));

    // Settings that appear there again later (another old copy of the
    // program) never overwrite the current ones.
    OldSettings().setValue("HistoryWindow/columnWidths", QVariantList{1, 2});
    ui::CarryOverUnknownOrganizationSettings();
    QCOMPARE(QSettings().value("HistoryWindow/columnWidths").toList(), (QVariantList{120, 48}));
    QCOMPARE(OldSettings().value("HistoryWindow/columnWidths").toList(), (QVariantList{1, 2}));
  }

  void NothingToMoveWritesNothing() {
    ui::CarryOverUnknownOrganizationSettings();
    QVERIFY(QDir(folder_->path()).isEmpty());
  }

 private:
  std::unique_ptr<QTemporaryDir> folder_;
};

TITRATION_UI_TEST_MAIN(SettingsLocationTest)
#include "settings_location_test.moc"
