// The application shell: title, full-stop rule, error boxes, dispatch,
// backstop and the decimal mark's reload.
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <stdexcept>

#include "core/errors.h"
#include "shell/shell_test_support.h"
#include "ui/shell/app_title.h"
#include "ui/shell/dispatch.h"
#include "ui/shell/error_message.h"
#include "ui/shell/last_resort.h"

namespace {

// A widget whose every event handler throws, to exercise the backstop.
class ThrowingWidget : public QWidget {
 protected:
  // Only QEvent::User throws; other events take QWidget's usual path, so the widget can be made
  // and destroyed normally.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error("escaped a handler");
    return QWidget::event(event);
  }
};

}  // namespace

// Most tests put an ErrorBoxRecorder in place first, then provoke an error and read the recorded
// boxes and owners. The application object and the decimal mark's source are shared by the whole
// process, so a test that points them at its own locals has to reset them before it returns.
class ShellTest : public QObject {
  Q_OBJECT

 private slots:
  // The rows fix the order of steps: drop the directory, cut at the first dot, then lower every
  // letter but the first, which keeps its case. "/opt/aBC.exe" becomes "aBC" and then "abc".
  // Cutting at the dot before dropping the directory would spoil "/home/a.b/PROG", and ".hidden"
  // has nothing left before its dot.
  void TitleFromPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("upper case name") << "/opt/ABC.EXE"
                                     << "Abc";
    QTest::newRow("lower leading letter stays") << "/opt/aBC.exe"
                                                << "abc";
    QTest::newRow("cut at the leftmost dot") << "/usr/bin/x.y.exe"
                                             << "x";
    QTest::newRow("no extension") << "/usr/local/bin/Tool"
                                  << "Tool";
    QTest::newRow("the program itself") << "/usr/bin/titration"
                                        << "titration";
    QTest::newRow("no directory") << "Titration.BIN"
                                  << "Titration";
    QTest::newRow("dot in a directory name") << "/home/a.b/PROG"
                                             << "Prog";
    QTest::newRow("non-ASCII") << "/opt/ЖУРНАЛ.x"
                               << "Журнал";
    QTest::newRow("only an extension") << "/opt/.hidden"
                                       << "";
  }
  void TitleFromPath() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ui::TitleFromExecutablePath(path), title);
  }

  // In these rows a stop is added when the last character's code is above that of the full stop,
  // 0x2E. So "/" (0x2F), ":" (0x3A) and "?" (0x3F) gain one, while space (0x20), "!" (0x21), ")"
  // (0x29), "," (0x2C) and "-" (0x2D) do not. An empty message stays empty.
  void FullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Floating point overflow"
                            << "Floating point overflow.";
    QTest::newRow("digit") << "code 7"
                           << "code 7.";
    QTest::newRow("question mark") << "why?"
                                   << "why?.";
    QTest::newRow("colon") << "reason:"
                           << "reason:.";
    QTest::newRow("slash, just above the stop") << "a/"
                                                << "a/.";
    QTest::newRow("quote of a conversion error") << "'abc' is not a valid floating point value"
                                                 << "'abc' is not a valid floating point value.";
    QTest::newRow("Cyrillic letter") << "Ошибка"
                                     << "Ошибка.";
    QTest::newRow("full stop") << "done."
                               << "done.";
    QTest::newRow("space") << "trailing "
                           << "trailing ";
    QTest::newRow("exclamation mark") << "stop!"
                                      << "stop!";
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("hyphen") << "a-"
                            << "a-";
    QTest::newRow("closing parenthesis") << "(a)"
                                         << "(a)";
    QTest::newRow("empty") << ""
                           << "";
  }
  void FullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // The text goes through the exception as UTF-8, so the Cyrillic row also checks that it is
    // decoded as such on the way back.
    QCOMPARE(ui::ErrorMessage(core::Exception(message.toStdString())), shown);
  }

  void ReportedErrorBox_data() {
    // A number stands for the error, since each row needs a throw of a different type; the switch
    // in the test turns it into one.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("conversion error") << 0 << "'abc' is not a valid floating point value.";
    QTest::newRow("overflow") << 1 << "Floating point overflow.";
    QTest::newRow("invalid operation") << 2 << "Invalid floating point operation.";
    QTest::newRow("message with its own stop") << 3 << "Already stopped.";
  }
  void ReportedErrorBox() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    ui_test::ErrorBoxRecorder recorder;
    const bool completed = ui::Dispatch([kind] {
      switch (kind) {
        case 0:
          throw core::EConvertError("'abc' is not a valid floating point value");
        case 1:
          throw core::EOverflow("Floating point overflow");
        case 2:
          throw core::EInvalidOp("Invalid floating point operation");
        default:
          throw core::Exception("Already stopped.");
      }
    });
    // Dispatch tells by its result that the handler was cut short; the exception itself does not
    // come out.
    QVERIFY(!completed);
    // The count is checked first because a failed QCOMPARE leaves the test, so front() is not
    // called on an empty list.
    QCOMPARE(recorder.Boxes().size(), 1);
    QCOMPARE(recorder.Boxes().front().caption, ui::Application::Instance()->Title());
    QCOMPARE(recorder.Boxes().front().text, text);
  }

  // A message about a window is shown over it and gives it the keys back,
  // whichever window was active before, or none (a file dialog just closed).
  void MessageAboutAWindowGoesOverIt() {
    ui_test::ErrorBoxRecorder recorder;
    QWidget main_window;
    QWidget other;
    ui::Application::Instance()->SetMainWindow(&main_window);
    main_window.show();
    other.show();
    main_window.activateWindow();
    // The main window must really be active here, or the later change to the other window would
    // prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(&main_window));
    // A child, to show that the box goes over the top-level window around the given widget: the
    // recorded owner is &other, not inner.
    auto* inner = new QWidget(&other);
    ui::Application::Instance()->ShowMessage(QStringLiteral("About the other."), inner);
    QCOMPARE(recorder.Owners().size(), 1);
    QCOMPARE(recorder.Owners().front(), &other);
    // Activation goes through the window system and may arrive later, so this retries instead of
    // comparing once.
    QTRY_COMPARE(QApplication::activeWindow(), &other);
    // With no widget named, the box goes over the window that is active now, which is still the
    // other one and not the main window.
    ui::Application::Instance()->ShowMessage(QStringLiteral("About the active one."));
    QCOMPARE(recorder.Owners().back(), &other);
    // main_window is a local, so the application must let go of it before it is destroyed.
    ui::Application::Instance()->SetMainWindow(nullptr);
  }

  void DispatchEndsTheHandOverAtTheError() {
    ui_test::ErrorBoxRecorder recorder;
    QStringList steps;
    ui::Dispatch([&steps] {
      steps << "before";
      throw core::EConvertError("'x' is not a valid floating point value");
      steps << "after";
    });
    QCOMPARE(steps, QStringList{"before"});
    // A second call succeeds and adds no box, so the earlier error leaves nothing behind that
    // affects the next hand-over.
    QVERIFY(ui::Dispatch([&steps] { steps << "next"; }));
    QCOMPARE(steps, (QStringList{"before", "next"}));
    QCOMPARE(recorder.Boxes().size(), 1);
  }

  void TitleIsTheExecutablesName() {
    QCOMPARE(ui::Application::Instance()->Title(),
             ui::TitleFromExecutablePath(QCoreApplication::applicationFilePath()));
    QCOMPARE(ui::Application::Instance()->Title(), QStringLiteral("ui_shell_test"));
  }

  // Run also under another name in argv[0], which Qt would otherwise take
  // for the application's name.
  void DisplayNameIsTheTitle() {
    const QString& title = ui::Application::Instance()->Title();
    QCOMPARE(QGuiApplication::applicationDisplayName(), title);
    QCOMPARE(QCoreApplication::applicationName(), title);
  }

  // Not only the calculation's errors: whatever a handler throws is caught
  // and reported, and the loop goes on.
  void DispatchReportsEveryError_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("standard library error") << 0 << "vector::_M_range_check.";
    // This text is what the standard library's own what() returns, with the stop added; the row
    // above passes its text in by hand.
    QTest::newRow("allocation failure") << 1 << "std::bad_alloc.";
    // A thrown int carries no message, so a fixed text takes its place.
    QTest::newRow("not an exception class") << 2 << "Unknown error.";
  }
  void DispatchReportsEveryError() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    ui_test::ErrorBoxRecorder recorder;
    const bool completed = ui::Dispatch([kind] {
      switch (kind) {
        case 0:
          throw std::out_of_range("vector::_M_range_check");
        case 1:
          throw std::bad_alloc();
        default:
          throw 42;
      }
    });
    QVERIFY(!completed);
    QCOMPARE(recorder.Boxes().size(), 1);
    QCOMPARE(recorder.Boxes().front().text, text);
  }

  void BackstopReportsWhatEscapesAnEvent() {
    ui_test::ErrorBoxRecorder recorder;
    ThrowingWidget widget;
    QEvent event(QEvent::User);
    // sendEvent delivers at once, within this call; an exception that nothing caught on the way
    // would come out here and fail the test.
    QCoreApplication::sendEvent(&widget, &event);
    QCOMPARE(recorder.Boxes().size(), 1);
    QCOMPARE(recorder.Boxes().front().text, QStringLiteral("escaped a handler."));
  }

  void DecimalMarkReloadsOnLocaleChange() {
    char mark = ',';
    // The source reads mark through a reference, so each reload sees its current value.
    core::SetDecimalSeparatorSource([&mark] { return std::string(1, mark); });
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    QCOMPARE(core::DecimalMark(), ',');
    mark = '.';
    // Changing the variable is not enough by itself; the mark is read again when the event
    // arrives.
    QCoreApplication::sendEvent(qApp, &change);
    QCOMPARE(core::DecimalMark(), '.');
    // The earlier source refers to a local of this test and must be replaced before that goes out
    // of scope.
    core::SetDecimalSeparatorSource([] { return std::string("."); });
  }

  // The stop follows a simpler rule here than in FullStop: it is added unless the message already
  // ends in one. So "x " becomes "x ." and an empty message becomes a lone stop, where FullStop
  // leaves both kinds alone.
  void LastResortText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("message without stop")
        << "Out of memory"
        << "Exception EOutOfMemory in module titration at 0001A2F0.\nOut of memory.";
    QTest::newRow("message with stop")
        << "Out of memory."
        << "Exception EOutOfMemory in module titration at 0001A2F0.\nOut of memory.";
    QTest::newRow("empty message") << ""
                                   << "Exception EOutOfMemory in module titration at 0001A2F0.\n.";
    QTest::newRow("ends in a space")
        << "x "
        << "Exception EOutOfMemory in module titration at 0001A2F0.\nx .";
  }
  void LastResortText() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    // The offset 0x1a2f0 is printed as eight upper-case hexadecimal digits, padded with zeros:
    // 0001A2F0.
    QCOMPARE(ui::LastResortText("EOutOfMemory", "titration", 0x1a2f0, message), text);
  }

  void LastResortBox() {
    ui_test::ErrorBoxRecorder recorder;
    ui::ReportLastResort(core::EConvertError("bad"));
    QCOMPARE(recorder.Boxes().size(), 1);
    // No owner: this box is not placed over any window.
    QCOMPARE(recorder.Owners().front(), nullptr);
    QCOMPARE(recorder.Boxes().front().caption, QStringLiteral("Application Error"));
    // The offset changes from build to build, so only its form of eight digits is checked, while
    // class, module and message must match exactly.
    const QRegularExpression shape(
        "^Exception EConvertError in module ui_shell_test at [0-9A-F]{8}\\.\nbad\\.$");
    QVERIFY2(shape.match(recorder.Boxes().front().text).hasMatch(),
             qPrintable(recorder.Boxes().front().text));
  }

  void ClassNameOfOtherErrors() {
    // The program's own errors appear without their namespace; other classes, as in the next line,
    // keep theirs.
    QCOMPARE(ui::ErrorClassName(core::EOverflow("x")), QStringLiteral("EOverflow"));
    QCOMPARE(ui::ErrorClassName(std::runtime_error("x")), QStringLiteral("std::runtime_error"));
  }
};

TITRATION_UI_TEST_MAIN(ShellTest)
#include "shell_test.moc"
