// The element box: typing completion, Backspace, picks from the list, and
// the one change notification with the text it shows at that moment.
#include <QAbstractItemView>
#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QWheelEvent>

#include "core/element_table.h"
#include "shell/shell_test_support.h"
#include "ui/window/bounded_line_edit.h"
#include "ui/window/element_box.h"
#include "ui/window/element_completion.h"

namespace {

// Builds the entries in the order of core::ElementChoices, so a row number in the list is an index
// into that array. The tests rely on that order: 0 is none, 1 Be, 2 Mg, 3 Ca, 4 Sr, 9 Eu, 10 Tb,
// 12 Nd and 19 Cu. Reordering the choices means changing these numbers throughout the tests.
QStringList Choices() {
  QStringList entries;
  for (std::string_view choice : core::ElementChoices) {
    // The size is passed because a string_view need not end in a null character.
    entries << QString::fromUtf8(choice.data(), static_cast<qsizetype>(choice.size()));
  }
  return entries;
}

// Keys written as text: a plain character is typed; "\b" is Backspace,
// "\x01" Ctrl+A (select all), "\x02" Down, "\x03" Up, "\x04" Delete,
// "\x05" Home.
void Press(QWidget* box, const QString& keys) {
  // Events go straight to the widget passed in, whichever has the focus, so the same key strings
  // can drive the box itself or the view of its open list.
  for (const QChar key : keys) {
    switch (key.unicode()) {
      case '\b':
        QTest::keyClick(box, Qt::Key_Backspace);
        break;
      case 0x01:
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        break;
      case 0x02:
        QTest::keyClick(box, Qt::Key_Down);
        break;
      case 0x03:
        QTest::keyClick(box, Qt::Key_Up);
        break;
      case 0x04:
        QTest::keyClick(box, Qt::Key_Delete);
        break;
      case 0x05:
        QTest::keyClick(box, Qt::Key_Home);
        break;
      default:
        QTest::keyClicks(box, QString(key));
        break;
    }
  }
}

// A shown, active box with the element choices and no entry marked.
struct ShownBox {
  ui::ElementBox box;
  // The constructor only asks for activation, which arrives through the event loop. A test
  // therefore has to check Active() before it sends keys; a QVERIFY in here would leave the
  // constructor, not the test.
  ShownBox() {
    box.addItems(Choices());
    // Qt's combo box makes the first row current when items are added to an empty box, so the mark
    // is taken away again and the tests start with an empty text.
    box.setCurrentIndex(-1);
    box.show();
    box.activateWindow();
  }
  // Active, and done with the activation: Qt's line edit answers it with a
  // posted call that drops the selection if the focus is elsewhere by then.
  bool Active() {
    if (!QTest::qWaitForWindowActive(&box)) return false;
    // Runs the posted call now. Left in the queue, it could run after a test has typed and drop a
    // selection the test is about to check, such as the "u" of a completed "Eu".
    QCoreApplication::sendPostedEvents();
    return true;
  }
};

}  // namespace

// Each test builds its own box, so no text, mark or undo history carries over. Most tests collect
// box.Text() inside a Change handler and compare the whole list, which checks the number of
// notifications, their order and the text shown at each one. A slot ending in _data fills a table,
// and Qt Test runs the slot of the same name once per row; the names and types in QFETCH must
// match the columns.
class ElementBoxTest : public QObject {
  Q_OBJECT

