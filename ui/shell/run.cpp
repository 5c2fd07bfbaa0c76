#include "ui/shell/run.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "ui/platform/bus_autolaunch.h"
#include "ui/platform/font_configuration.h"
#include "ui/shell/application.h"
#include "ui/shell/last_resort.h"

namespace ui {

namespace {

// Qt ends the process with abort() when it finds no display; while the
// application object is being created, that becomes a plain message and
// exit code 1.
QtMessageHandler g_usual_handler = nullptr;

void NoDisplayHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    g_usual_handler(type, context, message);
    return;
  }
  std::fprintf(stderr, "titration: cannot open a display (%s)\n",
               message.section(u'\n', 0, 0).toLocal8Bit().constData());
  std::_Exit(1);
}

}  // namespace

int Run(int& argc, char** argv, const MainWindowFactory& make_main_window) {
  LoadFontConfiguration();
  std::optional<Application> app;
  {
    g_usual_handler = qInstallMessageHandler(NoDisplayHandler);
    app.emplace(argc, argv);
    qInstallMessageHandler(g_usual_handler);
  }
  AvoidBusAutolaunch();
  try {
    core::WorkingValues values;
    const std::unique_ptr<QWidget> window = make_main_window(values);
    app->SetMainWindow(window.get());
    window->show();
    return app->exec();
  } catch (const std::exception& error) {
    ReportLastResort(error);
    return 1;
  }
}

}  // namespace ui
