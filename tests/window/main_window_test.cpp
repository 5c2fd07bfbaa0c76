// The main window: its layout as stored, the hand-over of each handler,
// the texts after presses, Edit1Exit by the way the focus leaves, plain-text
// rendering and the keyboard behaviour.
#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextCharFormat>
#include <cmath>
#include <memory>

#include "core/element_table.h"
#include "core/working_values.h"
#include "shell/shell_test_support.h"
#include "ui/window/element_box.h"
#include "ui/window/mainwindow.h"
#include "ui/window/number_field.h"
#include "window/main_window_fixture.h"

namespace {

// Computes the WCAG relative luminance of an sRGB color, from 0 for black to 1 for white. The
// weights add up to 1 and green counts the most, so pure yellow, without any blue, still reaches
// 0.2126 + 0.7152 = 0.9278.
double Luminance(const QColor& color) {
  // Undoes the sRGB gamma curve for one channel in 0..1; the weights below hold only for linear
  // light. Small values take the straight part of the curve. For example 128/255 = 0.502 becomes
  // about 0.216, well under half.
  const auto channel = [](double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
         0.0722 * channel(color.blueF());
}

using Window = ui_test::MainWindow;

}  // namespace

// Each test builds its own window with its own working values, so nothing typed in one reaches the
// next. The application object, its error box display and the decimal mark are shared by the whole
// process: a test that changes one of them has to put it back before it ends.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test function and each data row. A quit request left over from
  // an earlier row fails here, which is why tests that make the window close also run the event
  // loop to its end.
  void init() { QVERIFY(!ui::Application::Instance()->QuitPending()); }

