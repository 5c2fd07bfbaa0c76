// titration: the window program. The shell runs it around the main window;
// the History window keeps and shows what its presses showed.
#include <QGuiApplication>

#include "ui/history/history_location.h"
#include "ui/history/history_recorder.h"
#include "ui/shell/run.h"
#include "ui/window/mainwindow.h"

int main(int argc, char** argv) {
  // Desktops find the window's menu entry and software-centre data by this
  // name (the Wayland app id; a window property on X11).
  QGuiApplication::setDesktopFileName(QStringLiteral(TITRATION_APP_ID));
  return ui::Run(argc, argv, [](core::WorkingValues& values) -> std::unique_ptr<QWidget> {
    auto window = std::make_unique<ui::TForm1>(values);
    auto* recorder =
        new ui::HistoryRecorder(ui::RecordFilePath(), ui::HistoryFilePath(), window.get());
    QObject::connect(window.get(), &ui::TForm1::ContentShown, recorder,
                     &ui::HistoryRecorder::Record);
    QObject::connect(window.get(), &ui::TForm1::HistoryRequested, recorder,
                     &ui::HistoryRecorder::Open);
    return window;
  });
}
