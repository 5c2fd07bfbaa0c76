// The field as assistive technology sees it: an editable text whose
// interfaces read and change it, and which tells of each change of its text
// and of its cursor, carrying only what changed.
#include <QAccessible>

#include "huge_texts.h"
#include "ui/field.h"
#include "window_test_support.h"

#ifdef TITRATION_QT_PRIVATE_HEADERS
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#endif

namespace {

// What one event told, copied before the event goes away.
struct Told {
  // Decides which of the later members carry a meaning; Listen fills only those that belong to
  // this type.
  QAccessible::Event type;
  // Compared with the field under test, never followed. The field is gone once its test returns,
  // so an entry left from an earlier test holds a dead pointer; init empties the list for that
  // reason.
  QObject* object;
  // Where the text changed, or where the cursor now is.
  int position;
  // Empty unless the event removed something, so one set of expected columns serves insertions,
  // deletions and replacements.
  QString removed;
  // Likewise empty for an event that only removed text.
  QString inserted;
  // Filled for TextSelectionChanged only. -1 is no valid offset, so an event of another type
  // cannot pass for a selection at the start of the text.
  int selection_start = -1;
  int selection_end = -1;
};

// The one log that Listen writes and the tests read. Qt takes the update handler as a plain
// function pointer, which can capture nothing, so the log has to be reachable without an object.
// It is returned by reference: Heard().clear() must empty the log itself.
QList<Told>& Heard() {
  static QList<Told> heard;
  return heard;
}

// Called by Qt for each accessibility event while accessibility is active. The details live in
// subclasses of QAccessibleEvent, so the type picks the cast; a case paired with the wrong
// subclass would read members that are not there.
void Listen(QAccessibleEvent* event) {
  // The object and type are common to all events. Position starts at -1, which stays for types
  // that have no case below.
  Told told{event->type(), event->object(), -1, {}, {}};
  switch (event->type()) {
    case QAccessible::TextUpdated: {
      const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
      told.position = update->changePosition();
      told.removed = update->textRemoved();
      told.inserted = update->textInserted();
      break;
    }
    case QAccessible::TextInserted: {
      const auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
      told.position = insert->changePosition();
      told.inserted = insert->textInserted();
      break;
    }
    case QAccessible::TextRemoved: {
      const auto* remove = static_cast<QAccessibleTextRemoveEvent*>(event);
      told.position = remove->changePosition();
      told.removed = remove->textRemoved();
      break;
    }
    case QAccessible::TextCaretMoved:
      told.position = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
      break;
    case QAccessible::TextSelectionChanged: {
      const auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
      told.position = selection->cursorPosition();
      told.selection_start = selection->selectionStart();
      told.selection_end = selection->selectionEnd();
      break;
    }
    // Other events are logged too, with their type and object alone, so a test that filters by
    // type passes over them.
    default:
      break;
  }
  Heard().append(told);
}

// Qt has three event types for a change of text. The tests accept any of them and judge the
// position and the two strings instead.
bool IsTextChange(const Told& told) {
  return told.type == QAccessible::TextUpdated || told.type == QAccessible::TextInserted ||
         told.type == QAccessible::TextRemoved;
}

// Copies the entries of one type, in the order they came. The result is a list of its own and
// stays valid when the log is cleared or grows.
QList<Told> Heard(QAccessible::Event type) {
  QList<Told> heard;
  for (const Told& told : Heard()) {
    if (told.type == type) heard.append(told);
  }
  return heard;
}

// Puts the field in a row's starting state. The text goes first, since offsets are only meaningful
// in the text they belong to.
void Prepare(ui::Field* field, const QString& text, int anchor, int cursor) {
  field->setText(text);
  if (anchor == cursor) {
    field->setCursorPosition(cursor);
  } else {
    // The length is signed. Anchor 4 and cursor 2 give setSelection(4, -2), which selects offsets
    // 2 to 4 with the cursor at the lower end, as after a leftward drag.
    field->setSelection(anchor, cursor - anchor);
  }
}

// What a screen reader sees of `field`.
QAccessibleInterface* Face(ui::Field* field) {
  // Qt creates the interface on the first query and keeps it in its own cache, so callers must not
  // delete it.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
  // Stops the program rather than failing one test: QVERIFY returns without a value and so cannot
  // be used in a function that returns a pointer.
  if (face == nullptr) qFatal("a field without an accessible interface");
  return face;
}

}  // namespace

// Checks the field from two directions. Some tests read and edit it through the interfaces from
// Face; the others press keys and compare what Listen logged with the field's state afterwards.
// The field is made anew in each test, and the log is the only state they share.
class FieldAccessibleTest : public QObject {
  Q_OBJECT