  // Qt Test calls the function with the _data suffix first, then runs the test of the same name
  // once for each row. The rectangles are relative to the control's parent, not to the screen.
  void ControlGeometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("ComboBox1") << "ComboBox1" << QRect(8, 32, 57, 21);
    QTest::newRow("Edit1") << "Edit1" << QRect(96, 32, 41, 21);
    QTest::newRow("Edit2") << "Edit2" << QRect(160, 32, 41, 21);
    QTest::newRow("Edit3") << "Edit3" << QRect(224, 32, 41, 21);
    QTest::newRow("Edit4") << "Edit4" << QRect(88, 96, 81, 21);
    QTest::newRow("Button1") << "Button1" << QRect(16, 128, 241, 49);
  }
  void ControlGeometry() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    Window window;
    // The window is not shown here, so this checks the geometry as construction leaves it.
    QCOMPARE(window.form.findChild<QWidget*>(name)->geometry(), geometry);
  }

  void LabelsSitWhereStoredAndFitTheirCaptions_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("pixels");
    // One flag stands for both italic and underline: the heading with the sample has both, the
    // four captions above the fields have neither.
    QTest::addColumn<bool>("italic_underlined");
    const QColor olive(128, 128, 0);
    QTest::newRow("Label1") << 1 << QPoint(8, 8) << "Элемент" << olive << 13 << false;
    QTest::newRow("Label2") << 2 << QPoint(88, 8) << "Навеска" << olive << 13 << false;
    QTest::newRow("Label3") << 3 << QPoint(160, 8) << "Vэдта" << olive << 13 << false;
    QTest::newRow("Label4") << 4 << QPoint(232, 8) << "Vx" << olive << 13 << false;
    QTest::newRow("Label5") << 5 << QPoint(40, 64) << "Your sample has" << QColor(255, 255, 0) << 19
                            << true;
  }
  void LabelsSitWhereStoredAndFitTheirCaptions() {
    QFETCH(int, n);
    QFETCH(QPoint, place);
    QFETCH(QString, caption);
    QFETCH(QColor, color);
    QFETCH(int, pixels);
    QFETCH(bool, italic_underlined);
    Window window;
    QLabel* label = window.Label(n);
    QCOMPARE(label->pos(), place);
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // The label is exactly as large as its caption on one line, with no margin. A changed font or
    // caption therefore has to change the label's size too.
    QCOMPARE(label->size(), label->fontMetrics().size(Qt::TextSingleLine, caption));
    QCOMPARE(label->palette().color(QPalette::WindowText), color);
    QCOMPARE(label->font().pixelSize(), pixels);
    QVERIFY(label->font().bold());
    QCOMPARE(label->font().italic(), italic_underlined);
    QCOMPARE(label->font().underline(), italic_underlined);
    // A label that took the focus would pull it out of the mass field on a click; the "click on a
    // label" row of Edit1ExitByFocusReason relies on this.
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
  }

  void WindowAsStored() {
    Window window;
    QCOMPARE(window.form.objectName(), QStringLiteral("Form1"));
    QCOMPARE(window.form.windowTitle(), QStringLiteral("Анализ"));
    // Stored: the outer rectangle, frame included.
    QVERIFY(window.Show());
    // Frame included, the position and size are only meaningful once the window is on screen, so
    // the window has to be shown and active first.
    QCOMPARE(window.form.frameGeometry(), QRect(191, 107, 288, 255));
    QCOMPARE(window.form.font().pixelSize(), 11);
    QCOMPARE(window.Edit(2)->font().pixelSize(), 11);
    QCOMPARE(window.Box()->font().pixelSize(), 11);
    QCOMPARE(window.Button()->font().pixelSize(), 19);
    QVERIFY(window.Button()->font().bold());
    QCOMPARE(window.Button()->text(), QStringLiteral("Okey"));
    QCOMPARE(window.Button()->cursor().shape(), Qt::PointingHandCursor);
    // With either property set, Enter could press the button from elsewhere in a dialog.
    // KeysOnOkey checks the matching behaviour: Enter does nothing, space presses.
    QVERIFY(!window.Button()->autoDefault());
    QVERIFY(!window.Button()->isDefault());
    // The layout's faces are missing here; the free face takes their place
    // at the same pixel heights.
    const QString face =
        QFontDatabase::hasFamily("Liberation Sans") ? "Liberation Sans" : "DejaVu Sans";
    // QFontInfo gives the family the system really matched, while the control's font() would only
    // repeat the one asked for. A label, a field and the button stand for the three kinds of
    // control.
    for (const QWidget* control :
         {static_cast<QWidget*>(window.Label(1)), static_cast<QWidget*>(window.Edit(1)),
          static_cast<QWidget*>(window.Button())}) {
      QCOMPARE(QFontInfo(control->font()).family(), face);
    }
    const Qt::WindowFlags flags = window.form.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  }

  void MenuHasExitThenHistoryThenTitrant() {
    Window window;
    auto* menu = window.Get<QMenuBar>("MainMenu1");
    QCOMPARE(window.form.menuBar(), menu);
    QCOMPARE(menu->actions().size(), 4);
    QAction* exit = menu->actions().front();
    QCOMPARE(exit->objectName(), QStringLiteral("Exit1"));
    QCOMPARE(exit->text(), QStringLiteral("&Exit"));
    // Without a submenu the entry acts at once when chosen. That is what lets Alt+E alone ask for
    // the exit in Edit1ExitByFocusReason.
    QCOMPARE(exit->menu(), nullptr);
    QAction* history = menu->actions().at(1);
    QCOMPARE(history->objectName(), QStringLiteral("History1"));
    QCOMPARE(history->text(), QStringLiteral("&History"));
    QCOMPARE(history->menu(), nullptr);
    // The spy is connected before the trigger, since it counts only signals sent after its
    // construction. Exactly one request per trigger is expected.
    QSignalSpy requested(&window.form, &ui::TForm1::HistoryRequested);
    history->trigger();
    QCOMPARE(requested.size(), 1);
    QAction* titrant = menu->actions().at(2);
    QCOMPARE(titrant->objectName(), QStringLiteral("Titrant1"));
    QCOMPARE(titrant->text(), QStringLiteral("&Titrant…"));
    QSignalSpy titrant_requested(&window.form, &ui::TForm1::TitrantRequested);
    titrant->trigger();
    QCOMPARE(titrant_requested.size(), 1);
    // The mark of the lot in use: hidden while none is current.
    QAction* mark = menu->actions().back();
    QCOMPARE(mark->objectName(), QStringLiteral("TitrantMark1"));
    QVERIFY(!mark->isVisible());
    QVERIFY(!mark->isEnabled());
  }

  // Checks each of the five labels against the surface by the WCAG contrast ratio, computed from
  // the palette colors and not from drawn pixels.
  void HeadingsAreLegibleOnTheSurface() {
    Window window;
    const QColor surface = window.Get<QWidget>("Band")->palette().color(QPalette::Window);
    // The label fills its own background, so its Window color is what lies behind the letters. It
    // has to equal the band's color, or the ratio below would be measured against the wrong
    // surface.
    QCOMPARE(window.Label(1)->palette().color(QPalette::Window), surface);
    QVERIFY(window.Label(1)->autoFillBackground());
    for (int n = 1; n <= 5; ++n) {
      const double text = Luminance(window.Label(n)->palette().color(QPalette::WindowText));
      // The lighter color belongs in the numerator, so this expects light text on a dark surface.
      // Olive has a luminance of about 0.200, so the surface may reach at most 0.250 / 4.5 - 0.05,
      // about 0.006: nearly black. A slightly lighter surface already fails.
      const double contrast = (text + 0.05) / (Luminance(surface) + 0.05);
      QVERIFY2(contrast >= 4.5, qPrintable(QString("Label%1: %2").arg(n).arg(contrast)));
    }
  }

  void EntriesAreTheElementChoices() {
    Window window;
    QStringList expected;
    for (std::string_view choice : core::ElementChoices) {
      // A string_view need not end in a zero byte, so the length is passed along with the pointer.
      expected << QString::fromUtf8(choice.data(), static_cast<qsizetype>(choice.size()));
    }
    // Comparing whole lists checks the order as well as the contents, so reordering the table
    // changes what the box must show.
    QCOMPARE(window.Box()->Entries(), expected);
    QCOMPARE(window.Box()->maxVisibleItems(), 8);
  }

  // Qt's editable box with its own line edit, without Qt's completer and
  // without adding typed texts to the list; typing shows in the line edit.
  void BoxIsQtsEditableComboBox() {
    Window window;
    QVERIFY(window.Show());
    ui::ElementBox* box = window.Box();
    QVERIFY(box->isEditable());
    QCOMPARE(box->completer(), nullptr);
    QCOMPARE(box->insertPolicy(), QComboBox::NoInsert);
    // The keys are sent to the box, and an editable QComboBox passes them on to its line edit.
    QTest::keyClicks(box, "Cd");
    QLineEdit* edit = box->lineEdit();
    QVERIFY(edit->isVisible());
    QCOMPARE(edit->text(), QStringLiteral("Cd"));
    // Asks which child lies on top at the line edit's centre, so a widget laid over the typed text
    // would be found here.
    QCOMPARE(box->childAt(edit->geometry().center()), edit);
    // Return is the key on which an editable combo box would add an unknown text to its list. "Cd"
    // is not among the entries, so the count would go from 25 to 26 if the insert policy changed.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->count(), 25);
  }

  // The state other tests start from: the focus is in the element box, so one Tab leads to the
  // mass field, and the three input fields hold "0", which converts without an error box.
  void InitialState() {
    Window window;
    QVERIFY(window.Show());
    QCOMPARE(window.Box()->Text(), QString());
    // -1 means that no entry of the list is marked.
    QCOMPARE(window.Box()->MarkedEntry(), -1);
    QCOMPARE(window.Edit(1)->text(), QStringLiteral("0"));
    QCOMPARE(window.Edit(2)->text(), QStringLiteral("0"));
    QCOMPARE(window.Edit(3)->text(), QStringLiteral("0"));
    QCOMPARE(window.Edit(4)->text(), QString());
    QCOMPARE(window.FocusName(), QStringLiteral("ComboBox1"));
    QCOMPARE(window.values.MolarMass, 0.0);
  }

  void OnlyTheMassFieldHasAHint() {
    Window window;
    QCOMPARE(window.Edit(1)->toolTip(), QStringLiteral("Введите массу навески в граммах."));
    // findChildren searches the whole tree below the form, including the inner widgets that Qt
    // creates itself, so a hint on any of them fails too. The object name in the message tells
    // which one it was.
    for (QWidget* control : window.form.findChildren<QWidget*>()) {
      if (control != window.Edit(1))
        QVERIFY2(control->toolTip().isEmpty(), qPrintable(control->objectName()));
    }
  }

  void AccessibleNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessible");
    QTest::newRow("ComboBox1") << "ComboBox1"
                               << "Элемент";
    QTest::newRow("Edit1") << "Edit1"
                           << "Навеска";
    QTest::newRow("Edit2") << "Edit2"
                           << "Vэдта";
    QTest::newRow("Edit3") << "Edit3"
                           << "Vx";
    // The result field has no heading to take a name from, so its name "Result" has to be set on
    // its own; HeadingsLabelTheirControls checks that no label is tied to it.
    QTest::newRow("Edit4") << "Edit4"
                           << "Result";
    QTest::newRow("Button1") << "Button1"
                             << "Okey";
  }
  void AccessibleNames() {
    QFETCH(QString, name);
    QFETCH(QString, accessible);
    Window window;
    // The interface belongs to Qt's accessibility cache and must not be deleted here.
    QAccessibleInterface* face =
        QAccessible::queryAccessibleInterface(window.form.findChild<QWidget*>(name));
    QVERIFY(face != nullptr);
    QCOMPARE(face->text(QAccessible::Name), accessible);
  }

  // Each heading is its control's label, so that a screen reader names the
  // control by it (Qt names an editable combo box by its text on Linux);
  // the result field has no heading of its own.
  void HeadingsLabelTheirControls_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("label");
    QTest::newRow("element box") << "ComboBox1"
                                 << "Элемент";
    QTest::newRow("mass") << "Edit1"
                          << "Навеска";
    QTest::newRow("EDTA volume") << "Edit2"
                                 << "Vэдта";
    QTest::newRow("Vx") << "Edit3"
                        << "Vx";
    // The empty string stands for no label at all and is turned into an empty list at the
    // comparison.
    QTest::newRow("result") << "Edit4" << QString();
  }
  void HeadingsLabelTheirControls() {
    QFETCH(QString, control);
    QFETCH(QString, label);
    Window window;
    QAccessibleInterface* face =
        QAccessible::queryAccessibleInterface(window.form.findChild<QWidget*>(control));
    QVERIFY(face != nullptr);
    QStringList labels;
    // Each pair holds the other object and how it relates to this one; only those that act as a
    // label are asked for. The names are collected in a list so that a second label on the same
    // control fails as well.
    for (const auto& [other, relation] : face->relations(QAccessible::Label)) {
      labels << other->text(QAccessible::Name);
    }
    QCOMPARE(labels, label.isEmpty() ? QStringList{} : QStringList{label});
  }

  // Starts in the element box and presses Tab six times, which has to lead back to it. The button
  // comes before the result field, so after the last input the next stop is Okey.
  void TabOrderCycles() {
    Window window;
    QVERIFY(window.Show());
    QStringList order;
    for (int i = 0; i < 6; ++i) {
      // The key goes to whatever holds the focus at that moment, so each step continues from where
      // the last one ended.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order << window.FocusName();
    }
    QCOMPARE(order, (QStringList{"Edit1", "Edit2", "Edit3", "Button1", "Edit4", "ComboBox1"}));
  }

  void TabSelectsTheWholeField() {
    Window window;
    QVERIFY(window.Show());
    QTest::keyClick(window.Box(), Qt::Key_Tab);
    QCOMPARE(window.Edit(1)->selectedText(), QStringLiteral("0"));
    // The selected "0" is replaced by the first digit. Without the selection the field would end
    // up with the old zero still beside the new digits.
    QTest::keyClicks(window.Edit(1), "25");
    QCOMPARE(window.Edit(1)->text(), QStringLiteral("25"));
  }

  // Typing alone has to set the molar mass, without Enter or a choice from the list. Both the text
  // the box ends up with and the stored mass are checked.
  void PickingSetsTheMolarMass_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("molar_mass");
    // One letter is enough: the box fills in the rest of the entry, and the mass belongs to the
    // completed "Eu", not to the typed "E".
    QTest::newRow("E gives Eu") << "E"
                                << "Eu" << 152.0;
    // An element missing from the list can still be typed in full and gets its mass.
    QTest::newRow("Cd, not offered, typed") << "Cd"
                                            << "Cd" << 112.4;
    QTest::newRow("Cu") << "Cu"
                        << "Cu" << 64.0;
    // The second letter has to be taken together with the first, whatever the box made of the "N"
    // alone.
    QTest::newRow("N then d gives Nd") << "Nd"
                                       << "Nd" << 144.0;
  }
  void PickingSetsTheMolarMass() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, molar_mass);
    Window window;
    QVERIFY(window.Show());
    QTest::keyClicks(window.Box(), typed);
    QCOMPARE(window.Box()->Text(), shown);
    QCOMPARE(window.values.MolarMass, molar_mass);
  }

  // Each row types an element, fills the fields and presses Okey once. With equal inputs the
  // result follows the molar mass: for 0.5, 10 and 10, Eu with 152.0 gives 15.2% and Cd with 112.4
  // gives 11.24%. "Error" covers two cases, told apart by the last column: one leaves the program
  // running, the other also asks it to quit.
  void Presses_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("mass");
    QTest::addColumn<QString>("edta");
    QTest::addColumn<QString>("vx");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Eu 15.2%") << "Eu"
                              << "0.5"
                              << "10"
                              << "10"
                              << "Your sample has Eu"
                              << "15.2%" << false;
    QTest::newRow("Sr 10.95%") << "Sr"
                               << "0.25"
                               << "12.5"
                               << "20"
                               << "Your sample has Sr"
                               << "10.95%" << false;
    // The result has at most two decimals in these rows, and trailing zeros are dropped: "5%", not
    // "5.00%".
    QTest::newRow("Ca 5%, no decimals") << "Ca"
                                        << "0.2"
                                        << "5"
                                        << "10"
                                        << "Your sample has Ca"
                                        << "5%" << false;
    QTest::newRow("Cd typed") << "Cd"
                              << "0.5"
                              << "10"
                              << "10"
                              << "Your sample has Cd"
                              << "11.24%" << false;
    // A value halfway between 3.42 and 3.43 goes to the one whose last digit is even, so rounding
    // halves up would break this row.
    QTest::newRow("tie to even: Ba 3.42%") << "Ba"
                                           << "2"
                                           << "1"
                                           << "1"
                                           << "Your sample has Ba"
                                           << "3.42%" << false;
    // The two signs cancel out, so this gives the same 15.2% as the first row with both volumes
    // positive.
    QTest::newRow("two negatives") << "Eu"
                                   << "0.5"
                                   << "-10"
                                   << "-10"
                                   << "Your sample has Eu"
                                   << "15.2%" << false;
    // All inputs are positive here, but the share is too small to show in two decimals. That gives
    // "Error" without a request to quit.
    QTest::newRow("rounds to 0: Error, stays open") << "Be"
                                                    << "1000"
                                                    << "0.01"
                                                    << "10"
                                                    << "Your sample has Be"
                                                    << "Error" << false;
    QTest::newRow("zero mass: Error, then closes") << "Eu"
                                                   << "0"
                                                   << "10"
                                                   << "10"
                                                   << "Your sample has Eu"
                                                   << "Error" << true;
    QTest::newRow("one negative: Error, then closes") << "Eu"
                                                      << "-1"
                                                      << "10"
                                                      << "10"
                                                      << "Your sample has Eu"
                                                      << "Error" << true;
  }
  void Presses() {
    QFETCH(QString, element);
    QFETCH(QString, mass);
    QFETCH(QString, edta);
    QFETCH(QString, vx);
    QFETCH(QString, heading);
    QFETCH(QString, result);
    QFETCH(bool, closes);
    // Catches error boxes for the whole press. It stays empty in each row, because "Error" is
    // written into the result field and not reported in a box.
    ui_test::ErrorBoxRecorder recorder;
    Window window;
    QVERIFY(window.Show());
    window.Enter(element, mass, edta, vx);
    window.Press();
    QCOMPARE(window.Label(5)->text(), heading);
    QCOMPARE(window.Edit(4)->text(), result);
    QCOMPARE(ui::Application::Instance()->QuitPending(), closes);
    QVERIFY(recorder.Boxes().isEmpty());
    // The close is a request: the window is still there until the loop ends.
    QVERIFY(window.form.isVisible());
    // Running the loop carries out the pending request, after which the window is hidden. It also
    // uses the request up, so that init() finds none before the next row.
    if (closes) QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(window.form.isVisible(), !closes);
  }

  void ConversionErrorInAPress() {
    ui_test::ErrorBoxRecorder recorder;
    Window window;
    QVERIFY(window.Show());
    window.Enter("Eu", "0.5", "abc", "10");
    // A leftover text that the failing press must remove; an already empty field would prove
    // nothing.
    window.Edit(4)->setText("before");
    window.Press();
    QCOMPARE(recorder.Boxes().size(), 1);
    QCOMPARE(recorder.Boxes().front().caption, ui::Application::Instance()->Title());
    QCOMPARE(recorder.Boxes().front().text,
             QStringLiteral("'abc' is not a valid floating point value."));
    QCOMPARE(window.Label(5)->text(), QStringLiteral("Your sample has Eu"));
    QCOMPARE(window.Edit(4)->text(), QString());
    // Vx is stored although the EDTA volume cannot be converted: a failed press keeps the values
    // it has already read and does not roll them back.
    QCOMPARE(window.values.VolumeX, 10.0);
    // Corrected, the next press computes normally.
    window.Edit(2)->setText("10");
    window.Press();
    QCOMPARE(window.Edit(4)->text(), QStringLiteral("15.2%"));
    QCOMPARE(recorder.Boxes().size(), 1);
  }

  // Three different failures, each with its own message. "x" is no number at all; 1e400 is a
  // well-formed number but beyond the largest double, about 1.8e308; 1e20 fits a double but leads
  // past 2^63, about 9.2e18.
  void ReportedErrorEmptiesThePreviousResult_data() {
    QTest::addColumn<QString>("mass");
    QTest::addColumn<QString>("edta");
    QTest::addColumn<QString>("vx");
    QTest::addColumn<QString>("report");
    QTest::newRow("no number") << "2"
                               << "x"
                               << "1"
                               << "'x' is not a valid floating point value.";
    QTest::newRow("overflow on store") << "2"
                                       << "1"
                                       << "1e400"
                                       << "Floating point overflow.";
    QTest::newRow("beyond the 2^63 limit") << "1"
                                           << "1e20"
                                           << "1"
                                           << "Invalid floating point operation.";
  }
  void ReportedErrorEmptiesThePreviousResult() {
    QFETCH(QString, mass);
    QFETCH(QString, edta);
    QFETCH(QString, vx);
    QFETCH(QString, report);
    Window window;
    QVERIFY(window.Show());
    // A successful press comes first, so that there is a result to be emptied.
    window.Enter("Cd", "0.5", "10", "10");
    window.Press();
    QCOMPARE(window.Edit(4)->text(), QStringLiteral("11.24%"));
    // What the window shows while the box is up, as the user reads it.
    QStringList shown;
    // Replaces the display of error boxes by one that records what the window shows at that
    // moment. It holds references to local variables, so it has to be taken out again before the
    // function returns; that is why no check stands between here and the call that restores the
    // normal display.
    ui::Application::Instance()->SetErrorBoxDisplay([&](const ui::ErrorBox& box, QWidget*) {
      shown << window.Label(5)->text() << window.Edit(4)->text() << box.text;
    });
    // Enter() types the element key by key after what is already in the box, so without this the
    // text would begin with the old "Cd". The number fields are set whole and need no clearing.
    window.Box()->lineEdit()->clear();
    window.Enter("Ba", mass, edta, vx);
    window.Press();
    ui::Application::Instance()->SetErrorBoxDisplay(ui::ShowErrorBox);
    // Three strings mean that the display ran exactly once. The empty middle one shows that the
    // old result is gone before the user sees the message, not just after closing it.
    QCOMPARE(shown, (QStringList{"Your sample has Ba", QString(), report}));
    QCOMPARE(window.Edit(4)->text(), QString());
  }

  void LongHeadingScrolls() {
    ui_test::ErrorBoxRecorder recorder;
    Window window;
    QVERIFY(window.Show());
    auto* area = window.Get<QScrollArea>("ClientArea");
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    // Sets the text directly, so that neither typing nor completion can alter it.
    window.Box()->setEditText(QString(60, u'W'));
    // The text "abc" makes the press stop with a box after the heading is set, so the test sees
    // the long heading without a calculation.
    window.Edit(3)->setText("abc");
    window.Press();
    QCOMPARE(recorder.Boxes().size(), 1);
    const QString heading = "Your sample has " + QString(60, u'W');
    QCOMPARE(window.Label(5)->width(),
             window.Label(5)->fontMetrics().size(Qt::TextSingleLine, heading).width());
    QVERIFY(window.Label(5)->geometry().right() > area->viewport()->width());
    // The scroll bar appears only once pending layout events have run, so the test waits for it
    // and does not check at once.
    QVERIFY(QTest::qWaitFor([&] { return area->horizontalScrollBar()->isVisible(); }));
    QCOMPARE(window.form.frameGeometry().size(), QSize(288, 255));
  }

  void NarrowWindowScrolls() {
    Window window;
    QVERIFY(window.Show());
    auto* area = window.Get<QScrollArea>("ClientArea");
    // Edit3 ends at 224 + 41 = 265 within its parent, so a width of 200 cuts it off and needs the
    // bar, while 288 has room for it again.
    window.form.resize(200, 255);
    QVERIFY(QTest::qWaitFor([&] { return area->horizontalScrollBar()->isVisible(); }));
    window.form.resize(288, 255);
    QVERIFY(QTest::qWaitFor([&] { return !area->horizontalScrollBar()->isVisible(); }));
  }

  void MarkupStaysText_data() {
    QTest::addColumn<QString>("element");
    QTest::newRow("bold") << "<b>x</b>";
    QTest::newRow("image") << "<img src=x>";
    QTest::newRow("entity") << "&lt;i&gt;";
  }
  void MarkupStaysText() {
    QFETCH(QString, element);
    Window window;
    QVERIFY(window.Show());
    window.Enter(element, "0.5", "10", "10");
    // Typing through Enter() may complete or change the text in the box, so the exact markup is
    // set once more before the press.
    window.Box()->setEditText(element);
    ui_test::ErrorBoxRecorder recorder;
    // An invalid number on purpose: the same markup then also has to appear, unchanged, in the
    // message of the error box.
    window.Edit(3)->setText(element);
    window.Press();
    const QString heading = "Your sample has " + element;
    QCOMPARE(window.Label(5)->text(), heading);
    QCOMPARE(window.Label(5)->textFormat(), Qt::PlainText);
    // The width is measured with "&" taken as a marker, as the label draws it: in the entity row
    // the "&" signs take up no room, while "lt;" and "gt;" are drawn as plain letters.
    QCOMPARE(window.Label(5)->width(),
             window.Label(5)->fontMetrics().size(Qt::TextShowMnemonic, heading).width());
    QCOMPARE(recorder.Boxes().size(), 1);
    QCOMPARE(recorder.Boxes().front().text,
             "'" + element + "' is not a valid floating point value.");
  }

  // A single "&" is not drawn and marks the character after it; a doubled one draws one "&". The
  // test compares widths only, so it shows that the marker takes up no room but not that the line
  // itself is drawn.
  void AmpersandMarksAnUnderline_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("A&B draws AB, B underlined") << "A&B"
                                                << "AB";
    QTest::newRow("A&&B draws A&B") << "A&&B"
                                    << "A&B";
  }
  void AmpersandMarksAnUnderline() {
    QFETCH(QString, element);
    QFETCH(QString, drawn);
    Window window;
    // Sets the heading directly, with no press, so neither the element box nor the fields play a
    // part.
    window.form.SetHeading(("Your sample has " + element).toStdString());
    // The label is exactly as wide as the text it draws.
    QCOMPARE(window.Label(5)->width(), window.Label(5)
                                           ->fontMetrics()
                                           .size(Qt::TextSingleLine, "Your sample has " + drawn)
                                           .width());
  }

  // Whether leaving the mass field converts its text depends on how the focus goes. Moving to
  // another control does; a click that moves no focus, another window, the Exit command and
  // closing do not. An empty last column means that the focus afterwards is not checked.
  void Edit1ExitByFocusReason_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("exits");
    QTest::addColumn<QString>("focus_after");
    QTest::newRow("Tab") << 0 << true << "Edit2";
    QTest::newRow("Shift+Tab") << 1 << true << "ComboBox1";
    QTest::newRow("mouse press on a field") << 2 << true << "Edit3";
    QTest::newRow("mouse press on the element box") << 3 << true << "ComboBox1";
    QTest::newRow("click on a label") << 4 << false << "Edit1";
    QTest::newRow("click on the bare surface") << 5 << false << "Edit1";
    QTest::newRow("another window activated") << 6 << false << "";
    QTest::newRow("the menu command Exit by Alt+E") << 7 << false << "";
    QTest::newRow("the window's close command") << 8 << false << "";
  }
  void Edit1ExitByFocusReason() {
    QFETCH(int, how);
    QFETCH(bool, exits);
    QFETCH(QString, focus_after);
    ui_test::ErrorBoxRecorder recorder;
    Window window;
    QVERIFY(window.Show());
    // A known value, different from anything the fields hold, shows later that the failed
    // conversion left the stored mass alone.
    window.values.SampleMass = 7;
    window.Edit(1)->setFocus(Qt::TabFocusReason);
    window.Edit(1)->setText("abc");
    // Declared ahead of the switch because a jump to a later case may not pass its construction,
    // and because it has to stay open until the checks below are done.
    QWidget other;
    switch (how) {
      case 0:
        QTest::keyClick(window.Edit(1), Qt::Key_Tab);
        break;
      case 1:
        // Qt reports Shift+Tab as a key of its own, Backtab, together with the Shift modifier.
        QTest::keyClick(window.Edit(1), Qt::Key_Backtab, Qt::ShiftModifier);
        break;
      case 2:
        QTest::mouseClick(window.Edit(3), Qt::LeftButton);
        break;
      case 3:
        // A point near the left edge stays on the text part, clear of the arrow that would open
        // the list.
        QTest::mouseClick(window.Box(), Qt::LeftButton, {}, QPoint(5, 5));
        break;
      case 4:
        QTest::mouseClick(window.Label(2), Qt::LeftButton);
        break;
      case 5:
        // This point has to be bare surface: x = 270 lies right of the button, which ends at 16 +
        // 241 = 257, and of Edit3, which ends at 265. If the layout grows, the point has to move
        // along.
        QTest::mouseClick(window.Get<QWidget>("Surface"), Qt::LeftButton, {}, QPoint(270, 170));
        break;
      case 6:
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        break;
      case 7:
        QTest::keyClick(window.Edit(1), Qt::Key_E, Qt::AltModifier);
        // The exit is only requested by the key and carried out in the loop. Running it here
        // proves that the program ends without an error box, and leaves no request for init() to
        // trip over.
        QCOMPARE(QApplication::exec(), 0);
        break;
      default:
        window.form.close();
        QCOMPARE(QApplication::exec(), 0);
        break;
    }
    // Exactly one box when the field exits: a second report for the same departure would fail too.
    QCOMPARE(recorder.Boxes().size(), exits ? 1 : 0);
    if (exits) {
      QCOMPARE(recorder.Boxes().front().text,
               QStringLiteral("'abc' is not a valid floating point value."));
    }
    // The text stays as typed, the mass as it was, and the focus goes on.
    QCOMPARE(window.Edit(1)->text(), QStringLiteral("abc"));
    QCOMPARE(window.values.SampleMass, 7.0);
    if (!focus_after.isEmpty()) QCOMPARE(window.FocusName(), focus_after);
  }

  // The counterpart with a valid number: Tab selects the old "0", the typed text replaces it, and
  // leaving the field stores 2.5 without a press on Okey.
  void Edit1ExitStoresTheMass() {
    ui_test::ErrorBoxRecorder recorder;
    Window window;
    QVERIFY(window.Show());
    QTest::keyClick(window.Box(), Qt::Key_Tab);
    QTest::keyClicks(window.Edit(1), "2.5");
    QTest::keyClick(window.Edit(1), Qt::Key_Tab);
    QCOMPARE(window.values.SampleMass, 2.5);
    QVERIFY(recorder.Boxes().isEmpty());
  }

  // Pressing the mouse on Okey takes the focus from the mass field, so the field's exit runs
  // before the button handles the press. If the exit reports an error, the press is dropped: the
  // button does not go down and the release starts no calculation. Otherwise the same bad mass
  // would be reported twice.
  void MousePressOnOkeyExitsFirst_data() {
    QTest::addColumn<QString>("mass");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("counts");
    QTest::newRow("a number: stored at the press, Okey acts on release") << "0.5" << 0 << true;
    QTest::newRow("overflow: reported at the press, which then does not count")
        << "1e400" << 1 << false;
    QTest::newRow("no number: reported once, not again by the calculation") << "abc" << 1 << false;
  }
  void MousePressOnOkeyExitsFirst() {
    QFETCH(QString, mass);
    QFETCH(int, boxes);
    QFETCH(bool, counts);
    ui_test::ErrorBoxRecorder recorder;
    Window window;
    QVERIFY(window.Show());
    window.Enter("Eu", "0.5", "10", "10");
    // The focus has to be in the mass field, or the press would not make it exit. Enter() leaves
    // the focus in the element box.
    window.Edit(1)->setFocus(Qt::TabFocusReason);
    window.Edit(1)->setText(mass);
    QSignalSpy clicked(window.Button(), &QPushButton::clicked);
    // Press and release are sent apart so that the state between them can be checked; a mouseClick
    // would hide which of the two caused the box.
    QTest::mousePress(window.Button(), Qt::LeftButton);
    QCOMPARE(recorder.Boxes().size(), boxes);
    // The focus reaches the button even when the mass was reported, so a bad number does not hold
    // the user in the field.
    QCOMPARE(window.FocusName(), QStringLiteral("Button1"));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(window.Button()->isDown(), counts);
    QTest::mouseRelease(window.Button(), Qt::LeftButton);
    QCOMPARE(clicked.count(), counts ? 1 : 0);
    QCOMPARE(window.Button()->isDown(), false);
    // The count is the same as after the press, so the release brought no second report.
    QCOMPARE(recorder.Boxes().size(), boxes);
    QCOMPARE(window.Edit(4)->text(), counts ? QStringLiteral("15.2%") : QString());
    // The next press is an ordinary one again.
    window.Edit(1)->setText("0.5");
    window.Press();
    QCOMPARE(window.Edit(4)->text(), QStringLiteral("15.2%"));
  }

  // Space is the only one of these keys that presses the button. Enter, keypad Enter and Escape
  // must do nothing, neither calculate nor close the window.
  void KeysOnOkey_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("presses");
    QTest::newRow("space") << int(Qt::Key_Space) << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
  }
  void KeysOnOkey() {
    QFETCH(int, key);
    QFETCH(bool, presses);
    Window window;
    QVERIFY(window.Show());
    window.Enter("Eu", "0.5", "10", "10");
    // The focus moves here from the element box and not from the mass field, so no exit of that
    // field mixes into the count.
    window.Button()->setFocus(Qt::TabFocusReason);
    QSignalSpy clicked(window.Button(), &QPushButton::clicked);
    QTest::keyClick(window.Button(), Qt::Key(key));
    QCOMPARE(clicked.count(), presses ? 1 : 0);
    QCOMPARE(window.Edit(4)->text(), presses ? QStringLiteral("15.2%") : QString());
  }

  // On the keypad, period and comma both type the decimal mark in use, whichever of the two the
  // key itself carries. The last row shows that the result field follows the same rule.
  void KeypadDecimalTypesTheMark_data() {
    QTest::addColumn<QString>("mark");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("field");
    QTest::newRow("comma mark, keypad period, mass") << "," << int(Qt::Key_Period) << 1;
    QTest::newRow("period mark, keypad comma, EDTA") << "." << int(Qt::Key_Comma) << 2;
    QTest::newRow("comma mark, keypad comma, Vx") << "," << int(Qt::Key_Comma) << 3;
    QTest::newRow("comma mark, result field") << "," << int(Qt::Key_Period) << 4;
  }
  void KeypadDecimalTypesTheMark() {
    QFETCH(QString, mark);
    QFETCH(int, key);
    QFETCH(int, field);
    // The lambda keeps its own copy of the mark, so it does not depend on this function's
    // variable. Setting the source is followed by a load here and wherever else the mark changes;
    // keep the two together.
    core::SetDecimalSeparatorSource([mark] { return mark.toStdString(); });
    core::LoadDecimalMark();
    Window window;
    QVERIFY(window.Show());
    // Focus by Tab selects the "0" in the input fields, so the first key replaces it and the text
    // can be compared whole.
    window.Edit(field)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(window.Edit(field), "1");
    // The keypad modifier is what sets this key apart from the same one on the main keyboard,
    // which MainKeyboardPeriodIsAPeriod covers.
    QTest::keyClick(window.Edit(field), Qt::Key(key), Qt::KeypadModifier);
    QTest::keyClicks(window.Edit(field), "5");
    QCOMPARE(window.Edit(field)->text(), "1" + mark + "5");
    // Puts the period back for the whole process, since other tests enter numbers such as "0.5"
    // and expect results such as "15.2%".
    core::SetDecimalSeparatorSource([] { return std::string("."); });
    core::LoadDecimalMark();
  }

  void MainKeyboardPeriodIsAPeriod() {
    core::SetDecimalSeparatorSource([] { return std::string(","); });
    core::LoadDecimalMark();
    Window window;
    QVERIFY(window.Show());
    window.Edit(2)->setFocus(Qt::TabFocusReason);
    // keyClicks sends the period without the keypad modifier, so it stays a period even though the
    // mark is a comma.
    QTest::keyClicks(window.Edit(2), "1.5");
    QCOMPARE(window.Edit(2)->text(), QStringLiteral("1.5"));
    core::SetDecimalSeparatorSource([] { return std::string("."); });
    core::LoadDecimalMark();
  }

  // Text being composed by an input method is drawn with the input
  // method's own formats, here a background of its choice.
  void InputMethodFormatsAreDrawn() {
    Window window;
    QVERIFY(window.Show());
    ui::NumberField* field = window.Edit(2);
    field->setFocus();
    field->clear();
    QTextCharFormat marked;
    marked.setBackground(QColor(255, 0, 0));
    // The format covers characters 0 to 2, the whole of the composed "123".
    const QList<QInputMethodEvent::Attribute> attributes{
        {QInputMethodEvent::TextFormat, 0, 3, marked}};
    QInputMethodEvent composing("123", attributes);
    QCoreApplication::sendEvent(field, &composing);
    // Composed text is drawn in the field but is not part of its text until it is committed; the
    // commit at the end checks the other half.
    QCOMPARE(field->text(), QString());
    const QImage drawn = field->grab().toImage();
    bool red = false;
    for (int y = 0; y < drawn.height() && !red; ++y) {
      // Looks for a pixel of exactly the chosen red and stops both loops at the first one. The
      // solid background gives such pixels, while the smoothed edges of the digits would not match
      // exactly.
      for (int x = 0; x < drawn.width() && !red; ++x) red = drawn.pixelColor(x, y) == Qt::red;
    }
    QVERIFY(red);
    QInputMethodEvent commit;
    commit.setCommitString("123");
    QCoreApplication::sendEvent(field, &commit);
    QCOMPARE(field->text(), QStringLiteral("123"));
  }

  // Only the mass field follows the reading direction of the locale. The other fields and the
  // element box stay left to right, in Hebrew and Arabic too.
  void ReadingDirection_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("mass_field");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                             << int(Qt::LeftToRight);
    QTest::newRow("Russian") << QLocale(QLocale::Russian) << int(Qt::LeftToRight);
    QTest::newRow("Hebrew") << QLocale(QLocale::Hebrew) << int(Qt::RightToLeft);
    QTest::newRow("Arabic") << QLocale(QLocale::Arabic) << int(Qt::RightToLeft);
  }
  void ReadingDirection() {
    QFETCH(QLocale, locale);
    QFETCH(int, mass_field);
    Window window;
    // The locale is passed in, so the result does not depend on the language of the machine that
    // runs the test.
    window.form.ApplyReadingDirection(locale);
    QCOMPARE(int(window.Edit(1)->layoutDirection()), mass_field);
    for (int n = 2; n <= 4; ++n) QCOMPARE(window.Edit(n)->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(window.Box()->layoutDirection(), Qt::LeftToRight);
  }
};

// The macro supplies the entry point that runs the class. As the Q_OBJECT class is defined in a
// .cpp file, its generated moc code has to be included at the end of the same file.
TITRATION_UI_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
