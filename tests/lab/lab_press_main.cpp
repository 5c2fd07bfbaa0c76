// A bench without its window, for the tests that run many benches at once:
// the program's own recorder presses into the record given, and sends what
// waits in its outbox until none is left.
//
//   lab_press FOLDER CONNINFO FIRST COUNT [SECONDS]
//
// presses COUNT results of contents FIRST, FIRST + 1, ... hundredths of a
// percent, the record's file and outbox in FOLDER; then, for at most
// SECONDS (60 unless given), sends the presses waiting until none is. Every
// message the program would show goes to standard error. It prints "waiting N"
// last and exits 0 when none waits.
#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/decimal_mark.h"
#include "ui/history/history_recorder.h"
#include "ui/shell/application.h"

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: lab_press FOLDER CONNINFO FIRST COUNT [SECONDS]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::Application app(argc, argv);
  core::SetDecimalSeparatorSource([] { return std::string("."); });
  core::LoadDecimalMark();
  app.SetErrorBoxDisplay([](const ui::ErrorBox& box, QWidget*) {
    std::fprintf(stderr, "%s\n", box.text.toUtf8().constData());
  });
  const std::filesystem::path folder = argv[1];
  const qint64 first = std::stoll(argv[3]);
  const qint64 count = std::stoll(argv[4]);
  const int seconds = argc == 6 ? std::stoi(argv[5]) : 60;
  ui::HistoryRecorder recorder(folder / "history.sqlite", folder / "history.csv", argv[2]);
  QCoreApplication::processEvents();
  for (qint64 n = 0; n < count; ++n) {
    recorder.Record(QStringLiteral("Eu"), QStringLiteral("0.5"), QStringLiteral("10"),
                    QStringLiteral("10"), first + n);
    QCoreApplication::processEvents();
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (recorder.WaitingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    QThread::msleep(100);
    recorder.SendWaiting();
    QCoreApplication::processEvents();
  }
  const qint64 waiting = recorder.WaitingCount();
  std::printf("waiting %lld\n", static_cast<long long>(waiting));
  return waiting == 0 ? 0 : 1;
}