 private slots:
  // As a screen reader starting up would; Qt's offscreen platform has no
  // other way to switch the events on.
  void initTestCase() {
    // With a handler installed, Qt hands events to it instead of to the platform's accessibility
    // bridge.
    QAccessible::installUpdateHandler(Listen);
#ifdef TITRATION_QT_PRIVATE_HEADERS
    // Qt drops accessibility events while accessibility is inactive. In a build without the
    // private headers this step is absent, and the two tests that need events skip themselves
    // unless accessibility is active for another reason.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
#endif
  }
  // Qt Test runs this before each test function and again before each data row, so a row sees only
  // its own events.
  void init() { Heard().clear(); }

  void ReadsAsEditableText() {
    ui::Field field;
    field.setText("12 345");
    // Start 1 and length 3 select "2 3". The interface speaks of the same stretch as 1 to 4, the
    // end being exclusive, and the cursor stands at 4.
    field.setSelection(1, 3);
    QAccessibleInterface* face = Face(&field);
    QCOMPARE(face->role(), QAccessible::EditableText);
    QVERIFY(face->state().editable);
    QVERIFY(face->state().selectableText);
    QCOMPARE(face->text(QAccessible::Value), QStringLiteral("12 345"));

    QAccessibleTextInterface* text = face->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->characterCount(), 6);
    QCOMPARE(text->cursorPosition(), 4);
    QCOMPARE(text->text(1, 4), QStringLiteral("2 3"));
    QCOMPARE(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 1);
    QCOMPARE(end, 4);

