// The window's own single-line field: keys, undo, clipboard, focus, mouse,
// input methods and a megabyte of text. Where a user would notice, it is
// held against Qt's line edit driven the same way.
#include <QClipboard>
#include <QHBoxLayout>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>

#include "core/decimal_mark.h"
#include "huge_texts.h"
#include "ui/field.h"
#include "window_test_support.h"

namespace {

// One thing done at the keyboard: a key with its modifiers, or `text`
// typed one character (code point) at a time.
struct Stroke {
  // Used only when text is empty; otherwise Send works out a key for each character itself.
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  // When this is not empty it takes precedence, and Send ignores the key and the modifiers above.
  QString text;
};
using Strokes = QList<Stroke>;

}  // namespace

// The macro specialises a Qt template and must stand at global scope, so the unnamed namespace is
// closed before it and opened again after it. It lets a list of strokes be a test data column.
Q_DECLARE_METATYPE(Strokes)

namespace {

// The text stays empty, which is what makes Send click the key.
Stroke Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return {key, modifiers, {}};
}
// The text must not be empty, or Send would take the stroke for a click of Key_unknown.
Stroke Type(const QString& text) { return {Qt::Key_unknown, Qt::NoModifier, text}; }
// Whatever key the platform binds to a standard action.
Stroke Standard(QKeySequence::StandardKey action) {
  // A standard action may have several bindings; this takes the first key combination of the
  // primary one. Undo and redo differ between platforms, so the tests name the action and not the
  // keys.
  const QKeyCombination combination = QKeySequence(action)[0];
  return {combination.key(), combination.keyboardModifiers(), {}};
}

const Stroke kBackspace = Key(Qt::Key_Backspace);
const Stroke kDelete = Key(Qt::Key_Delete);
const Stroke kLeft = Key(Qt::Key_Left);
const Stroke kRight = Key(Qt::Key_Right);
const Stroke kShiftLeft = Key(Qt::Key_Left, Qt::ShiftModifier);
const Stroke kShiftRight = Key(Qt::Key_Right, Qt::ShiftModifier);
const Stroke kCtrlLeft = Key(Qt::Key_Left, Qt::ControlModifier);
const Stroke kCtrlRight = Key(Qt::Key_Right, Qt::ControlModifier);

// As a keyboard sends it: ASCII characters with their key code, others
// with none, a surrogate pair in one event.
void Send(QWidget* widget, const Stroke& stroke) {
  // A key stroke goes through keyClick, which presses and releases it.
  if (stroke.text.isEmpty()) {
    QTest::keyClick(widget, stroke.key, stroke.modifiers);
    return;
  }
  for (qsizetype i = 0; i < stroke.text.size(); ++i) {
    // The bounds check keeps a high surrogate at the very end of the text from being paired with a
    // character that is not there; it is then sent alone.
    const bool pair = stroke.text.at(i).isHighSurrogate() && i + 1 < stroke.text.size();
    const QString unit = stroke.text.mid(i, pair ? 2 : 1);
    if (pair) ++i;
    const char16_t c = unit.at(0).unicode();
    // Qt's key codes for letters are those of the capitals, so 'x' (0x78) becomes Key_X (0x58).
    // Digits and punctuation are unchanged by toUpper. The text sent with the event keeps the
    // original case.
    const Qt::Key key = c < 0x7f ? Qt::Key(QChar(c).toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, widget, key, unit, Qt::NoModifier);
  }
}

void SendAll(QWidget* widget, const Strokes& strokes) {
  for (const Stroke& stroke : strokes) Send(widget, stroke);
}

// Text, cursor at `cursor`, selection from `anchor`; the same calls on
// both kinds of field.
template <typename Edit>
void Prepare(Edit* edit, const QString& text, int anchor, int cursor) {
  // The text goes first because setText moves the cursor to the end, which would undo a cursor or
  // selection set before it.
  edit->setText(text);
  if (anchor == cursor) {
    edit->setCursorPosition(cursor);
  } else {
    // A cursor below the anchor gives a negative length and so a backward selection. Anchor 3 and
    // cursor 1 select offsets 1 to 3 with the cursor at 1.
    edit->setSelection(anchor, cursor - anchor);
  }
}

// The names have to match the QFETCH calls in CheckEdits, and the order has to match the values in
// each row. A test with columns of its own adds them after this call and puts their values last.
void AddEditColumns() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("anchor");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<Strokes>("strokes");
  QTest::addColumn<QString>("expected_text");
  QTest::addColumn<int>("expected_cursor");
  QTest::addColumn<QString>("expected_selection");
}

// How much of a line edit's outcome the field must share.
enum class LineEdit { kAll, kText, kNothing };

// The field after the row's strokes has the row's outcome, and a line edit
// given the same start and strokes has as much of it as `like`.
void CheckEdits(LineEdit like = LineEdit::kAll) {
  // QFETCH looks the values up by name in the current row, so it works in this helper as well as
  // in the test itself. A failed comparison returns from the helper only: the failure is recorded,
  // but the calling test goes on with its next statement.
  QFETCH(QString, text);
  QFETCH(int, anchor);
  QFETCH(int, cursor);
  QFETCH(Strokes, strokes);
  QFETCH(QString, expected_text);
  QFETCH(int, expected_cursor);
  QFETCH(QString, expected_selection);

  ui::Field field;
  Prepare(&field, text, anchor, cursor);
  SendAll(&field, strokes);
  QCOMPARE(field.text(), expected_text);
  QCOMPARE(field.cursorPosition(), expected_cursor);
  QCOMPARE(field.selectedText(), expected_selection);
  // The flag and the selected text must agree, in the rows with no selection too.
  QCOMPARE(field.hasSelectedText(), !expected_selection.isEmpty());
  if (like == LineEdit::kNothing) return;

  // Both edits use the one system clipboard, so the line edit starts with whatever the field's
  // strokes left there.
  QLineEdit line_edit;
  Prepare(&line_edit, text, anchor, cursor);
  SendAll(&line_edit, strokes);
  QCOMPARE(field.text(), line_edit.text());
  if (like == LineEdit::kText) return;
  QCOMPARE(field.cursorPosition(), line_edit.cursorPosition());
  QCOMPARE(field.selectedText(), line_edit.selectedText());
  // A line edit answers -1 when nothing is selected, so the field has to do the same.
  QCOMPARE(field.selectionStart(), line_edit.selectionStart());
}

// A window with a line edit on either side of the field, in tab order.
struct FocusWindow {
  // Must be declared before the three children: members are initialised in order of declaration,
  // and the children take this widget as their parent. The window then owns and deletes them.
  QWidget window;
  QLineEdit* before = new QLineEdit(&window);
  ui::Field* field = new ui::Field(&window);
  // Tab order follows the order in which the children are made, so these three lines decide where
  // Tab and Shift+Tab go.
  QLineEdit* after = new QLineEdit(&window);

  FocusWindow() {
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(field);
    layout->addWidget(after);
    field->setText("0.25");
  }
  // Focus moves only within the active window, so a test has to stop if this returns false after
  // its time-out.
  bool Show() {
    window.show();
    return QTest::qWaitForWindowActive(&window);
  }
};

// Takes the keys the field leaves to the window.
class KeyRecorder : public QWidget {
 public:
  // One entry for each key press that arrives, so its size tells whether the field let a press
  // through.
  QList<QKeyCombination> keys;

 protected:
  // Qt offers a key event that a child ignores to its parent. The base class is not called, so the
  // event stays accepted and ends here.
  void keyPressEvent(QKeyEvent* event) override { keys << event->keyCombination(); }
};

// A shown field with `text`, wide enough for it.
struct MouseField {
  ui::Field field;