 private slots:
  // The core's rule, which works on UTF-16 code units, agrees with Qt's
  // own case-insensitive comparison for every code unit typed, alone and
  // after a letter.
  void CompletionAgreesWithQtCaseFolding() {
    const QStringList entries = Choices();
    // The empty prefix tries each unit as a first letter; "S" and "n" try it as a second one,
    // after an upper-case and a lower-case letter.
    for (const QString& prefix : {QString(), QStringLiteral("S"), QStringLiteral("n")}) {
      // The counter is wider than 16 bits on purpose: a char16_t would wrap from 0xFFFF to 0 and
      // the loop would not end.
      for (char32_t unit = 1; unit <= 0xFFFF; ++unit) {
        const QString typed(QChar(static_cast<char16_t>(unit)));
        const QString candidate = prefix + typed;
        int expected = -1;
        // The first match in list order wins, so the search stops there: "n" alone gives row 0,
        // none, while "nd" gives row 12, Nd.
        for (int i = 0; i < entries.size() && expected < 0; ++i) {
          if (entries.at(i).startsWith(candidate, Qt::CaseInsensitive)) expected = i;
        }
        const auto completion = ui::CompleteTyped(entries, prefix, 0, 0, typed);
        // An empty result stands for no match and is compared as -1. A mismatch leaves the test
        // here, so below this line expected is the row of the completion and can be used as an
        // index.
        QCOMPARE(completion ? completion->entry : -1, expected);
        // The typed part keeps its case and only the rest comes from the entry: "e" with the entry
        // Eu gives "e" + "u" = "eu".
        if (completion)
          QCOMPARE(completion->text, candidate + entries.at(expected).mid(candidate.size()));
      }
    }
  }

