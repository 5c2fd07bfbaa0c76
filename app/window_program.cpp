#include "app/window_program.h"

#include <QGuiApplication>

#include "ui/history/history_location.h"
#include "ui/history/history_recorder.h"
#include "ui/shell/run.h"
#include "ui/window/mainwindow.h"

namespace app {

int RunWindowProgram(int& argc, char** argv, const BeforeShow& before_show) {
  // Desktops find the window's menu entry and software-centre data by this
  // name (the Wayland app id; a window property on X11).
  QGuiApplication::setDesktopFileName(QStringLiteral(TITRATION_APP_ID));
  return ui::Run(
      argc, argv, [&before_show](core::WorkingValues& values) -> std::unique_ptr<QWidget> {
        auto window = std::make_unique<ui::TForm1>(values);
        auto* recorder =
            new ui::HistoryRecorder(ui::RecordFilePath(), ui::HistoryFilePath(), window.get());
        QObject::connect(window.get(), &ui::TForm1::ContentShown, recorder,
                         &ui::HistoryRecorder::Record);
        QObject::connect(window.get(), &ui::TForm1::HistoryRequested, recorder,
                         &ui::HistoryRecorder::Open);
        if (before_show) before_show(*window);
        return window;
      });
}

}  // namespace app
