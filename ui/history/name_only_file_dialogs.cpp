#include "ui/history/name_only_file_dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>

namespace ui {

namespace {

// The style's folder or file icon, and a type from the name's suffix.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override {
    return icon(info.isDir() ? QFileIconProvider::Folder : QFileIconProvider::File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("Folder");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
  }
};

// Gives each file dialog the provider as it is polished, before it shows a
// file: its list is filled only once the event loop runs.
class FileDialogWatcher : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish) {
      if (auto* dialog = qobject_cast<QFileDialog*>(watched);
          dialog != nullptr && dialog->iconProvider() != &provider_) {
        dialog->setIconProvider(&provider_);
      }
    }
    return false;
  }

 private:
  NameOnlyIconProvider provider_;
};

}  // namespace

void ShowFileDialogsWithoutReadingFiles() {
  static FileDialogWatcher* watcher = nullptr;
  if (watcher != nullptr || qApp == nullptr) return;
  watcher = new FileDialogWatcher(qApp);
  qApp->installEventFilter(watcher);
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

}  // namespace ui
