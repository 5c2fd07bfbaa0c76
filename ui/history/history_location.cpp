/*
 * Puts together the paths of the record and of the former CSV history, both in the same data
 * folder; nothing is created, opened or checked here.
 */
#include "ui/history/history_location.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace ui {

namespace {

std::filesystem::path InDataFolder(const QString& name) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return QFileInfo(folder + u'/' + name).filesystemFilePath();
}

}  // namespace

std::filesystem::path RecordFilePath() { return InDataFolder(QStringLiteral("history.sqlite")); }

std::filesystem::path HistoryFilePath() { return InDataFolder(QStringLiteral("history.csv")); }

}  // namespace ui