    // The interface fetched above is used again after the field changes. It has to read the
    // field's present state: a copy of the text taken at the query would fail from here on.
    field.deselect();
    QCOMPARE(text->selectionCount(), 0);
    field.setText("7");
    QCOMPARE(face->text(QAccessible::Value), QStringLiteral("7"));
    QCOMPARE(text->characterCount(), 1);
    QCOMPARE(text->cursorPosition(), 1);
  }

  // A backward selection is still reported from its start to its end.
  void ReadsABackwardSelection() {
    ui::Field field;
    field.setText("12345");
    // The anchor is 4 and the cursor 1. Only the cursor tells the direction; the reported range is
    // 1 to 4, just as for a forward selection.
    field.setSelection(4, -3);
    QAccessibleTextInterface* text = Face(&field)->textInterface();
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 1);
    QCOMPARE(end, 4);
    QCOMPARE(text->cursorPosition(), 1);
  }

  void ReadsAMegabyte() {
    const QString huge = ui_test::Repeated("1234567890", 1'000'000);
    ui::Field field;
    field.setText(huge);
    QAccessibleTextInterface* text = Face(&field)->textInterface();
    // The interface counts in int while QString's size is a qsizetype, hence the cast.
    QCOMPARE(text->characterCount(), static_cast<int>(huge.size()));
    // Ten characters are asked for by their half-open range and compared with the same slice of
    // the source.
    QCOMPARE(text->text(500'000, 500'010), huge.mid(500'000, 10));
    QCOMPARE(text->cursorPosition(), static_cast<int>(huge.size()));
  }

  // The cursor and the selection set from outside land in the field.
  void MovesTheCursor() {
    ui::Field field;
    field.setText("12345");
    QAccessibleTextInterface* text = Face(&field)->textInterface();
    text->setCursorPosition(2);
    QCOMPARE(field.cursorPosition(), 2);
    QVERIFY(!field.hasSelectedText());
    // The first argument is the index of the selection, and a field has one at most. Offsets 1 to
    // 4 of "12345" are "234".
    text->setSelection(0, 1, 4);
    QCOMPARE(field.selectedText(), QStringLiteral("234"));
    text->removeSelection(0);
    QVERIFY(!field.hasSelectedText());
  }

  // The operation column selects the call: 0 replaces, 1 inserts, 2 deletes, 3 sets the whole
  // value. An insertion uses only start, and setting the value uses neither offset.
  void EditsTheText_data() {
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    QTest::newRow("replace") << 0 << 1 << 3 << "xy"
                             << "1xy45";
    QTest::newRow("replace with nothing") << 0 << 1 << 3 << ""
                                          << "145";
    // An empty range after the last character, so the replacement appends.
    QTest::newRow("replace at the end") << 0 << 5 << 5 << "6"
                                        << "123456";
    QTest::newRow("insert") << 1 << 2 << 2 << "ab"
                            << "12ab345";
    QTest::newRow("delete") << 2 << 0 << 2 << ""
                            << "345";
    QTest::newRow("set the value") << 3 << 0 << 0 << "0.5"
                                   << "0.5";
  }
  void EditsTheText() {
    QFETCH(int, operation);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, given);
    QFETCH(QString, expected);
    ui::Field field;
    field.setText("12345");
    QAccessibleInterface* face = Face(&field);
    QAccessibleEditableTextInterface* editable = face->editableTextInterface();
    QVERIFY(editable != nullptr);
    switch (operation) {
      case 0:
        editable->replaceText(start, end, given);
        break;
      case 1:
        editable->insertText(start, given);
        break;
      case 2:
        editable->deleteText(start, end);
        break;
      default:
        face->setText(QAccessible::Value, given);
        break;
    }
    // The result is read both from the field and through the interface, so the two cannot drift
    // apart unnoticed.
    QCOMPARE(field.text(), expected);
    QCOMPARE(face->text(QAccessible::Value), expected);
  }

  // Where a screen reader points is where the field puts the cursor, and
  // the rectangle it is given for a character is the field's own.
  void MapsPointsAndCharacters() {
    ui::Field field;
    field.resize(200, field.sizeHint().height());
    field.setText("12.5");
    field.show();
    // The character rectangles are compared in screen coordinates, so the window has to be up and
    // in place before any are taken.
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QAccessibleTextInterface* text = Face(&field)->textInterface();
    for (int offset = 0; offset < 4; ++offset) {
      const QRect local = field.characterRect(offset);
      QVERIFY(!local.isEmpty());
      // The interface answers in screen coordinates and the field in its own. Only the corner is
      // mapped; the size is the same in both.
      QCOMPARE(text->characterRect(offset),
               QRect(field.mapToGlobal(local.topLeft()), local.size()));
      // One pixel inside the left edge, so the point belongs to this character and not to the one
      // before it.
      const QPoint left_edge = field.mapToGlobal(QPoint(local.left() + 1, local.center().y()));
      QCOMPARE(text->offsetAtPoint(left_edge), offset);
    }
  }

  // Each edit tells exactly what it removed and inserted, and where; told
  // to the text before, that makes the text after.
  void TellsTextChanges_data() {
    // The first three columns are the starting state, the next three the key, and the last three
    // the event expected from it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("key_text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("inserted");
    // A data column accepts only its exact type. Qt::NoModifier alone is a single enum value and
    // not the flags type of the column, so it is converted here once.
    const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
    const auto control = Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("typing in the middle") << "1234" << 2 << 2 << Qt::Key_5 << none << "5" << 2 << ""
                                          << "5";
    QTest::newRow("typing at the end") << "12" << 2 << 2 << Qt::Key_3 << none << "3" << 2 << ""
                                       << "3";
    QTest::newRow("typing into an empty field")
        << "" << 0 << 0 << Qt::Key_0 << none << "0" << 0 << ""
        << "0";
    // The position is where the removed text began, not where the cursor was: the cursor at 3
    // takes "3", which began at 2.
    QTest::newRow("Backspace") << "1234" << 3 << 3 << Qt::Key_Backspace << none << "\b" << 2 << "3"
                               << "";
    QTest::newRow("Delete") << "1234" << 1 << 1 << Qt::Key_Delete << none << "\x7f" << 1 << "2"
                            << "";
    // Replacing a selection has to be told as one change with both strings, not as a removal
    // followed by an insertion.
    QTest::newRow("typing over a selection")
        << "12345" << 1 << 3 << Qt::Key_X << none << "x" << 1 << "23"
        << "x";
    QTest::newRow("Ctrl+Backspace")
        << "12 345" << 6 << 6 << Qt::Key_Backspace << control << "\b" << 3 << "345"
        << "";
    // A backward selection, anchor 4 and cursor 2. The change is still placed at the lower end,
    // and the cursor does not move.
    QTest::newRow("cut") << "12345" << 4 << 2 << Qt::Key_X << control << "\x18" << 2 << "34"
                         << "";
    // One typed character must be told as one character, however long the text around it.
    QTest::newRow("typing in a megabyte") << ui_test::Repeated("1234567890", 1'000'000) << 500'000
                                          << 500'000 << Qt::Key_X << none << "x" << 500'000 << ""
                                          << "x";
  }
  void TellsTextChanges() {
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, cursor);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, key_text);
    QFETCH(int, position);
    QFETCH(QString, removed);
    QFETCH(QString, inserted);
    // Without events the log would stay empty and the count below would fail for a reason that has
    // nothing to do with the field.
    if (!QAccessible::isActive())
      QSKIP("accessibility cannot be switched on without Qt's private headers");
    ui::Field field;
    Prepare(&field, text, anchor, cursor);
    // Setting up the field may raise events of its own; only those of the key count.
    Heard().clear();
    QTest::sendKeyEvent(QTest::Click, &field, key, key_text, modifiers);

    QList<Told> changes;
    for (const Told& told : Heard()) {
      if (IsTextChange(told)) changes.append(told);
    }
    // Checked before front(), which needs a list that is not empty.
    QCOMPARE(changes.size(), 1);
    const Told& change = changes.front();
    QCOMPARE(change.object, &field);
    QCOMPARE(change.position, position);
    QCOMPARE(change.removed, removed);
    QCOMPARE(change.inserted, inserted);
    // Applies the event to the old text. For "12345" with position 1, removed "23" and inserted
    // "x", that is "1" + "x" + "45", or "1x45".
    QCOMPARE(text.first(position) + inserted + text.sliced(position + removed.size()),
             field.text());
    // The cursor is told of after the text, and only when it moved.
    qsizetype caret = -1;
    for (qsizetype i = 0; i < Heard().size(); ++i) {
      if (Heard().at(i).type == QAccessible::TextCaretMoved) caret = i;
    }
    // Delete and the backward cut leave the cursor where it was, so they must not tell of a move.
    if (field.cursorPosition() == cursor) {
      QCOMPARE(caret, -1);
    } else {
      QCOMPARE(Heard(QAccessible::TextCaretMoved).size(), 1);
      // With one text change and one cursor move in the log, a text change at index 0 means the
      // move came after it.
      QVERIFY(IsTextChange(Heard().at(0)));
      QCOMPARE(Heard().at(caret).object, &field);
      QCOMPARE(Heard().at(caret).position, field.cursorPosition());
    }
  }

  // A move tells the new place, once, and a change of the selection its new
  // range; a key that moves nothing tells nothing; no move tells of a text
  // change.
  void TellsCursorMoves_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // -1 stands for a key that moves nothing and must raise neither a cursor event nor a selection
    // event.
    QTest::addColumn<int>("moved_to");
    QTest::addColumn<bool>("selection_changes");
    const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
    const auto shift = Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Left") << "1234" << 2 << 2 << Qt::Key_Left << none << 1 << false;
    QTest::newRow("Right") << "1234" << 2 << 2 << Qt::Key_Right << none << 3 << false;
    QTest::newRow("Home") << "1234" << 3 << 3 << Qt::Key_Home << none << 0 << false;
    QTest::newRow("End") << "1234" << 1 << 1 << Qt::Key_End << none << 4 << false;
    QTest::newRow("Ctrl+Left") << "12 345" << 6 << 6 << Qt::Key_Left
                               << Qt::KeyboardModifiers(Qt::ControlModifier) << 3 << false;
    QTest::newRow("Shift+Left") << "1234" << 2 << 2 << Qt::Key_Left << shift << 1 << true;
    // The cursor goes from 3 to 1, the start of the selection, not one step to 2. The selection
    // event then reports an empty range at 1.
    QTest::newRow("Left collapsing a selection")
        << "1234" << 1 << 3 << Qt::Key_Left << none << 1 << true;
    QTest::newRow("Left at the start") << "1234" << 0 << 0 << Qt::Key_Left << none << -1 << false;
    QTest::newRow("End at the end") << "1234" << 4 << 4 << Qt::Key_End << none << -1 << false;
  }
  void TellsCursorMoves() {
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, cursor);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, moved_to);
    QFETCH(bool, selection_changes);
    if (!QAccessible::isActive())
      QSKIP("accessibility cannot be switched on without Qt's private headers");
    ui::Field field;
    Prepare(&field, text, anchor, cursor);
    Heard().clear();
    QTest::keyClick(&field, key, modifiers);

    const QList<Told> moves = Heard(QAccessible::TextCaretMoved);
    if (moved_to < 0) {
      QVERIFY(moves.isEmpty());
    } else {
      QCOMPARE(moves.size(), 1);
      QCOMPARE(moves.front().object, &field);
      QCOMPARE(moves.front().position, moved_to);
      QCOMPARE(field.cursorPosition(), moved_to);
    }
    for (const Told& told : Heard()) QVERIFY(!IsTextChange(told));
    const QList<Told> selections = Heard(QAccessible::TextSelectionChanged);
    if (moved_to < 0) QVERIFY(selections.isEmpty());
    // Rows that move without touching a selection make no demand on selection events.
    if (selection_changes) {
      QVERIFY(!selections.isEmpty());
      // A key may raise more than one selection event; the last has to match the state the field
      // ended in.
      const Told& last = selections.back();
      // With nothing selected, both ends are expected at the cursor. For Shift+Left from 2 the
      // range is 1 to 2 with the cursor at 1.
      const int start = field.hasSelectedText() ? field.selectionStart() : field.cursorPosition();
      QCOMPARE(last.selection_start, start);
      QCOMPARE(last.selection_end, start + static_cast<int>(field.selectedText().size()));
      QCOMPARE(last.position, field.cursorPosition());
    }
  }
};

// Supplies main, which makes the test object on the stack and so needs the complete class. The moc
// output follows because the Q_OBJECT class is defined in this source file.
TITRATION_UI_TEST_MAIN(FieldAccessibleTest)
#include "field_accessible_test.moc"
