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

QStringList Choices() {
  QStringList entries;
  for (std::string_view choice : core::ElementChoices) {
    entries << QString::fromUtf8(choice.data(), static_cast<qsizetype>(choice.size()));
  }
  return entries;
}

// Keys written as text: a plain character is typed; "\b" is Backspace,
// "\x01" Ctrl+A (select all), "\x02" Down, "\x03" Up, "\x04" Delete,
// "\x05" Home.
void Press(QWidget* box, const QString& keys) {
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
  ShownBox() {
    box.addItems(Choices());
    box.setCurrentIndex(-1);
    box.show();
    box.activateWindow();
  }
  bool Active() { return QTest::qWaitForWindowActive(&box); }
};

}  // namespace

class ElementBoxTest : public QObject {
  Q_OBJECT

 private slots:
  // The core's rule, which works on UTF-16 code units, agrees with Qt's
  // own case-insensitive comparison for every code unit typed, alone and
  // after a letter.
  void CompletionAgreesWithQtCaseFolding() {
    const QStringList entries = Choices();
    for (const QString& prefix : {QString(), QStringLiteral("S"), QStringLiteral("n")}) {
      for (char32_t unit = 1; unit <= 0xFFFF; ++unit) {
        const QString typed(QChar(static_cast<char16_t>(unit)));
        const QString candidate = prefix + typed;
        int expected = -1;
        for (int i = 0; i < entries.size() && expected < 0; ++i) {
          if (entries.at(i).startsWith(candidate, Qt::CaseInsensitive)) expected = i;
        }
        const auto completion = ui::CompleteTyped(entries, prefix, 0, 0, typed);
        QCOMPARE(completion ? completion->entry : -1, expected);
        if (completion)
          QCOMPARE(completion->text, candidate + entries.at(expected).mid(candidate.size()));
      }
    }
  }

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
    QTest::newRow("Eu: the u confirms the marked entry") << "Eu"
                                                         << "Eu"
                                                         << "" << 9 << QStringList{"Eu"};
    QTest::newRow("Cd letter by letter") << "Cd"
                                         << "Cd"
                                         << "" << 3 << QStringList{"Ca", "Cd"};
    QTest::newRow("N then d") << "Nd"
                              << "Nd"
                              << "" << 12 << QStringList{"None", "Nd"};
    QTest::newRow("X completes to nothing") << "X"
                                            << "X"
                                            << "" << -1 << QStringList{"X"};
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
    QTest::newRow("eu becomes Eu: the marked entry, a changed text")
        << "e\x01"
           "E"
        << "Eu"
        << "u" << 9 << QStringList{"eu", "Eu"};
    QTest::newRow("no completion replaces the selection") << "Ex"
                                                          << "Ex"
                                                          << "" << 9 << QStringList{"Eu", "Ex"};
    QTest::newRow("Delete is an ordinary change") << "X\x05\x04"
                                                  << ""
                                                  << "" << -1 << QStringList{"X", ""};
    QTest::newRow("Down picks the first entry") << "\x02"
                                                << "none"
                                                << "" << 0 << QStringList{"none"};
    QTest::newRow("Down twice") << "\x02\x02"
                                << "Be"
                                << "" << 1 << QStringList{"none", "Be"};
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
    connect(&box, &ui::ElementBox::Change, [&] { seen << box.Text(); });
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    Press(&box, keys);
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.Edit()->selectedText(), selected);
    QCOMPARE(box.MarkedEntry(), marked);
    QCOMPARE(seen, notified);
  }

  void EnterPicksNothing() {
    ShownBox shown;
    ui::ElementBox& box = shown.box;
    QVERIFY(shown.Active());
    QSignalSpy change(&box, &ui::ElementBox::Change);
    Press(&box, "e\x01");
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.Text(), QStringLiteral("eu"));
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
    list->scrollTo(list->model()->index(9, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(9, 0)).center());
    QCOMPARE(seen, QStringList{"Eu"});
    QCOMPARE(box.MarkedEntry(), 9);
  }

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
    QTest::keyClick(&box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = box.view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    QCOMPARE(list->currentIndex().row(), 9);
    if (by_click) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                        list->visualRect(list->model()->index(9, 0)).center());
    } else {
      QTest::keyClick(list, Qt::Key_Return);
    }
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
    other->setFocus();
    QSignalSpy change(box, &ui::ElementBox::Change);
    const QPoint at = box->rect().center();
    const auto turn = [&] {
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
    QTest::keyClicks(list, "C");
    QCOMPARE(box.Text(), QStringLiteral("Ca"));
    QCOMPARE(list->currentIndex().row(), 3);
    QTest::keyClicks(list, "d");
    QCOMPARE(box.Text(), QStringLiteral("Cd"));
    QTest::keyClick(list, Qt::Key_Backspace);
    QCOMPARE(box.Text(), QStringLiteral("C"));
    QVERIFY(!list->currentIndex().isValid());
    QTest::keyClicks(list, "u");
    QCOMPARE(box.Text(), QStringLiteral("Cu"));
    QCOMPARE(list->currentIndex().row(), 19);
    QVERIFY(list->isVisible());
    QCOMPARE(seen, (QStringList{"Ca", "Cd", "C", "Cu"}));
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
    for (int i = 0; i < 3 && box.Edit()->isUndoAvailable(); ++i) {
      QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
      undone << box.Text();
    }
    QVERIFY2(undone.contains("Cd") && undone.contains("Ca"), qPrintable(undone.join(',')));
    QCOMPARE(seen, undone);
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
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
    QCOMPARE(face->text(QAccessible::Value), QStringLiteral("C"));
    box.setCurrentIndex(9);
    QCOMPARE(face->text(QAccessible::Value), QStringLiteral("Eu"));
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(box.Edit());
    QCOMPARE(edit->role(), QAccessible::EditableText);
    QVERIFY(face->indexOfChild(edit) >= 0);
    QVERIFY(!face->state().expanded);
    face->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QVERIFY(QTest::qWaitForWindowExposed(box.view()->window()));
    QVERIFY(face->state().expanded);
  }
};

TITRATION_UI_TEST_MAIN(ElementBoxTest)
#include "element_box_test.moc"
