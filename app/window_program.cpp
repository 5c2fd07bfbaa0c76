/*
 * Builds the main window in a callback given to the shell and connects it by signals to two
 * helpers: one records each content shown, the other keeps the titrant lot. The titrant keeper
 * reaches its store through the recorder, so the recorder has to be made first. A change of lot
 * travels back to the window, which is then given a newly read value.
 */
#include "app/window_program.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <optional>

#include "ui/history/history_location.h"
#include "ui/history/history_recorder.h"
#include "ui/history/record_choice.h"
#include "ui/shell/run.h"
#include "ui/titrant/titrant_keeper.h"
#include "ui/window/mainwindow.h"

namespace app {

int RunWindowProgram(int& argc, char** argv, const BeforeShow& before_show) {
  // Desktops find the window's menu entry and software-centre data by this
  // name (the Wayland app id; a window property on X11).
  QGuiApplication::setDesktopFileName(QStringLiteral(TITRATION_APP_ID));
  return ui::Run(
      argc, argv, [&before_show](core::WorkingValues& values) -> std::unique_ptr<QWidget> {
        auto window = std::make_unique<ui::TForm1>(values);
        auto* recorder = new ui::HistoryRecorder(
            ui::RecordFilePath(), ui::HistoryFilePath(),
            ui::ChosenRecordConnection(QCoreApplication::arguments()).toStdString(), window.get());
        QObject::connect(window.get(), &ui::TForm1::ContentShown, recorder,
                         &ui::HistoryRecorder::Record);
        QObject::connect(window.get(), &ui::TForm1::HistoryRequested, recorder,
                         &ui::HistoryRecorder::Open);
        auto* titrant = new ui::TitrantKeeper(
            [recorder](QString& why) { return recorder->OpenedStore(why); }, window.get());
        // A plain pointer for the lambdas below: they run after this callback has returned and the
        // local unique_ptr is gone.
        ui::TForm1* form = window.get();
        // Asks the keeper anew at each call. Without a current lot the result is empty, and an
        // expiry text that is not an ISO date becomes an invalid QDate.
        const auto current = [titrant]() -> std::optional<ui::WindowTitrant> {
          const std::optional<history::TitrantLot> lot = titrant->Current();
          if (!lot) return std::nullopt;
          return ui::WindowTitrant{
              QString::fromStdString(lot->name), lot->factor, ui::ShownFactor(lot->factor),
              QDate::fromString(QString::fromStdString(lot->expires_on), Qt::ISODate)};
        };
        QObject::connect(form, &ui::TForm1::TitrantRequested, titrant, &ui::TitrantKeeper::Open);
        QObject::connect(titrant, &ui::TitrantKeeper::CurrentChanged, form,
                         [form, current] { form->ShowTitrant(current()); });
        // Once the event loop runs, after the record kept by earlier runs
        // is opened.
        QTimer::singleShot(0, form, [form, current] { form->SetTitrantSource(current); });
        if (before_show) before_show(*window);
        return window;
      });
}

}  // namespace app
