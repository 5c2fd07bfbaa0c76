#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include "ui/history/history_extension.h"

namespace ui {

namespace {

// Where the module is looked for: beside the program as installed (the
// same layout in the build tree), then in Qt's library paths, which
// QT_PLUGIN_PATH extends.
QStringList Candidates() {
  QStringList folders = {QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral(TITRATION_EXTENSION_FROM_PROGRAM))};
  for (const QString& path : QCoreApplication::libraryPaths()) {
    folders << QDir(path).filePath(QStringLiteral("titration/plugins"));
  }
  return folders;
}

}  // namespace

HistoryExtension* LoadHistoryExtension(QString& error) {
  static QPluginLoader loader;
  static HistoryExtension* loaded = nullptr;
  if (loaded != nullptr) return loaded;
  QStringList tried;
  for (const QString& folder : Candidates()) {
    const QString file = QDir(folder).filePath(QStringLiteral(TITRATION_EXTENSION_FILE));
    if (!QFileInfo::exists(file)) {
      tried << folder;
      continue;
    }
    loader.setFileName(file);
    loaded = qobject_cast<HistoryExtension*>(loader.instance());
    if (loaded != nullptr) return loaded;
    error = loader.errorString();
    return nullptr;
  }
  error = QStringLiteral("%1 is in none of %2")
              .arg(QStringLiteral(TITRATION_EXTENSION_FILE), tried.join(QStringLiteral(", ")));
  return nullptr;
}

}  // namespace ui
