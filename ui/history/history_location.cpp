#include "ui/history/history_location.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace ui {

std::filesystem::path HistoryFilePath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return QFileInfo(folder + QStringLiteral("/history.csv")).filesystemFilePath();
}

}  // namespace ui
