// Every field and the element box hold at most 32,767 characters. A text
// up to the bound is kept and handed on whole; a keystroke, paste, drop or
// input-method commit past it is refused whole, with a message captioned
// with the title. Headings grow and scroll with the longest texts, and
// markup is never rendered.
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

#include "shell/pasted_texts.h"
#include "shell/shell_test_support.h"
#include "ui/window/bounded_line_edit.h"
#include "ui/window/element_box.h"
#include "ui/window/number_field.h"
#include "window/main_window_fixture.h"

namespace {

constexpr qsizetype kBound = ui::BoundedLineEdit::kMaxCharacters;

QString ConversionMessage(const QString& text) {
  return "'" + text + "' is not a valid floating point value.";
}

using Window = ui_test::MainWindow;

// Whether some pixel of `area` in `image` has the heading's yellow.
bool HasYellow(const QImage& image, const QRect& area) {
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.red() > 180 && pixel.green() > 180 && pixel.blue() < 120) return true;
    }
  }
  return false;
}

// The ways a text can arrive in a line edit, each as a user makes it.
enum class Arrival { kCtrlV, kShiftInsert, kContextMenu, kMiddleButton, kDrop, kInputMethod };

void Deliver(QLineEdit* edit, Arrival arrival, const QString& text) {
  switch (arrival) {
    case Arrival::kCtrlV:
      QGuiApplication::clipboard()->setText(text);
      QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
      break;
    case Arrival::kShiftInsert:
      QGuiApplication::clipboard()->setText(text);
      QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
      break;
    case Arrival::kContextMenu: {
      QGuiApplication::clipboard()->setText(text);
      // Picks the menu's Paste as a user would: by its accelerator.
      QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        QTest::keyClick(menu, Qt::Key_P);
      });
      QContextMenuEvent event(QContextMenuEvent::Mouse, edit->rect().center(),
                              edit->mapToGlobal(edit->rect().center()));
      QCoreApplication::sendEvent(edit, &event);
      break;
    }
    case Arrival::kMiddleButton:
      QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
      QTest::mouseClick(edit, Qt::MiddleButton);
      break;
    case Arrival::kDrop: {
      QMimeData data;
      data.setText(text);
      const QPointF at = edit->rect().center();
      QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
      QCoreApplication::sendEvent(edit, &enter);
      QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
      QCoreApplication::sendEvent(edit, &move);
      QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
      QCoreApplication::sendEvent(edit, &drop);
      break;
    }
    case Arrival::kInputMethod: {
      QInputMethodEvent event;
      event.setCommitString(text);
      QCoreApplication::sendEvent(edit, &event);
      break;
    }
  }
}

// The middle button pastes the X11 selection, which only X11 has.
bool Available(Arrival arrival) {
  return arrival != Arrival::kMiddleButton || QGuiApplication::clipboard()->supportsSelection();
}

void AddArrivalRows(const char* prefix) {
  const std::pair<const char*, Arrival> arrivals[] = {
      {"Ctrl+V", Arrival::kCtrlV},
      {"Shift+Insert", Arrival::kShiftInsert},
      {"context menu Paste", Arrival::kContextMenu},
      {"middle button (X11 selection)", Arrival::kMiddleButton},
      {"drop", Arrival::kDrop},
      {"input-method commit", Arrival::kInputMethod}};
  for (const auto& [name, arrival] : arrivals) {
    QTest::newRow(qPrintable(QString("%1, %2").arg(prefix, name))) << int(arrival);
  }
}

}  // namespace

class BoundedTextTest : public QObject {
  Q_OBJECT

 private slots:
  // Up to the bound a text arrives whole, however it comes.
  void TextUpToTheBoundArrivesWhole_data() {
    QTest::addColumn<int>("arrival");
    AddArrivalRows("into an empty field");
  }
  void TextUpToTheBoundArrivesWhole() {
    QFETCH(int, arrival);
    if (!Available(Arrival(arrival))) QSKIP("no X11 selection on this platform");
    ui_test::ErrorBoxRecorder recorder;
    Window window;
    QVERIFY(window.Show());
    ui::NumberField* field = window.Edit(2);
    field->setFocus();
    field->clear();
    const QString text = ui_test::Repeated("1234567890", kBound).left(kBound);
    Deliver(field, Arrival(arrival), text);
    QCOMPARE(field->text().size(), kBound);
    QCOMPARE(field->text(), text);
    QVERIFY(recorder.Boxes().isEmpty());
  }

  // One character past the bound, the field keeps its text and the user is
  // told why, once, in a box captioned with the title.
  void TextPastTheBoundIsRefusedWhole_data() {
    QTest::addColumn<int>("arrival");
    AddArrivalRows("one past the bound");
  }
  void TextPastTheBoundIsRefusedWhole() {
    QFETCH(int, arrival);
    if (!Available(Arrival(arrival))) QSKIP("no X11 selection on this platform");
    ui_test::ErrorBoxRecorder recorder;
    Window window;
    QVERIFY(window.Show());
    ui::NumberField* field = window.Edit(2);
    field->setFocus();
    field->setText("12");
    field->setCursorPosition(2);
    Deliver(field, Arrival(arrival), QString(kBound - 1, u'7'));
    QCOMPARE(field->text(), QStringLiteral("12"));
    QTRY_COMPARE(recorder.Boxes().size(), 1);
    QCOMPARE(recorder.Boxes().front().caption, ui::Application::Instance()->Title());
    QCOMPARE(recorder.Boxes().front().text,
             QStringLiteral("The text is too long: a field holds at most 32767 characters."));
    // The refused text left no undo step behind.
    QCOMPARE(field->isUndoAvailable(), false);
  }

