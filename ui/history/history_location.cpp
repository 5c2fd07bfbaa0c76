#include "ui/history/history_location.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace ui {

namespace {

// The program's folder under the user's data folder, named by the program
// alone: the record stays where earlier versions, which had no organisation
// name, kept it, whatever organisation the settings are kept under.
std::filesystem::path InDataFolder(const QString& name) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         u'/' + QCoreApplication::applicationName();
  return QFileInfo(folder + u'/' + name).filesystemFilePath();
}

}  // namespace

std::filesystem::path RecordFilePath() { return InDataFolder(QStringLiteral("history.sqlite")); }

std::filesystem::path HistoryFilePath() { return InDataFolder(QStringLiteral("history.csv")); }

}  // namespace ui