  // The cursor starts at 0 and the field is 100 pixels wider than the text. Nothing needs
  // scrolling, so the character rectangles stay put while a test clicks, and there is blank room
  // to click after the end.
  explicit MouseField(const QString& text) {
    field.setText(text);
    field.setCursorPosition(0);
    field.resize(field.fontMetrics().horizontalAdvance(text) + 100, field.sizeHint().height());
  }
  // Returns whether the window came up; rectangles and clicks are only used after that.
  bool Show() {
    field.show();
    return QTest::qWaitForWindowExposed(&field);
  }
  int Middle() const { return field.height() / 2; }
  // Just right of the boundary before `position` (left of it at the end).
  QPoint At(int position) const {
    // Needs a text that is not empty and a position from 0 to its size. No character begins at the
    // last position, so the right edge of the final one is used. In "1234567", At(2) is one pixel
    // into the "3" and At(7) is the right edge of the "7".
    const int size = static_cast<int>(field.text().size());
    if (position == size) return {field.characterRect(size - 1).right(), Middle()};
    return {field.characterRect(position).left() + 1, Middle()};
  }
};

// Moves carry the buttons held, which Qt Test's own moves do not.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  // A move is not caused by a button, so its own button is none; those held down are passed
  // separately in `buttons`. For a release the caller passes none held, since the button is
  // already up.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  // Takes the point both in the widget's coordinates and on the screen, so the two have to
  // describe the same place.
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Changes the mark for the whole process: the source is replaced first and then loaded. The mark
// is captured by value because the source can be called after this function has returned. cleanup
// puts the period back.
void SetDecimalMark(char mark) {
  core::SetDecimalSeparatorSource([mark] { return std::string(1, mark); });
  core::LoadDecimalMark();
}

// Fonts at whole-pixel advances: a glyph then sits on the same pixels
// whatever precedes it in the laid-out stretch, with no sub-pixel drift.
QImage Shot(const QString& text, int cursor, QSize size) {
  // A fresh field for each picture, so that no scroll position or earlier text can affect what is
  // drawn.
  ui::Field field;
  QFont font = field.font();
  font.setHintingPreference(QFont::PreferFullHinting);
  field.setFont(font);
  field.resize(size);
  field.setText(text);
  field.setCursorPosition(cursor);
  // grab renders the widget without its window being shown.
  return field.grab().toImage();
}

constexpr qsizetype kMillion = 1'000'000;

// A megabyte of digits, and one of right-to-left letters with points and a
// letter with a combining mark.
void AddHugeTextRows() {
  // Used by tests that must hold for both kinds of text; it adds the one column as well as the
  // rows.
  QTest::addColumn<QString>("text");
  QTest::newRow("digits") << ui_test::Repeated("1234567890", kMillion);
  QTest::newRow("right-to-left and combining")
      << ui_test::Repeated(QStringLiteral("שָׁלוֹם عالم e\u0301 "), kMillion);
}

}  // namespace