  // A paste that replaces a selection counts what it replaces.
  void PasteOverASelectionCountsWhatItReplaces() {
    ui_test::ErrorBoxRecorder recorder;
    Window window;
    QVERIFY(window.Show());
    ui::NumberField* field = window.Edit(1);
    field->setFocus();
    field->setText(QString(kBound, u'1'));
    field->setSelection(0, 10);
    Deliver(field, Arrival::kCtrlV, QString(10, u'2'));
    QCOMPARE(field->text(), QString(10, u'2') + QString(kBound - 10, u'1'));
    QVERIFY(recorder.Boxes().isEmpty());
  }

  // Typing at the bound is refused the same way.
  void TypingAtTheBoundIsRefused() {
    ui_test::ErrorBoxRecorder recorder;
    Window window;
    QVERIFY(window.Show());
    ui::NumberField* field = window.Edit(3);
    field->setFocus();
    field->setText(QString(kBound, u'5'));
    field->end(false);
    QTest::keyClick(field, Qt::Key_5);
    QTest::keyClick(field, Qt::Key_Period, Qt::KeypadModifier);
    QCOMPARE(field->text().size(), kBound);
    QCOMPARE(recorder.Boxes().size(), 2);
    // Replacing a selected character stays within the bound.
    field->setSelection(0, 1);
    QTest::keyClick(field, Qt::Key_7);
    QCOMPARE(field->text(), u'7' + QString(kBound - 1, u'5'));
    QCOMPARE(recorder.Boxes().size(), 2);
  }

  // The element box's line edit is bounded too.
  void ElementBoxRefusesPastTheBound() {
    ui_test::ErrorBoxRecorder recorder;
    Window window;
    QVERIFY(window.Show());
    ui::ElementBox* box = window.Box();
    box->setFocus();
    QSignalSpy change(box, &ui::ElementBox::Change);
    QGuiApplication::clipboard()->setText(QString(kBound + 1, u'x'));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->Text(), QString());
    QCOMPARE(change.count(), 0);
    QCOMPARE(recorder.Boxes().size(), 1);
    QGuiApplication::clipboard()->setText(QString(kBound, u'x'));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->Text().size(), kBound);
    QCOMPARE(change.count(), 1);
  }

  void HeadingGrowsAndScrolls_data() { ui_test::AddPastedTextRows(kBound); }
  void HeadingGrowsAndScrolls() {
    QFETCH(QString, text);
    QFETCH(bool, ink);
    ui_test::ErrorBoxRecorder recorder;
    Window window;
    QVERIFY(window.Show());
    window.Box()->setEditText(text.left(kBound));
    window.Edit(3)->setText("abc");
    window.Press();
    // The heading is set before the fields are read.
    QCOMPARE(recorder.Boxes().size(), 1);
    auto* label = window.Get<QLabel>("Label5");
    const QString heading = "Your sample has " + text.left(kBound);
    QCOMPARE(label->text(), heading);
    // As wide as the text it draws (breaks and tabs as blanks, markers
    // gone), give or take its last glyph's overhang; one line high.
    QString drawn = heading;
    for (QChar& c : drawn) {
      if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';
    }
    drawn.remove(u'&');
    const qreal advance = QFontMetricsF(label->font()).horizontalAdvance(drawn);
    QVERIFY2(qAbs(label->width() - advance) <= label->font().pixelSize(),
             qPrintable(QString("width %1, text %2").arg(label->width()).arg(advance)));
    QVERIFY(label->height() < 2 * label->fontMetrics().height());
    QCOMPARE(label->pos(), QPoint(40, 64));
    // The window keeps its size and scrolls to the heading's end.
    QCOMPARE(window.form.frameGeometry().size(), QSize(288, 255));
    auto* area = window.Get<QScrollArea>("ClientArea");
    QScrollBar* bar = area->horizontalScrollBar();
    QVERIFY(QTest::qWaitFor([bar] { return bar->isVisible(); }));
    QVERIFY(bar->maximum() + area->viewport()->width() > label->geometry().right());
    bar->setValue(bar->maximum());
    const QImage shot = area->viewport()->grab().toImage();
    const QRect place(label->mapTo(area->viewport(), QPoint(0, 0)), label->size());
    QVERIFY(place.right() >= area->viewport()->width() - 1);
    QVERIFY(HasYellow(shot, place));
    if (ink) {
      const QRect above_underline(place.topLeft(),
                                  QSize(place.width(), label->fontMetrics().ascent()));
      QVERIFY(HasYellow(shot, above_underline));
    }
  }

  // Pasted into the mass field, a text at the bound is kept whole and
  // reported whole, both when the field is left and when Okey reads it.
  void FieldHandsOnAPasteWhole_data() { ui_test::AddPastedTextRows(kBound); }
  void FieldHandsOnAPasteWhole() {
    QFETCH(QString, text);
    const QString pasted = text.left(kBound);
    ui_test::ErrorBoxRecorder recorder;
    Window window;
    QVERIFY(window.Show());
    ui::NumberField* mass = window.Edit(1);
    QTest::keyClick(window.Box(), Qt::Key_Tab);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(mass, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(mass->text(), pasted);
    QTest::keyClick(mass, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.Edit(2));
    QCOMPARE(recorder.Boxes().size(), 1);
    QCOMPARE(recorder.Boxes().front().text, ConversionMessage(pasted));
    window.Edit(2)->setText("10");
    window.Edit(3)->setText("10");
    window.Press();
    QCOMPARE(recorder.Boxes().size(), 2);
    QCOMPARE(recorder.Boxes().back().text, ConversionMessage(pasted));
  }
};

TITRATION_UI_TEST_MAIN(BoundedTextTest)
#include "bounded_text_test.moc"