  // Keys are in the notation of Press. Marked is the row of the marked entry, with -1 for none,
  // and notified holds one text per notification, so a text that is announced twice must be listed
  // twice.
  void Typing_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("marked");
    QTest::addColumn<QStringList>("notified");  // the text at each notification
    QTest::newRow("E") << "E"
                       << "Eu"
                       << "u" << 9 << QStringList{"Eu"};
    QTest::newRow("e keeps its case") << "e"
                                      << "eu"
                                      << "u" << 9 << QStringList{"eu"};
    // After "E" the box already shows "Eu" with the "u" selected. Typing "u" replaces the
    // selection with the same letter, so neither text nor mark changes and there is no second
    // notification.
    QTest::newRow("Eu: the u confirms the marked entry") << "Eu"
                                                         << "Eu"
                                                         << "" << 9 << QStringList{"Eu"};
    // A character that completes to nothing leaves no entry marked.
    QTest::newRow("Cd letter by letter") << "Cd"
                                         << "Cd"
                                         << "" << -1 << QStringList{"Ca", "Cd"};
    // "N" completes to row 0, the first entry that fits, as "N" + "one". The "d" replaces the
    // selected "one", and "Nd" then matches row 12.
    QTest::newRow("N then d") << "Nd"
                              << "Nd"
                              << "" << 12 << QStringList{"None", "Nd"};
    QTest::newRow("X completes to nothing") << "X"
                                            << "X"
                                            << "" << -1 << QStringList{"X"};
    // With both letters typed nothing is selected, so Backspace erases the "u". The remaining "E"
    // is not completed again; otherwise the erased letter would come straight back.
    QTest::newRow("Backspace at the end of Eu") << "Eu\b"
                                                << "E"
                                                << "" << -1 << QStringList{"Eu", "E"};
    QTest::newRow("Backspace with all selected") << "E\x01\b"
                                                 << ""
                                                 << "" << -1 << QStringList{"Eu", ""};
    QTest::newRow("Backspace at the start changes nothing but notifies")
        << "X\x05\b"
        << "X"
        << "" << -1 << QStringList{"X", "X"};
    // The key string is split in two because a \x escape takes as many hex digits as follow:
    // "\x01E" would be read as the single character 0x1E instead of Ctrl+A and then E.
    QTest::newRow("eu becomes Eu: the marked entry, a changed text")
        << "e\x01"
           "E"
        << "Eu"
        << "u" << 9 << QStringList{"eu", "Eu"};
    // The "x" takes the place of the selected "u", so the completed letter does not stay behind as
    // "Exu".
    QTest::newRow("no completion replaces the selection") << "Ex"
                                                          << "Ex"
                                                          << "" << -1 << QStringList{"Eu", "Ex"};
    QTest::newRow("Delete is an ordinary change") << "X\x05\x04"
                                                  << ""
                                                  << "" << -1 << QStringList{"X", ""};
    QTest::newRow("Down picks the first entry") << "\x02"
                                                << "none"
                                                << "" << 0 << QStringList{"none"};
    QTest::newRow("Down twice") << "\x02\x02"
                                << "Be"
                                << "" << 1 << QStringList{"none", "Be"};
    // Down counts from the entry the completion marked, row 9, and not from the top of the list,
    // so it lands on row 10.
    QTest::newRow("Down after a completion moves on in the list")
        << "E\x02"
        << "Tb"
        << "" << 10 << QStringList{"Eu", "Tb"};
    QTest::newRow("markup typed stays text") << "<b>"
                                             << "<b>"
                                             << "" << -1 << QStringList{"<", "<b", "<b>"};
  }
  void Typing() {
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    QFETCH(int, marked);
    QFETCH(QStringList, notified);
    ui::ElementBox box;
    box.addItems(Choices());
    box.setCurrentIndex(-1);
    QStringList seen;
    // Connected after the box is filled and cleared, so the setup adds nothing to the list. The
    // text is read inside the handler: a notification sent before the new text is in place would
    // record the old one and fail the comparison.
    connect(&box, &ui::ElementBox::Change, [&] { seen << box.Text(); });
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    Press(&box, keys);
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.Edit()->selectedText(), selected);
    QCOMPARE(box.MarkedEntry(), marked);
    QCOMPARE(seen, notified);
  }

  // Enter in the closed box keeps "eu" as typed, although the entry Eu is marked. The one
  // notification counted is that of typing "e".
  void EnterPicksNothing() {
    ShownBox shown;
    ui::ElementBox& box = shown.box;
    QVERIFY(shown.Active());
    QSignalSpy change(&box, &ui::ElementBox::Change);
    Press(&box, "e\x01");
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.Text(), QStringLiteral("eu"));
    // An editable Qt combo box can add the typed text as a new item on Enter; the unchanged count
    // shows that this did not happen.
    QCOMPARE(box.count(), 25);
    QCOMPARE(change.count(), 1);
  }

  void ClickInTheOpenList() {
    ShownBox shown;
    ui::ElementBox& box = shown.box;
    QVERIFY(shown.Active());
    QStringList seen;
    connect(&box, &ui::ElementBox::Change, [&] { seen << box.Text(); });
    box.showPopup();
    QAbstractItemView* list = box.view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    // Brings row 9 into the viewport first, since the click below is aimed at the row's visible
    // rectangle and would miss a row that is scrolled out.
    list->scrollTo(list->model()->index(9, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(9, 0)).center());
    QCOMPARE(seen, QStringList{"Eu"});
    QCOMPARE(box.MarkedEntry(), 9);
  }

  // Starting from row 2, each Down in the open list changes the box and notifies without waiting
  // for Enter: first row 3, Ca, then row 4, Sr.
  void ArrowKeysInTheOpenListPickAtOnce() {
    ui::ElementBox box;
    box.addItems(Choices());
    box.setCurrentIndex(2);  // Mg
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QStringList seen;
    connect(&box, &ui::ElementBox::Change, [&] { seen << box.Text(); });
    box.showPopup();
    QVERIFY(QTest::qWaitForWindowExposed(box.view()->window()));
    // Sent to the list's view and not to the box, because the view handles the keys while the list
    // is open.
    QTest::keyClick(box.view(), Qt::Key_Down);
    QTest::keyClick(box.view(), Qt::Key_Down);
    QCOMPARE(seen, (QStringList{"Ca", "Sr"}));
    QCOMPARE(box.Text(), QStringLiteral("Sr"));
  }

  // A pick from the open list shows the entry, also when the list already
  // marks it: "e" completes to "eu" with Eu marked, and picking Eu must
  // still make the text "Eu" before the lookup runs.
  void PickingTheMarkedEntryShowsIt_data() {
    QTest::addColumn<bool>("by_click");
    QTest::newRow("Enter") << false;
    QTest::newRow("click") << true;
  }
  void PickingTheMarkedEntryShowsIt() {
    QFETCH(bool, by_click);
    ShownBox shown;
    ui::ElementBox& box = shown.box;
    QVERIFY(shown.Active());
    QStringList seen;
    connect(&box, &ui::ElementBox::Change, [&] { seen << box.Text(); });
    Press(&box, "e");
    QCOMPARE(box.Text(), QStringLiteral("eu"));
    // Alt+Down opens the list, whereas a plain Down would move on to Tb.
    QTest::keyClick(&box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = box.view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    // Confirms the starting point of the case: the row about to be picked is already the current
    // one, so the pick changes no index and a signal that depends on an index change would stay
    // silent.
    QCOMPARE(list->currentIndex().row(), 9);
    if (by_click) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                        list->visualRect(list->model()->index(9, 0)).center());
    } else {
      QTest::keyClick(list, Qt::Key_Return);
    }
    // The first text comes from typing, the second from the pick, which must notify although the
    // mark stays on row 9.
    QCOMPARE(seen, (QStringList{"eu", "Eu"}));
    QCOMPARE(box.Text(), QStringLiteral("Eu"));
    QVERIFY(!list->isVisible());
  }

  // The wheel changes the element only for the box that has the focus.
  void WheelChangesOnlyTheFocusedBox() {
    QWidget window;
    auto* box = new ui::ElementBox(&window);
    box->addItems(Choices());
    box->setCurrentIndex(3);  // Ca
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The focus is put on the other field explicitly, so the first turn is sure to meet a box
    // without it.
    other->setFocus();
    QSignalSpy change(box, &ui::ElementBox::Change);
    const QPoint at = box->rect().center();
    const auto turn = [&] {
      // A delta of -120 is one wheel notch towards the user, which moves one entry down: from row
      // 3, Ca, to row 4, Sr. The event is sent directly to the box, so the place of the real
      // pointer plays no part.
      QWheelEvent wheel(at, box->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {},
                        Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(box, &wheel);
    };
    turn();
    QCOMPARE(box->Text(), QStringLiteral("Ca"));
    QCOMPARE(change.count(), 0);
    box->setFocus();
    turn();
    QCOMPARE(box->Text(), QStringLiteral("Sr"));
    QCOMPARE(change.count(), 1);
  }

  // Leaving the box announces nothing more: its text was announced as it
  // changed, and an entry it equals is no new pick.
  void LeavingTheBoxAnnouncesNothing() {
    QWidget window;
    auto* box = new ui::ElementBox(&window);
    box->addItems(Choices());
    box->setCurrentIndex(-1);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QStringList seen;
    connect(box, &ui::ElementBox::Change, [&] { seen << box->Text(); });
    QTest::keyClicks(box, "C");
    QTest::keyClick(box, Qt::Key_Tab);
    // Proves that Tab really moved the focus; if it had stayed in the box, the checks below would
    // say nothing about leaving it.
    QVERIFY(other->hasFocus());
    QCOMPARE(box->Text(), QStringLiteral("Ca"));
    QCOMPARE(seen, QStringList{"Ca"});
  }

  // With the list open, typing still goes into the box with completion,
  // Backspace erases, and the list follows what the box marks.
  void TypingWithTheListOpen() {
    ShownBox shown;
    ui::ElementBox& box = shown.box;
    QVERIFY(shown.Active());
    QStringList seen;
    connect(&box, &ui::ElementBox::Change, [&] { seen << box.Text(); });
    box.showPopup();
    QAbstractItemView* list = box.view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    // The keys go to the list's view, so the checks also cover the way from there into the box's
    // text.
    QTest::keyClicks(list, "C");
    QCOMPARE(box.Text(), QStringLiteral("Ca"));
    QCOMPARE(list->currentIndex().row(), 3);
    QTest::keyClicks(list, "d");
    QCOMPARE(box.Text(), QStringLiteral("Cd"));
    QTest::keyClick(list, Qt::Key_Backspace);
    QCOMPARE(box.Text(), QStringLiteral("C"));
    // After Backspace the text is "C", which is not completed again, so the list must drop its
    // mark and not keep the one for an earlier text.
    QVERIFY(!list->currentIndex().isValid());
    QTest::keyClicks(list, "u");
    QCOMPARE(box.Text(), QStringLiteral("Cu"));
    QCOMPARE(list->currentIndex().row(), 19);
    QVERIFY(list->isVisible());
    QCOMPARE(seen, (QStringList{"Ca", "Cd", "C", "Cu"}));
  }

  // Opening the list, by either key or the button, leaves the text and its
  // selection as they were, and the list marks the completed entry; a
  // character typed next completes as with the list closed.
  void OpeningTheListKeepsTheText_data() {
    // The caret and the selection are checked after opening, and next is then typed into the open
    // list. After "C" the box shows "Ca" with "a" selected and the caret at 2, so "u" replaces the
    // "a" and gives "Cu".
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("marked");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("completed");
    QTest::newRow("Alt+Down after C") << "C"
                                      << "Alt+Down"
                                      << "a" << 2 << 3 << "u"
                                      << "Cu";
    QTest::newRow("F4 after C") << "C"
                                << "F4"
                                << "a" << 2 << 3 << "u"
                                << "Cu";
    QTest::newRow("the button after C") << "C"
                                        << "button"
                                        << "a" << 2 << 3 << "u"
                                        << "Cu";
    QTest::newRow("Alt+Down after X") << "X"
                                      << "Alt+Down"
                                      << "" << 1 << -1 << "y"
                                      << "Xy";
    // The "E" must go in front of the "X". A caret moved to the end by opening the list would give
    // "XE" instead.
    QTest::newRow("caret at the start of X") << "X\x05"
                                             << "Alt+Down"
                                             << "" << 0 << -1 << "E"
                                             << "EX";
  }
  void OpeningTheListKeepsTheText() {
    QFETCH(QString, typed);
    QFETCH(QString, opener);
    QFETCH(QString, selected);
    QFETCH(int, caret);
    QFETCH(int, marked);
    QFETCH(QString, next);
    QFETCH(QString, completed);
    ShownBox shown;
    ui::ElementBox& box = shown.box;
    QVERIFY(shown.Active());
    Press(&box, typed);
    const QString text = box.Text();
    if (opener == "button") {
      // Aims 4 pixels inside the right edge at half height, where the drop-down button is, and not
      // at the text, where a click would move the caret.
      QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 4, box.height() / 2));
    } else {
      QTest::keyClick(&box, opener == "F4" ? Qt::Key_F4 : Qt::Key_Down,
                      opener == "F4" ? Qt::NoModifier : Qt::AltModifier);
    }
    QAbstractItemView* list = box.view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.Edit()->selectedText(), selected);
    QCOMPARE(box.Edit()->cursorPosition(), caret);
    // An invalid model index has row -1, so the same comparison covers the cases in which no entry
    // is marked.
    QCOMPARE(list->currentIndex().row(), marked);
    QTest::keyClicks(list, next);
    QCOMPARE(box.Text(), completed);
  }

  // Typing with the list open completes as with it closed, the list marks
  // the completed entry or none, and closing the list takes the marked entry
  // or keeps the typed text; every change is announced once.
  void TypingThenClosingTheList_data() {
    // Typed goes to the closed box, in_list to the view once the list is open. The row is checked
    // before closing, because it decides the outcome: with -1 there is no entry to take and the
    // text stays.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("in_list");
    QTest::addColumn<int>("list_row");
    QTest::addColumn<QString>("closer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("notified");
    QTest::newRow("C, d, Enter keeps Cd") << "C"
                                          << "d" << -1 << "Enter"
                                          << "Cd" << QStringList{"Ca", "Cd"};
    QTest::newRow("X on an empty box, Enter keeps X") << ""
                                                      << "X" << -1 << "Enter"
                                                      << "X" << QStringList{"X"};
    // "Nd" is listed twice: once for typing it and once for Enter taking the marked row 12, which
    // notifies even though the text is already the same.
    QTest::newRow("N, d, Enter takes Nd") << "N"
                                          << "d" << 12 << "Enter"
                                          << "Nd" << QStringList{"None", "Nd", "Nd"};
    // Nothing is typed in the open list here. Enter takes the entry that was marked before
    // opening, which turns "eu" into "Eu".
    QTest::newRow("e, Enter takes Eu") << "e"
                                       << "" << 9 << "Enter"
                                       << "Eu" << QStringList{"eu", "Eu"};
    QTest::newRow("C, d, Escape keeps Cd") << "C"
                                           << "d" << -1 << "Escape"
                                           << "Cd" << QStringList{"Ca", "Cd"};
    QTest::newRow("C, d, F4 keeps Cd") << "C"
                                       << "d" << -1 << "F4"
                                       << "Cd" << QStringList{"Ca", "Cd"};
    QTest::newRow("C, u, Alt+Up takes Cu") << "C"
                                           << "u" << 19 << "Alt+Up"
                                           << "Cu" << QStringList{"Ca", "Cu", "Cu"};
    QTest::newRow("C, Backspace, Enter keeps C") << "C"
                                                 << "\b" << -1 << "Enter"
                                                 << "C" << QStringList{"Ca", "C"};
  }
  void TypingThenClosingTheList() {
    QFETCH(QString, typed);
    QFETCH(QString, in_list);
    QFETCH(int, list_row);
    QFETCH(QString, closer);
    QFETCH(QString, text);
    QFETCH(QStringList, notified);
    ShownBox shown;
    ui::ElementBox& box = shown.box;
    QVERIFY(shown.Active());
    QStringList seen;
    connect(&box, &ui::ElementBox::Change, [&] { seen << box.Text(); });
    Press(&box, typed);
    QTest::keyClick(&box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = box.view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    Press(list, in_list);
    QCOMPARE(list->currentIndex().row(), list_row);
    if (closer == "Enter") {
      QTest::keyClick(list, Qt::Key_Return);
    } else if (closer == "Escape") {
      QTest::keyClick(list, Qt::Key_Escape);
    } else if (closer == "F4") {
      QTest::keyClick(list, Qt::Key_F4);
    } else {
      QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    }
    // Waits with a timeout, as the list may be hidden only after the key event has returned.
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(box.Text(), text);
    QCOMPARE(seen, notified);
  }

  // The pointer marks the entry it goes over, and Enter takes that one.
  void EnterTakesTheEntryUnderThePointer() {
    ShownBox shown;
    ui::ElementBox& box = shown.box;
    QVERIFY(shown.Active());
    QStringList seen;
    connect(&box, &ui::ElementBox::Change, [&] { seen << box.Text(); });
    Press(&box, "C");
    QTest::keyClick(&box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = box.view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    QTest::mouseMove(list->viewport(), list->visualRect(list->model()->index(4, 0)).center());
    // The move reaches the list through the event loop, so the mark is polled. Pressing Enter too
    // early would take row 3, Ca, which the typed "C" had marked.
    QTRY_COMPARE(list->currentIndex().row(), 4);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(box.Text(), QStringLiteral("Sr"));
    // "Sr" appears once, so moving the pointer over the entry and taking it with Enter give one
    // notification together.
    QCOMPARE(seen, (QStringList{"Ca", "Sr"}));
  }

  // An assistive client edits the text through Qt's accessible interface of
  // the line edit, which sets it without textEdited: each change runs the
  // lookup once, with the new text shown; setting the same text changes
  // nothing.
  void AssistiveEditsAreAnnouncedOnce_data() {
    // Each row starts from a picked "Eu". The results also show that such edits are not completed:
    // deleting the "u" leaves "E", where typing an "E" would give "Eu".
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("notified");
    QTest::newRow("set the text") << "set Ca"
                                  << "Ca" << QStringList{"Ca"};
    QTest::newRow("set the same text") << "set Eu"
                                       << "Eu" << QStringList{};
    QTest::newRow("insert") << "insert"
                            << "Eur" << QStringList{"Eur"};
    QTest::newRow("delete") << "delete"
                            << "E" << QStringList{"E"};
    QTest::newRow("replace") << "replace"
                             << "Cd" << QStringList{"Cd"};
  }
  void AssistiveEditsAreAnnouncedOnce() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QStringList, notified);
    ShownBox shown;
    ui::ElementBox& box = shown.box;
    QVERIFY(shown.Active());
    // "E" completes to row 9, Down goes to Tb and Up comes back, so Eu is now a picked entry and
    // not a completion with its "u" selected. The handler is connected afterwards and does not see
    // these steps.
    Press(&box, "E\x02\x03");  // Eu picked
    QCOMPARE(box.Text(), QStringLiteral("Eu"));
    QStringList seen;
    connect(&box, &ui::ElementBox::Change, [&] { seen << box.Text(); });
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box.Edit());
    QVERIFY(face != nullptr && face->editableTextInterface() != nullptr);
    if (edit.startsWith("set ")) {
      face->setText(QAccessible::Value, edit.mid(4));
    } else if (edit == "insert") {
      face->editableTextInterface()->insertText(2, "r");
    } else if (edit == "delete") {
      // The end offset is exclusive: from 1 to 2 removes only the "u". In the same way, 0 to 2
      // below replaces both letters.
      face->editableTextInterface()->deleteText(1, 2);
    } else {
      face->editableTextInterface()->replaceText(0, 2, "Cd");
    }
    QCOMPARE(box.Text(), text);
    QCOMPARE(seen, notified);
  }

  // Completion and Backspace edit through the line edit, so undo goes back
  // over them, and the lookup sees each undone text.
  void UndoGoesBackOverCompletionAndBackspace() {
    ShownBox shown;
    ui::ElementBox& box = shown.box;
    QVERIFY(shown.Active());
    Press(&box, "Cd\b");
    QCOMPARE(box.Text(), QStringLiteral("C"));
    QStringList seen;
    connect(&box, &ui::ElementBox::Change, [&] { seen << box.Text(); });
    QStringList undone;
    // Stops after three steps or when nothing is left to undo. How the line edit groups edits into
    // steps is left open; the check below only asks that "Cd" and "Ca" both turn up.
    for (int i = 0; i < 3 && box.Edit()->isUndoAvailable(); ++i) {
      QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
      undone << box.Text();
    }
    QVERIFY2(undone.contains("Cd") && undone.contains("Ca"), qPrintable(undone.join(',')));
    // Compared before the redo, which would add one more notification.
    QCOMPARE(seen, undone);
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // Redo takes back the last undo, so the text must be the one before it: after "Cd", "Ca" and
    // "", that is "Ca". The index is valid because the check above found two different texts in
    // the list.
    QCOMPARE(box.Text(), undone.at(undone.size() - 2));
  }

  // Screen readers read what the box shows, typed or picked, and can open
  // its list.
  void AccessibleAsComboBox() {
    ShownBox shown;
    ui::ElementBox& box = shown.box;
    QVERIFY(shown.Active());
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(face != nullptr);
    QCOMPARE(face->role(), QAccessible::ComboBox);
    Press(&box, "Cd\b");
    // No entry is marked at this point, so the value has to come from the text shown and not from
    // the current row.
    QCOMPARE(face->text(QAccessible::Value), QStringLiteral("C"));
    box.setCurrentIndex(9);
    QCOMPARE(face->text(QAccessible::Value), QStringLiteral("Eu"));
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(box.Edit());
    QCOMPARE(edit->role(), QAccessible::EditableText);
    // The line edit must be reachable as a child of the box; indexOfChild gives -1 for an
    // interface that is not one.
    QVERIFY(face->indexOfChild(edit) >= 0);
    // Checked before and after the action, so the expanded state is shown to follow the list and
    // not to be constant.
    QVERIFY(!face->state().expanded);
    face->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QVERIFY(QTest::qWaitForWindowExposed(box.view()->window()));
    QVERIFY(face->state().expanded);
  }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included here,
// after the class; otherwise its meta-object code would be undefined when linking.
TITRATION_UI_TEST_MAIN(ElementBoxTest)
#include "element_box_test.moc"