// Drives the field with the same events a user's devices would send, and compares the outcome with
// the row's values and in many tests with a QLineEdit given the same input. Fields are made anew
// in each test; the clipboard and the decimal mark are the state that outlives one.
class FieldTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this after each test function and each data row. Without it a comma set by
  // KeypadDecimal, or text left on the clipboard, would carry over into the next row.
  void cleanup() {
    SetDecimalMark('.');
    QGuiApplication::clipboard()->clear();
  }

  void Keys_data() {
    AddEditColumns();
    // One character in two UTF-16 units. Positions count units, so typing it at 1 leaves the
    // cursor at 3.
    const QString pair = QStringLiteral("😀");
    // A letter and a combining mark: two units and two code points, but one character to the
    // reader.
    const QString marked = QStringLiteral("e\u0301");
    const QString words = "12 345 67";
    QTest::newRow("typing into an empty field")
        << "" << 0 << 0 << Strokes{Type("12.5")} << "12.5" << 4 << "";
    QTest::newRow("typing in the middle")
        << "125" << 1 << 1 << Strokes{Type("0")} << "1025" << 2 << "";
    QTest::newRow("typing a surrogate pair")
        << "ab" << 1 << 1 << Strokes{Type(pair)} << "a" + pair + "b" << 3 << "";
    QTest::newRow("typing a letter, then its mark")
        << "" << 0 << 0 << Strokes{Type(marked)} << marked << 2 << "";
    QTest::newRow("typing over a selection")
        << "12345" << 1 << 3 << Strokes{Type("x")} << "1x45" << 2 << "";
    QTest::newRow("Backspace") << "123" << 3 << 3 << Strokes{kBackspace} << "12" << 2 << "";
    QTest::newRow("Backspace at the start")
        << "123" << 0 << 0 << Strokes{kBackspace} << "123" << 0 << "";
    QTest::newRow("Backspace takes a surrogate pair whole")
        << "a" + pair << 3 << 3 << Strokes{kBackspace} << "a" << 1 << "";
    // Backspace undoes typing, so it takes just the mark: the cursor goes from 3 to 2 and the "e"
    // stays. Delete, further down, takes the letter and the mark together.
    QTest::newRow("Backspace takes a mark alone")
        << "a" + marked << 3 << 3 << Strokes{kBackspace} << "ae" << 2 << "";
    QTest::newRow("Backspace takes the selection")
        << "12345" << 1 << 3 << Strokes{kBackspace} << "145" << 1 << "";
    QTest::newRow("Delete") << "123" << 0 << 0 << Strokes{kDelete} << "23" << 0 << "";
    QTest::newRow("Delete at the end") << "123" << 3 << 3 << Strokes{kDelete} << "123" << 3 << "";
    // From in front of the letter both units go at once; taking only the letter would leave its
    // mark standing alone.
    QTest::newRow("Delete takes a letter with its mark")
        << marked + "x" << 0 << 0 << Strokes{kDelete} << "x" << 0 << "";
    QTest::newRow("Delete takes a surrogate pair")
        << pair + "x" << 0 << 0 << Strokes{kDelete} << "x" << 0 << "";
    // Anchor 3 and cursor 1. The result is the same as for a forward selection, with the cursor at
    // the lower end.
    QTest::newRow("Delete takes a backward selection")
        << "12345" << 3 << 1 << Strokes{kDelete} << "145" << 1 << "";
    QTest::newRow("Left") << "123" << 2 << 2 << Strokes{kLeft} << "123" << 1 << "";
    QTest::newRow("Left at the start") << "123" << 0 << 0 << Strokes{kLeft} << "123" << 0 << "";
    QTest::newRow("Right at the end") << "123" << 3 << 3 << Strokes{kRight} << "123" << 3 << "";
    // The cursor passes over both units, from 3 to 1, and does not stop between the letter and its
    // mark.
    QTest::newRow("Left over a letter with its mark")
        << "x" + marked << 3 << 3 << Strokes{kLeft} << "x" + marked << 1 << "";
    QTest::newRow("Right over a surrogate pair")
        << pair + "x" << 0 << 0 << Strokes{kRight} << pair + "x" << 2 << "";
    QTest::newRow("Home") << "123" << 2 << 2 << Strokes{Key(Qt::Key_Home)} << "123" << 0 << "";
    QTest::newRow("End") << "123" << 1 << 1 << Strokes{Key(Qt::Key_End)} << "123" << 3 << "";
    QTest::newRow("Home drops a selection")
        << "12345" << 1 << 3 << Strokes{Key(Qt::Key_Home)} << "12345" << 0 << "";
    QTest::newRow("Shift+Home") << "123" << 2 << 2 << Strokes{Key(Qt::Key_Home, Qt::ShiftModifier)}
                                << "123" << 0 << "12";
    QTest::newRow("Shift+End") << "123" << 1 << 1 << Strokes{Key(Qt::Key_End, Qt::ShiftModifier)}
                               << "123" << 3 << "23";
    QTest::newRow("Shift+Left twice")
        << "1234" << 3 << 3 << Strokes{kShiftLeft, kShiftLeft} << "1234" << 1 << "23";
    // The cursor goes from 2 to 1, back to 2 and on to 3 while the anchor stays at 2, so what is
    // selected at the end is offset 2 alone, the "3".
    QTest::newRow("Shift+Right back over the anchor")
        << "1234" << 2 << 2 << Strokes{kShiftLeft, kShiftRight, kShiftRight} << "1234" << 3 << "3";
    QTest::newRow("Shift+Left over a letter with its mark")
        << "x" + marked << 3 << 3 << Strokes{kShiftLeft} << "x" + marked << 1 << marked;
    // In "12 345 67" the words begin at 0, 3 and 7 and the text ends at 9. Ctrl+Right goes to the
    // start of the next word, past the blank, or to the end from the last word.
    QTest::newRow("Ctrl+Right") << words << 0 << 0 << Strokes{kCtrlRight} << words << 3 << "";
    QTest::newRow("Ctrl+Right twice")
        << words << 0 << 0 << Strokes{kCtrlRight, kCtrlRight} << words << 7 << "";
    QTest::newRow("Ctrl+Right in the last word")
        << words << 7 << 7 << Strokes{kCtrlRight} << words << 9 << "";
    QTest::newRow("Ctrl+Left") << words << 9 << 9 << Strokes{kCtrlLeft} << words << 7 << "";
    // From inside a word the move goes to that word's own start, 3, and not to the word before it.
    QTest::newRow("Ctrl+Left inside a word")
        << words << 5 << 5 << Strokes{kCtrlLeft} << words << 3 << "";
    // The point counts as a word boundary, so the move stops at 1, after the "0", and not after
    // the whole number.
    QTest::newRow("Ctrl+Right stops at a decimal point")
        << "0.25 1.5" << 0 << 0 << Strokes{kCtrlRight} << "0.25 1.5" << 1 << "";
    QTest::newRow("Ctrl+Shift+Left")
        << words << 9 << 9 << Strokes{Key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier)}
        << words << 7 << "67";
    QTest::newRow("Ctrl+Shift+Right")
        << words << 0 << 0 << Strokes{Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier)}
        << words << 3 << "12 ";
    QTest::newRow("Ctrl+Backspace")
        << words << 9 << 9 << Strokes{Key(Qt::Key_Backspace, Qt::ControlModifier)} << "12 345 " << 7
        << "";
    // Only the part of the word before the cursor goes: offsets 3 to 5, "34", leaving "12 5".
    QTest::newRow("Ctrl+Backspace inside a word")
        << "12 345" << 5 << 5 << Strokes{Key(Qt::Key_Backspace, Qt::ControlModifier)} << "12 5" << 3
        << "";
    // Takes what Ctrl+Right would pass over, so the blank after "12" goes with it.
    QTest::newRow("Ctrl+Delete") << words << 0 << 0
                                 << Strokes{Key(Qt::Key_Delete, Qt::ControlModifier)} << "345 67"
                                 << 0 << "";
    // From 4 the removed stretch is "45 ", the rest of the word and its blank, which joins "12 3"
    // to "67".
    QTest::newRow("Ctrl+Delete inside a word")
        << words << 4 << 4 << Strokes{Key(Qt::Key_Delete, Qt::ControlModifier)} << "12 367" << 4
        << "";
    QTest::newRow("Ctrl+A") << "123" << 1 << 1 << Strokes{Key(Qt::Key_A, Qt::ControlModifier)}
                            << "123" << 3 << "123";
    // The selection made by the first stroke is replaced by the second, which leaves only the "9".
    QTest::newRow("Ctrl+A, then typing")
        << "123" << 1 << 1 << Strokes{Key(Qt::Key_A, Qt::ControlModifier), Type("9")} << "9" << 1
        << "";
  }
  void Keys() { CheckEdits(); }

  // Left and Right with a selection drop it and leave the cursor at the
  // selection's start or end. A line edit does so under the X11 key
  // bindings, but under the Windows ones, which Qt's offscreen platform
  // uses, it steps from the cursor instead. The word-removal keys take
  // just the selection, as Qt's text edits do; a line edit first moves the
  // cursor a word further, selecting, and takes what is then selected.
  void SelectionKeys_data() {
    AddEditColumns();
    const QString words = "12 345 67";
    // The cursor goes from 3 to 1, the start of the selection. A step from the cursor would end at
    // 2.
    QTest::newRow("Left collapses a selection to its start")
        << "12345" << 1 << 3 << Strokes{kLeft} << "12345" << 1 << "";
    // Anchor 3 and cursor 1, so the end of the selection is the anchor. The cursor has to go there
    // and not one step on from 1.
    QTest::newRow("Right collapses a selection to its end")
        << "12345" << 3 << 1 << Strokes{kRight} << "12345" << 3 << "";
    // The first Left only drops the selection; the second, with none left, is an ordinary step
    // from 1 to 0.
    QTest::newRow("Left after the collapse moves on")
        << "12345" << 1 << 3 << Strokes{kLeft, kLeft} << "12345" << 0 << "";
    // Offsets 1 to 4 hold "2 3". Removing just those joins "1" to "45 67".
    QTest::newRow("Ctrl+Delete takes the selection")
        << words << 1 << 4 << Strokes{Key(Qt::Key_Delete, Qt::ControlModifier)} << "145 67" << 1
        << "";
    QTest::newRow("Ctrl+Backspace takes the selection")
        << words << 1 << 4 << Strokes{Key(Qt::Key_Backspace, Qt::ControlModifier)} << "145 67" << 1
        << "";
  }
  // The line edit is left out altogether: under some key bindings its result would differ by
  // design.
  void SelectionKeys() { CheckEdits(LineEdit::kNothing); }

  // Left and Right move the cursor that way on the screen: through a text
  // read from right to left, Left steps towards its end, whatever the
  // field's direction. Numbers read from left to right everywhere.
  void ArrowsFollowTheScreen_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("expected_cursor");
    // Two letters, a blank and three letters. Its words begin at 0 and 3 and it ends at 6, which
    // is where the Ctrl rows land or start.
    const QString hebrew = QStringLiteral("\u05d0\u05d1 \u05d2\u05d3\u05d4");
    const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
    const auto control = Qt::KeyboardModifiers(Qt::ControlModifier);
    const auto shift = Qt::KeyboardModifiers(Qt::ShiftModifier);
    const auto ltr = Qt::LeftToRight;
    const auto rtl = Qt::RightToLeft;
    // Later text lies further left here, so Left raises the position from 1 to 2.
    QTest::newRow("right-to-left text and field: Left")
        << rtl << hebrew << 1 << Qt::Key_Left << none << 2;
    QTest::newRow("right-to-left text and field: Right")
        << rtl << hebrew << 1 << Qt::Key_Right << none << 0;
    QTest::newRow("right-to-left text and field: Shift+Left")
        << rtl << hebrew << 1 << Qt::Key_Left << shift << 2;
    // The next word lies to the left, so Ctrl+Left goes forward in the text, from 0 to 3.
    QTest::newRow("right-to-left text and field: Ctrl+Left")
        << rtl << hebrew << 0 << Qt::Key_Left << control << 3;
    QTest::newRow("right-to-left text and field: Ctrl+Right")
        << rtl << hebrew << 6 << Qt::Key_Right << control << 3;
    // Digits keep their left-to-right order in a right-to-left field, so Left lowers the position
    // as usual.
    QTest::newRow("number in a right-to-left field: Left")
        << rtl << "12.5" << 2 << Qt::Key_Left << none << 1;
    QTest::newRow("number in a right-to-left field: Right")
        << rtl << "12.5" << 2 << Qt::Key_Right << none << 3;
    QTest::newRow("number in a right-to-left field: Ctrl+Right")
        << rtl << "12 345" << 0 << Qt::Key_Right << control << 3;
    // The direction of the text decides, not that of the field: the expected positions are the
    // same as in the right-to-left field.
    QTest::newRow("right-to-left text in a left-to-right field: Left")
        << ltr << hebrew << 1 << Qt::Key_Left << none << 2;
    QTest::newRow("right-to-left text in a left-to-right field: Right")
        << ltr << hebrew << 1 << Qt::Key_Right << none << 0;
  }
  void ArrowsFollowTheScreen() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, expected_cursor);
    ui::Field field;
    field.setLayoutDirection(direction);
    field.resize(300, field.sizeHint().height());
    field.setText(text);
    field.setCursorPosition(cursor);
    // Taken before the key is pressed. The screen position is checked apart from the text
    // position, so the test does not rest on the two being related in any particular way.
    const int x_before = field.cursorRect().center().x();
    QTest::keyClick(&field, key, modifiers);
    const int x_after = field.cursorRect().center().x();
    QVERIFY2(key == Qt::Key_Left ? x_after < x_before : x_after > x_before,
             qPrintable(QString("cursor from x %1 to x %2").arg(x_before).arg(x_after)));
    QCOMPARE(field.cursorPosition(), expected_cursor);
    const bool marks = modifiers & Qt::ShiftModifier;
    // With Shift, the selection is the stretch between the old and new positions, whichever is
    // lower: from 1 to 2 that is mid(1, 1). Without Shift nothing may be selected.
    QCOMPARE(field.selectedText(),
             marks ? text.mid(std::min(cursor, expected_cursor), std::abs(expected_cursor - cursor))
                   : QString());

    // Only text positions are compared with the line edit, so it needs no size and is not shown.
    QLineEdit line_edit;
    line_edit.setLayoutDirection(direction);
    line_edit.setText(text);
    line_edit.setCursorPosition(cursor);
    QTest::keyClick(&line_edit, key, modifiers);
    QCOMPARE(field.cursorPosition(), line_edit.cursorPosition());
  }

  // A number stands on the screen in its own order in a right-to-left
  // field too, as in a line edit, whose direction follows its text.
  void NumbersReadLeftToRight_data() {
    QTest::addColumn<QString>("number");
    QTest::newRow("decimal") << "12.5";
    QTest::newRow("negative") << "-0.25";
    QTest::newRow("grouped") << "12 345";
    QTest::newRow("exponent") << "1e-5";
  }
  void NumbersReadLeftToRight() {
    QFETCH(QString, number);
    ui::Field field;
    field.setLayoutDirection(Qt::RightToLeft);
    field.resize(300, field.sizeHint().height());
    field.setText(number);
    QLineEdit line_edit;
    line_edit.setLayoutDirection(Qt::RightToLeft);
    line_edit.resize(field.size());
    line_edit.setText(number);
    // A line edit's cursor rectangle is not public, so the cursor is moved and the rectangle asked
    // for as an input method would. Each call therefore changes the line edit's cursor.
    const auto line_edit_x = [&line_edit](int position) {
      line_edit.setCursorPosition(position);
      return line_edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    // Starts at 1 because each character is compared with the one before it. Each has to begin
    // strictly further right.
    for (int i = 1; i < number.size(); ++i) {
      // Confirms that the line edit itself shows the number in this order, so that it can serve as
      // the yardstick.
      QVERIFY(line_edit_x(i) > line_edit_x(i - 1));
      QVERIFY2(field.characterRect(i).left() > field.characterRect(i - 1).left(),
               qPrintable(QString("'%1' drawn left of '%2'").arg(number[i]).arg(number[i - 1])));
    }
  }

  // Edited is for a change the user makes, once each; moves, selections,
  // copies and keys that change nothing raise none.
  void Edited_data() {
    QTest::addColumn<Strokes>("strokes");
    QTest::addColumn<int>("edits");
    // Looked up here and not at namespace scope, since the binding depends on the platform.
    const Stroke undo = Standard(QKeySequence::Undo);
    // Two characters are two changes, even though undo later takes such a run as one step.
    QTest::newRow("typing") << Strokes{Type("67")} << 2;
    QTest::newRow("Backspace") << Strokes{kBackspace} << 1;
    QTest::newRow("Delete at the end") << Strokes{kDelete} << 0;
    QTest::newRow("moving and selecting")
        << Strokes{kLeft, Key(Qt::Key_Home, Qt::ShiftModifier), Key(Qt::Key_C, Qt::ControlModifier)}
        << 0;
    QTest::newRow("cut of nothing") << Strokes{Key(Qt::Key_X, Qt::ControlModifier)} << 0;
    QTest::newRow("cut") << Strokes{kShiftLeft, Key(Qt::Key_X, Qt::ControlModifier)} << 1;
    // The clipboard holds "9" for all rows; the test puts it there.
    QTest::newRow("paste") << Strokes{Key(Qt::Key_V, Qt::ControlModifier)} << 1;
    // One signal for the typed character and one for taking it back: undo is the user's change
    // too.
    QTest::newRow("undo") << Strokes{Type("6"), undo} << 2;
    QTest::newRow("undo of nothing") << Strokes{undo} << 0;
  }
  void Edited() {
    QFETCH(Strokes, strokes);
    QFETCH(int, edits);
    QGuiApplication::clipboard()->setText("9");
    ui::Field field;
    field.setText("12345");
    // The spy is attached after the first setText and counts only from here on.
    QSignalSpy edited(&field, &ui::Field::Edited);
    SendAll(&field, strokes);
    QCOMPARE(edited.size(), edits);
    // Text set by the program is no edit of the user's, so the count must not move.
    field.setText("0");
    QCOMPARE(edited.size(), edits);
  }

  void Undo_data() {
    AddEditColumns();
    const Stroke undo = Standard(QKeySequence::Undo);
    const Stroke redo = Standard(QKeySequence::Redo);
    const Stroke paste = Key(Qt::Key_V, Qt::ControlModifier);
    // The three characters typed without a break are taken back together, which leaves "12".
    QTest::newRow("a typed run is one step")
        << "12" << 2 << 2 << Strokes{Type("345"), undo} << "12" << 2 << "";
    // The text goes from "12" to "1x2". Undo takes back only the "x", and the cursor returns to 1,
    // where it stood before that step.
    QTest::newRow("a cursor move splits steps")
        << "" << 0 << 0 << Strokes{Type("12"), kLeft, Type("x"), undo} << "12" << 1 << "";
    QTest::newRow("steps are undone one by one")
        << "" << 0 << 0 << Strokes{Type("12"), kLeft, Type("x"), undo, undo} << "" << 0 << "";
    // Pasting "34" gives "1234" and typing gives "12345". The "5" must not join the paste, so one
    // undo leaves "1234"; in the next row a second one takes out the paste alone.
    QTest::newRow("a paste is a step of its own")
        << "" << 0 << 0 << Strokes{Type("12"), paste, Type("5"), undo} << "1234" << 4 << "";
    QTest::newRow("undoing the paste")
        << "" << 0 << 0 << Strokes{Type("12"), paste, Type("5"), undo, undo} << "12" << 2 << "";
    QTest::newRow("redo after undo")
        << "" << 0 << 0 << Strokes{Type("12"), undo, redo} << "12" << 2 << "";
    // Once "3" has been typed, the undone "12" can no longer come back, so redo changes nothing.
    QTest::newRow("a new edit after undo drops redo")
        << "" << 0 << 0 << Strokes{Type("12"), undo, Type("3"), redo} << "3" << 1 << "";
    QTest::newRow("Backspaces in a run are one step")
        << "123" << 3 << 3 << Strokes{kBackspace, kBackspace, undo} << "123" << 3 << "";
    // Typing gives "12 345" and Ctrl+Backspace takes the "345". Undo brings that back with the
    // cursor at 6, and the typed "5" stays: the two did not merge.
    QTest::newRow("Ctrl+Backspace is a step of its own")
        << "12 34" << 5 << 5
        << Strokes{Type("5"), Key(Qt::Key_Backspace, Qt::ControlModifier), undo} << "12 345" << 6
        << "";
    QTest::newRow("nothing to undo") << "12" << 2 << 2 << Strokes{undo} << "12" << 2 << "";
    QTest::newRow("nothing to redo")
        << "12" << 2 << 2 << Strokes{Type("3"), redo} << "123" << 3 << "";
  }
  // Undo puts the cursor and selection back as they were before the step;
  // a line edit puts it where the undone edit was.
  void Undo() {
    // What the paste rows put in. It has to be set before the strokes are sent.
    QGuiApplication::clipboard()->setText("34");
    CheckEdits(LineEdit::kText);
  }

  void SetTextClearsTheHistory() {
    ui::Field field;
    // Gives the undo history something to return to; setText must drop it, or undo would bring
    // back the earlier text.
    QTest::keyClicks(&field, "12");
    field.setText("7");
    field.undo();
    QCOMPARE(field.text(), QStringLiteral("7"));
    QTest::keyClicks(&field, "8");
    // Puts a step on the redo side, so that the next setText is tested against redo as the first
    // was against undo.
    field.undo();
    field.setText("9");
    field.redo();
    QCOMPARE(field.text(), QStringLiteral("9"));
  }

  void Clipboard_data() {
    AddEditColumns();
    // Added after the shared columns, so each row ends with the clipboard before and the clipboard
    // expected after.
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected_clipboard");
    const Stroke copy = Key(Qt::Key_C, Qt::ControlModifier);
    const Stroke cut = Key(Qt::Key_X, Qt::ControlModifier);
    const Stroke paste = Key(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("Ctrl+C copies the selection")
        << "12345" << 1 << 4 << Strokes{copy} << "12345" << 4 << "234"
        << "old"
        << "234";
    // With nothing selected the clipboard must keep its "old" content and not be emptied.
    QTest::newRow("Ctrl+C without a selection")
        << "12345" << 2 << 2 << Strokes{copy} << "12345" << 2 << ""
        << "old"
        << "old";
    // Anchor 4 and cursor 1. "234" goes to the clipboard and the cursor stays at the lower end.
    QTest::newRow("Ctrl+X cuts the selection")
        << "12345" << 4 << 1 << Strokes{cut} << "15" << 1 << ""
        << "old"
        << "234";
    QTest::newRow("Ctrl+X without a selection")
        << "12345" << 2 << 2 << Strokes{cut} << "12345" << 2 << ""
        << "old"
        << "old";
    QTest::newRow("Ctrl+V pastes at the cursor")
        << "12345" << 2 << 2 << Strokes{paste} << "12ab345" << 4 << ""
        << "ab"
        << "ab";
    QTest::newRow("Ctrl+V replaces the selection")
        << "12345" << 1 << 4 << Strokes{paste} << "1ab5" << 3 << ""
        << "ab"
        << "ab";
    // Pasting nothing must neither change the text nor move the cursor.
    QTest::newRow("Ctrl+V of an empty clipboard")
        << "12345" << 2 << 2 << Strokes{paste} << "12345" << 2 << ""
        << ""
        << "";
    // Cutting "12" leaves "345"; End goes to 3 and the paste gives "34512" with the cursor at 5.
    QTest::newRow("cut, then paste elsewhere")
        << "12345" << 0 << 2 << Strokes{cut, Key(Qt::Key_End), paste} << "34512" << 5 << ""
        << "old"
        << "12";
  }
  void Clipboard() {
    QFETCH(QString, clipboard);
    QFETCH(QString, expected_clipboard);
    // Replaces whatever the system clipboard holds; cleanup empties it after the row.
    QGuiApplication::clipboard()->setText(clipboard);
    CheckEdits();
    QCOMPARE(QGuiApplication::clipboard()->text(), expected_clipboard);
  }

  // Line breaks and control characters are drawn as blanks but kept: the
  // field hands on exactly what was pasted, as a line edit does.
  void PasteKeepsLineBreaks_data() {
    QTest::addColumn<QString>("pasted");
    QTest::newRow("line feed") << "3\n4";
    // The pair stays two characters and is not folded into a single line feed, so the cursor
    // advances by two for each.
    QTest::newRow("carriage return and line feed") << "3\r\n4\r\n";
    QTest::newRow("line and paragraph separators") << QStringLiteral("3\u20284\u20295");
    QTest::newRow("tab and control characters") << QStringLiteral("\t3\x01\x1b");
  }
  void PasteKeepsLineBreaks() {
    QFETCH(QString, pasted);
    ui::Field field;
    field.setText("12");
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field.text(), "12" + pasted);
    // The cursor has to move past all that was pasted, with "12" as the 2 in front.
    QCOMPARE(field.cursorPosition(), 2 + static_cast<int>(pasted.size()));
    QLineEdit line_edit;
    line_edit.setText("12");
    QTest::keyClick(&line_edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field.text(), line_edit.text());
    // The clipboard still holds only the pasted text here. Finding "12" in front of it afterwards
    // proves that the copy took place, and the rest that nothing was altered on the way out.
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), "12" + pasted);
  }

  // Coming in by the keyboard selects the whole text, ready to be typed
  // over; a click places the cursor instead.
  void FocusIn_data() {
    // Selects the gesture in the switch: 0 Tab, 1 Shift+Tab, 2 a click, 3 a focus change from
    // code.
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("selects_all");
    QTest::newRow("Tab") << 0 << true;
    QTest::newRow("Shift+Tab") << 1 << true;
    QTest::newRow("mouse press") << 2 << false;
    QTest::newRow("other reason") << 3 << false;
  }
  void FocusIn() {
    QFETCH(int, how);
    QFETCH(bool, selects_all);
    FocusWindow window;
    QVERIFY(window.Show());
    // A starting place that differs from both other outcomes: selecting all ends at 4 and the
    // click at 0, while staying at 1 shows that the focus change did not touch the cursor.
    window.field->setCursorPosition(1);
    switch (how) {
      case 0:
        // The focus must be on the neighbour first, so that the Tab key arrives there and carries
        // the focus to the field.
        window.before->setFocus();
        QTest::keyClick(window.before, Qt::Key_Tab);
        break;
      case 1:
        window.after->setFocus();
        QTest::keyClick(window.after, Qt::Key_Tab, Qt::ShiftModifier);
        break;
      case 2:
        window.before->setFocus();
        // One pixel from the left edge, in front of the first character, so the click puts the
        // cursor at 0.
        QTest::mouseClick(window.field, Qt::LeftButton, Qt::NoModifier,
                          {1, window.field->height() / 2});
        break;
      default:
        window.field->setFocus(Qt::OtherFocusReason);
        break;
    }
    QCOMPARE(QApplication::focusWidget(), window.field);
    QCOMPARE(window.field->selectedText(), selects_all ? QStringLiteral("0.25") : QString());
    // Selecting all puts the cursor at the end of "0.25", the click at the start, and the last
    // case leaves it at 1.
    QCOMPARE(window.field->cursorPosition(), selects_all ? 4 : how == 2 ? 0 : 1);
  }

  // Exit is for leaving to another control of the window, not for the
  // window losing the focus or a menu opening; the selection is kept only
  // then, to be there on return.
  void FocusOut_data() {
    // Passed straight to setFocus, since some of these reasons are hard to bring about by a real
    // gesture.
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<bool>("exits");
    QTest::addColumn<bool>("keeps_selection");
    QTest::newRow("Tab") << Qt::TabFocusReason << true << false;
    QTest::newRow("Backtab") << Qt::BacktabFocusReason << true << false;
    QTest::newRow("mouse") << Qt::MouseFocusReason << true << false;
    // The selection is kept for this reason and the next. Shortcut and other, by contrast, drop it
    // and still raise no Exit.
    QTest::newRow("active window") << Qt::ActiveWindowFocusReason << false << true;
    QTest::newRow("popup") << Qt::PopupFocusReason << false << true;
    QTest::newRow("shortcut") << Qt::ShortcutFocusReason << false << false;
    QTest::newRow("other") << Qt::OtherFocusReason << false << false;
  }
  void FocusOut() {
    QFETCH(Qt::FocusReason, reason);
    QFETCH(bool, exits);
    QFETCH(bool, keeps_selection);
    FocusWindow window;
    QVERIFY(window.Show());
    window.field->setFocus();
    // Set after the field has the focus, so that its coming in cannot change it. It covers ".2" of
    // "0.25" and leaves the cursor at 3.
    window.field->setSelection(1, 2);
    // Attached after the setup, so only the focus change that follows is counted.
    QSignalSpy exit(window.field, &ui::Field::Exit);
    window.after->setFocus(reason);
    QCOMPARE(QApplication::focusWidget(), window.after);
    QCOMPARE(exit.size(), exits ? 1 : 0);
    QCOMPARE(window.field->selectedText(), keeps_selection ? QStringLiteral(".2") : QString());
    // Dropping the selection must not move the cursor; it stays at 3 in all rows.
    QCOMPARE(window.field->cursorPosition(), 3);
  }

  // The same by the real gestures: one Exit each.
  void ExitByGesture_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Tab") << 0;
    QTest::newRow("Shift+Tab") << 1;
    QTest::newRow("click on another control") << 2;
  }
  void ExitByGesture() {
    QFETCH(int, how);
    FocusWindow window;
    QVERIFY(window.Show());
    // The field must have the focus before the gesture, or there would be nothing to leave.
    window.field->setFocus();
    QSignalSpy exit(window.field, &ui::Field::Exit);
    switch (how) {
      case 0:
        QTest::keyClick(window.field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.after);
        break;
      case 1:
        QTest::keyClick(window.field, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), window.before);
        break;
      default:
        QTest::mouseClick(window.after, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), window.after);
        break;
    }
    QCOMPARE(exit.size(), 1);
    // Typing and clicking inside the field raise none.
    QSignalSpy again(window.field, &ui::Field::Exit);
    // The first gesture took the focus away, so it is given back before typing. The new spy starts
    // at zero and does not see the Exit counted above.
    window.field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(window.field, "12");
    QTest::mouseClick(window.field, Qt::LeftButton);
    QCOMPARE(again.size(), 0);
  }

  // A click lands on the boundary nearest to it, the one cursorPositionAt
  // names for that point.
  void ClickPlacesTheCursor() {
    MouseField mouse("12.5 34");
    QVERIFY(mouse.Show());
    const int size = static_cast<int>(mouse.field.text().size());
    // Runs up to and including the size: a text has one more boundary than it has characters.
    for (int position = 0; position <= size; ++position) {
      // The click goes one pixel into the character. In one narrower than three pixels, that point
      // might be as near to the far boundary, and the expected position would not be certain.
      if (position < size) QVERIFY(mouse.field.characterRect(position).width() >= 3);
      const QPoint at = mouse.At(position);
      QTest::mouseClick(&mouse.field, Qt::LeftButton, Qt::NoModifier, at);
      QCOMPARE(mouse.field.cursorPosition(), position);
      // The lookup by point must agree with what the click did.
      QCOMPARE(mouse.field.cursorPositionAt(at), position);
      QVERIFY(!mouse.field.hasSelectedText());
    }
    // A click in the margins has to give the nearest end. The second one, at the right edge, falls
    // in the blank room that MouseField leaves after the text.
    QTest::mouseClick(&mouse.field, Qt::LeftButton, Qt::NoModifier, {0, mouse.Middle()});
    QCOMPARE(mouse.field.cursorPosition(), 0);
    QTest::mouseClick(&mouse.field, Qt::LeftButton, Qt::NoModifier,
                      {mouse.field.width() - 1, mouse.Middle()});
    QCOMPARE(mouse.field.cursorPosition(), size);
  }

  void ShiftClickExtends() {
    MouseField mouse("1234567");
    QVERIFY(mouse.Show());
    // A plain click sets the anchor at 2. The Shift click at 5 extends from there over offsets 2
    // to 5, which are "345".
    QTest::mouseClick(&mouse.field, Qt::LeftButton, Qt::NoModifier, mouse.At(2));
    QTest::mouseClick(&mouse.field, Qt::LeftButton, Qt::ShiftModifier, mouse.At(5));
    QCOMPARE(mouse.field.selectedText(), QStringLiteral("345"));
    QCOMPARE(mouse.field.cursorPosition(), 5);
    // Past the anchor the other way: the anchor stays.
    QTest::mouseClick(&mouse.field, Qt::LeftButton, Qt::ShiftModifier, mouse.At(1));
    // With the anchor still at 2 and the cursor at 1, only the "2" at offset 1 is selected;
    // nothing is left of the earlier stretch to the right.
    QCOMPARE(mouse.field.selectedText(), QStringLiteral("2"));
    QCOMPARE(mouse.field.cursorPosition(), 1);
  }

  void DragSelects_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("rightwards") << 1 << 5;
    QTest::newRow("leftwards") << 6 << 2;
    QTest::newRow("to the end") << 3 << 7;
  }
  void DragSelects() {
    QFETCH(int, from);
    QFETCH(int, to);
    MouseField mouse("1234567");
    QVERIFY(mouse.Show());
    SendMouse(&mouse.field, QEvent::MouseButtonPress, mouse.At(from), Qt::LeftButton);
    // An intermediate stop, so the selection has to follow the pointer and not only its last
    // position. For 1 to 5 it is at 3.
    SendMouse(&mouse.field, QEvent::MouseMove, mouse.At((from + to) / 2), Qt::LeftButton);
    SendMouse(&mouse.field, QEvent::MouseMove, mouse.At(to), Qt::LeftButton);
    // The left button is up by the time of its release, so none is passed as held.
    SendMouse(&mouse.field, QEvent::MouseButtonRelease, mouse.At(to), Qt::NoButton);
    QCOMPARE(mouse.field.cursorPosition(), to);
    // The cursor ends at the drag's last point, and the selection runs from the lower position.
    // From 6 to 2 it is mid(2, 4), "3456".
    QCOMPARE(mouse.field.selectedText(),
             mouse.field.text().mid(std::min(from, to), std::abs(to - from)));
    // A move with no button down selects nothing more.
    SendMouse(&mouse.field, QEvent::MouseMove, mouse.At(0), Qt::NoButton);
    QCOMPARE(mouse.field.cursorPosition(), to);
  }

  // A double click takes the word without the blanks after it; a third
  // click takes the whole text.
  void DoubleAndTripleClick_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("word");
    QTest::newRow("first word") << "12 345  67" << 0 << "12";
    QTest::newRow("middle word") << "12 345  67" << 4 << "345";
    // Offset 5 is the last digit of "345". The double click must still take that word and not the
    // blanks that follow it.
    QTest::newRow("last letter of a word") << "12 345  67" << 5 << "345";
    QTest::newRow("last word") << "12 345  67" << 9 << "67";
    // The "2" is at offset 4, after the point, so the word is "25" and not "0.25".
    QTest::newRow("a decimal point parts words") << "x 0.25 y" << 4 << "25";
  }
  void DoubleAndTripleClick() {
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, word);
    MouseField mouse(text);
    QVERIFY(mouse.Show());
    const QPoint at = mouse.At(position);
    QTest::mouseDClick(&mouse.field, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(mouse.field.selectedText(), word);
    // The cursor goes to the end of the word, so extending the selection goes on from there.
    QCOMPARE(mouse.field.cursorPosition(), mouse.field.selectionStart() + word.size());
    // A single click straight after the double click at the same place is the third one.
    QTest::mouseClick(&mouse.field, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(mouse.field.selectedText(), text);
  }

  // Keys the field has no use for go on to the window (default button,
  // Escape, menu mnemonics, shortcuts); editing keys stop at the field.
  void KeysLeftToTheWindow_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("key_text");
    QTest::addColumn<bool>("reaches_window");
    QTest::addColumn<QString>("expected_text");
    const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("Return") << Qt::Key_Return << none << "\r" << true << "12";
    // The Keypad modifier is part of the key and has to arrive at the window with it.
    QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << "\r" << true << "12";
    QTest::newRow("Escape") << Qt::Key_Escape << none << "\x1b" << true << "12";
    QTest::newRow("Up") << Qt::Key_Up << none << "" << true << "12";
    QTest::newRow("Down") << Qt::Key_Down << none << "" << true << "12";
    // The event carries the text "e", so a field that looked at the text alone would type it.
    QTest::newRow("Alt+E") << Qt::Key_E << Qt::KeyboardModifiers(Qt::AltModifier) << "e" << true
                           << "12";
    QTest::newRow("Alt+Shift+X") << Qt::Key_X
                                 << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier)
                                 << "X" << true << "12";
    // The text of a Ctrl combination is a control character, which must not be typed either.
    QTest::newRow("Ctrl+Q") << Qt::Key_Q << Qt::KeyboardModifiers(Qt::ControlModifier) << "\x11"
                            << true << "12";
    QTest::newRow("F1") << Qt::Key_F1 << none << "" << true << "12";
    QTest::newRow("typed digit") << Qt::Key_3 << none << "3" << false << "132";
    // The text stays the same, but the cursor moves, so the key is the field's and the window must
    // not see it.
    QTest::newRow("Left") << Qt::Key_Left << none << "" << false << "12";
    QTest::newRow("Backspace") << Qt::Key_Backspace << none << "\b" << false << "2";
    QTest::newRow("Ctrl+A") << Qt::Key_A << Qt::KeyboardModifiers(Qt::ControlModifier) << "\x01"
                            << false << "12";
  }
  void KeysLeftToTheWindow() {
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, key_text);
    QFETCH(bool, reaches_window);
    QFETCH(QString, expected_text);
    // Serves as the parent, to which Qt passes the key events that the field ignores.
    KeyRecorder window;
    auto* field = new ui::Field(&window);
    field->setText("12");
    field->setCursorPosition(1);
    // A press without its release, so that one key gives one event.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, key_text);
    // Sent through the application, because it is the application that passes an ignored key event
    // on to the parent.
    QApplication::sendEvent(field, &press);
    QCOMPARE(window.keys.size(), reaches_window ? 1 : 0);
    // Compares the modifiers along with the key: a window's shortcuts depend on both.
    if (reaches_window) QCOMPARE(window.keys.front(), QKeyCombination(modifiers, key));
    // Typed at cursor 1, the "3" gives "132" and Backspace leaves "2"; a key left to the window
    // must not change "12".
    QCOMPARE(field->text(), expected_text);
  }

  // The keypad's decimal key types the decimal mark in force, whatever it
  // is labelled; the main keyboard's period and comma type themselves.
  void KeypadDecimal_data() {
    QTest::addColumn<char>("mark");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("typed");
    const auto keypad = Qt::KeyboardModifiers(Qt::KeypadModifier);
    const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("period key, mark .") << '.' << Qt::Key_Period << keypad << ".";
    // The key sends a comma, but the mark in force is a period, so a period is typed.
    QTest::newRow("comma key, mark .") << '.' << Qt::Key_Comma << keypad << ".";
    QTest::newRow("period key, mark ,") << ',' << Qt::Key_Period << keypad << ",";
    QTest::newRow("comma key, mark ,") << ',' << Qt::Key_Comma << keypad << ",";
    // Without the Keypad modifier the mark plays no part, and the period stays a period.
    QTest::newRow("main period, mark ,") << ',' << Qt::Key_Period << none << ".";
    QTest::newRow("main comma, mark .") << '.' << Qt::Key_Comma << none << ",";
  }
  void KeypadDecimal() {
    QFETCH(char, mark);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, typed);
    SetDecimalMark(mark);
    // Makes sure that the new mark took effect, since a failure below would otherwise be blamed on
    // the field.
    QCOMPARE(core::DecimalMark(), mark);
    ui::Field field;
    field.setText("125");
    field.setCursorPosition(1);
    // The event carries the key's own label, so a row whose mark differs shows that the field
    // replaces this text and does not just insert it.
    const QString key_text = key == Qt::Key_Period ? "." : ",";
    QTest::sendKeyEvent(QTest::Click, &field, key, key_text, modifiers);
    QCOMPARE(field.text(), "1" + typed + "25");
    QCOMPARE(field.cursorPosition(), 2);
  }

  // What an input method commits goes in, over the range it names; what it
  // is still composing is shown but is no part of the text.
  void InputMethodCommit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("commit");
    // Counted from the cursor and negative for text before it. Together with the length it names
    // the range that the commit replaces.
    QTest::addColumn<int>("replace_from");
    QTest::addColumn<int>("replace_length");
    QTest::addColumn<QString>("expected_text");
    QTest::addColumn<int>("expected_cursor");
    QTest::newRow("commit at the cursor") << "125" << 1 << "0" << 0 << 0 << "1025" << 2;
    QTest::newRow("commit of a surrogate pair")
        << "12" << 2 << QStringLiteral("😀") << 0 << 0 << QStringLiteral("12😀") << 4;
    // From the cursor at 4, -2 and length 2 cover offsets 2 to 4, "ab". The "x" takes their place,
    // and the cursor follows it to 3.
    QTest::newRow("replacing before the cursor") << "12ab" << 4 << "x" << -2 << 2 << "12x" << 3;
    // The range lies on both sides of the cursor: from 3, -1 and length 2 again cover 2 to 4.
    QTest::newRow("replacing around the cursor") << "12ab34" << 3 << "x" << -1 << 2 << "12x34" << 3;
    QTest::newRow("replacing after the cursor") << "12ab" << 2 << "x" << 0 << 2 << "12x" << 3;
    // An empty commit with a range is a plain removal, and it counts as an edit like the others.
    QTest::newRow("removing only") << "12ab" << 4 << "" << -2 << 2 << "12" << 2;
  }
  void InputMethodCommit() {
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, commit);
    QFETCH(int, replace_from);
    QFETCH(int, replace_length);
    QFETCH(QString, expected_text);
    QFETCH(int, expected_cursor);
    QInputMethodEvent event;
    event.setCommitString(commit, replace_from, replace_length);

    ui::Field field;
    field.setText(text);
    field.setCursorPosition(cursor);
    QSignalSpy edited(&field, &ui::Field::Edited);
    QApplication::sendEvent(&field, &event);
    QCOMPARE(field.text(), expected_text);
    QCOMPARE(field.cursorPosition(), expected_cursor);
    // Removing the range and putting in the commit is one change to the user, so it is one signal.
    QCOMPARE(edited.size(), 1);

    QLineEdit line_edit;
    line_edit.setText(text);
    line_edit.setCursorPosition(cursor);
    // The same event is sent a second time, so both edits get identical input.
    QApplication::sendEvent(&line_edit, &event);
    QCOMPARE(field.text(), line_edit.text());
    QCOMPARE(field.cursorPosition(), line_edit.cursorPosition());
  }

  void InputMethodPreedit() {
    ui::Field field;
    field.resize(200, field.sizeHint().height());
    field.setText("12");
    field.setCursorPosition(1);
    // The picture without any composition. The field must look different while composing and
    // exactly like this again afterwards.
    const QImage before = field.grab().toImage();
    // Text still being composed, with no commit string. Neither the text nor the cursor may
    // change, only the drawing.
    QInputMethodEvent composing("ab", {});
    QApplication::sendEvent(&field, &composing);
    QCOMPARE(field.text(), QStringLiteral("12"));
    QCOMPARE(field.cursorPosition(), 1);
    QVERIFY(field.grab().toImage() != before);
    // Given up: nothing is left of it, on the screen either.
    QInputMethodEvent cancelled;
    QApplication::sendEvent(&field, &cancelled);
    QCOMPARE(field.text(), QStringLiteral("12"));
    QCOMPARE(field.grab().toImage(), before);
    // Composes anew, so that the commit ends a composition in progress. The "ab" must vanish and
    // only the "x" remain, giving "1x2".
    QApplication::sendEvent(&field, &composing);
    QInputMethodEvent committed;
    committed.setCommitString("x");
    QApplication::sendEvent(&field, &committed);
    QCOMPARE(field.text(), QStringLiteral("1x2"));
    QCOMPARE(field.cursorPosition(), 2);
  }

  // A megabyte in the field is one text: kept whole, changed by exactly the
  // character typed or erased, copied whole.
  void HugeTextEdits_data() { AddHugeTextRows(); }
  void HugeTextEdits() {
    QFETCH(QString, text);
    const int size = static_cast<int>(text.size());
    ui::Field field;
    field.setText(text);
    QCOMPARE(field.text(), text);
    QCOMPARE(field.cursorPosition(), size);

    // Going to both ends first checks the plain moves before any edit depends on them.
    QTest::keyClick(&field, Qt::Key_Home);
    QCOMPARE(field.cursorPosition(), 0);
    QTest::keyClick(&field, Qt::Key_End);
    QCOMPARE(field.cursorPosition(), size);
    QTest::keyClick(&field, Qt::Key_7);
    QCOMPARE(field.text(), text + "7");
    // Brings back the original text exactly, so the next step starts from a known state.
    QTest::keyClick(&field, Qt::Key_Backspace);
    QCOMPARE(field.text(), text);
    // This one takes a character of the text itself, and the result must be shorter by one unit.
    QTest::keyClick(&field, Qt::Key_Backspace);
    QCOMPARE(field.text(), text.first(size - 1));
    QCOMPARE(field.cursorPosition(), size - 1);

    // Puts the erased character back before the same edits are tried at the start.
    field.setText(text);
    QTest::keyClick(&field, Qt::Key_Home);
    QTest::keyClick(&field, Qt::Key_7);
    QCOMPARE(field.text(), "7" + text);
    QCOMPARE(field.cursorPosition(), 1);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QCOMPARE(field.text(), text);

    constexpr int kMiddle = 500'000;
    field.setCursorPosition(kMiddle);
    QTest::keyClick(&field, Qt::Key_7);
    // The text on either side of the typed character is compared in full, so a loss or a copy
    // anywhere in the megabyte shows.
    QCOMPARE(field.text(), text.first(kMiddle) + "7" + text.sliced(kMiddle));
    QCOMPARE(field.cursorPosition(), kMiddle + 1);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QCOMPARE(field.text(), text);

    // Selects from 0 with the cursor at the end, and the copy must hand over the whole megabyte,
    // not only what is laid out.
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(field.selectionStart(), 0);
    QCOMPARE(field.cursorPosition(), size);
    QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
  }

  // Only a stretch around the cursor is laid out; at either end the field
  // must look exactly as one holding no more than what it shows.
  void HugeTextDrawsLikeItsEnds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("at_end");
    const QString digits = ui_test::Repeated("1234567890", kMillion);
    const QString mixed = ui_test::Repeated(QStringLiteral("שָׁלוֹם عالم e\u0301 "), kMillion);
    QTest::newRow("digits, cursor at the end") << digits << true;
    QTest::newRow("digits, cursor at the start") << digits << false;
    QTest::newRow("right-to-left and combining, cursor at the end") << mixed << true;
    QTest::newRow("right-to-left and combining, cursor at the start") << mixed << false;
  }
  void HugeTextDrawsLikeItsEnds() {
    QFETCH(QString, text);
    QFETCH(bool, at_end);
    // Has to be more characters than the field can show at this size. With fewer, the short text
    // would end inside the field and the two pictures would differ.
    constexpr int kShown = 200;
    // All the pictures use this one size; images of different sizes would not be equal whatever
    // they showed.
    const QSize size = ui::Field().sizeHint();
    const int cursor = at_end ? static_cast<int>(text.size()) : 0;
    const QImage huge = Shot(text, cursor, size);
    const QString end = at_end ? text.last(kShown) : text.first(kShown);
    // The short text has its cursor at the same end as the long one, so both are scrolled alike.
    const QImage expected = Shot(end, at_end ? kShown : 0, size);
    QCOMPARE(huge, expected);
    // The comparison sees a character more or less, or none at all.
    const QString shorter = at_end ? text.chopped(1).last(kShown) : text.sliced(1).first(kShown);
    // The same number of characters shifted by one. If this picture matched too, the comparison
    // above would prove nothing.
    QVERIFY(huge != Shot(shorter, at_end ? kShown : 0, size));
    // Rules out that both pictures matched because no text was drawn.
    QVERIFY(huge != Shot("", 0, size));
  }

  void HugeTextCursorInTheMiddle() {
    const QString text = ui_test::Repeated("1234567890", kMillion);
    ui::Field field;
    // The normal width, so only a few of the characters can be in view at once.
    field.resize(field.sizeHint());
    field.setText(text);
    // Drawn with the cursor at the end first, so that the move is a jump.
    field.grab();
    field.setCursorPosition(500'000);
    // After the jump the field must have scrolled so that the whole cursor is inside it.
    QVERIFY2(field.rect().contains(field.cursorRect()),
             qPrintable(QString("cursor at x %1 in a field %2 wide")
                            .arg(field.cursorRect().x())
                            .arg(field.width())));
    // A round trip from position to point and back. It fails if the stretch laid out is taken for
    // the start of the text, since the answer would then be an offset within that stretch.
    QCOMPARE(field.cursorPositionAt(field.cursorRect().center()), 500'000);
    // The character just before the cursor. It must be laid out as well, end at the cursor with a
    // pixel to spare for rounding, and be in view; otherwise the cursor would stand at the edge
    // with no text before it.
    const QRect before = field.characterRect(499'999);
    QVERIFY(!before.isEmpty());
    QVERIFY(before.right() <= field.cursorRect().center().x() + 1);
    QVERIFY(field.rect().intersects(before));
  }
};

// Supplies main with the shell's application and the decimal mark set to a period, the same mark
// that cleanup restores.
TITRATION_UI_TEST_MAIN(FieldTest)
#include "field_test.moc"
