// A megabyte of every kind of text in the window: the error box shows the
// message whole in a box that fits the screen and closes with OK or Enter,
// the heading grows and scrolls, and the fields hand their text on whole.
// Markup is never rendered.
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>

#include "core/working_values.h"
#include "huge_texts.h"
#include "main_window_fixture.h"
#include "ui/element_box.h"
#include "ui/field.h"
#include "ui/mainwindow.h"
#include "ui/message_view.h"
#include "window_test_support.h"

namespace {

constexpr qsizetype kMegabyte = 1 << 20;

QString ConversionMessage(const QString& text) {
  return "'" + text + "' is not a valid floating point value.";
}

QString WithoutLineFeeds(QString text) { return text.remove(u'\n'); }

// Qt's label keeps a plain text in a document of its own; a document built
// from markup would hold the text without its tags.
bool HoldsOnlyPlainText(const QMessageBox& box, const QString& message) {
  const QList<QTextDocument*> documents = box.findChildren<QTextDocument*>();
  return std::all_of(documents.begin(), documents.end(), [&message](const QTextDocument* document) {
    const QString plain = document->toPlainText();
    return plain.isEmpty() || plain == message;
  });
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

}  // namespace

class HugeTextTest : public QObject {
  Q_OBJECT

 private slots:
  void BoxShowsTheWholeMessage_data() { ui_test::AddPastedTextRows(kMegabyte); }
  void BoxShowsTheWholeMessage() {
    QFETCH(QString, text);
    const QString message = ConversionMessage(text);
    const auto box = ui::MakeErrorBox({"titration", message}, nullptr);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QCOMPARE(box->windowTitle(), QStringLiteral("titration"));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->text(), message);
    // Plain text only: never parsed as markup.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QVERIFY(HoldsOnlyPlainText(*box, message));
    QVERIFY(!box->findChild<QLabel*>("qt_msgbox_label")->isVisible());
    auto* view = box->findChild<ui::MessageView*>();
    QVERIFY(view != nullptr && view->isVisible());
    QCOMPARE(view->Text(), message);
    const QRect screen = box->screen()->availableGeometry();
    QVERIFY2(screen.contains(box->frameGeometry()),
             qPrintable(QString("box %1x%2").arg(box->width()).arg(box->height())));
    // The beginning is in sight, and scrolling brings the end.
    const QString flat = WithoutLineFeeds(message);
    QString visible = WithoutLineFeeds(view->VisibleText());
    QVERIFY(!visible.isEmpty());
    QVERIFY(flat.startsWith(visible));
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    visible = WithoutLineFeeds(view->VisibleText());
    QVERIFY(!visible.isEmpty());
    QVERIFY(flat.endsWith(visible));
  }

  // Ordinary messages keep the plain label; longer ones get the view. The
  // box fits the screen either way.
  void BoxFitsTheScreen_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("ordinary") << "'abc' is not a valid floating point value." << false;
    QTest::newRow("ordinary with markup")
        << "'<b>x</b><img src=y>&amp;' is not a valid floating point value." << false;
    QTest::newRow("400 characters in words") << ui_test::Repeated("WWWWWWWWW ", 400) << false;
    QTest::newRow("401 characters") << ui_test::Repeated("WWWWWWWWW ", 401) << true;
    QTest::newRow("a word of 40 wide letters") << QString(40, u'W') << false;
    QTest::newRow("a word of 41 wide letters") << QString(41, u'W') << true;
    QTest::newRow("8 line breaks") << QString(8, u'\n') << false;
    QTest::newRow("9 line breaks") << QString(9, u'\n') << true;
    QTest::newRow("1 KB of line breaks") << QString(1024, u'\n') << true;
    QTest::newRow("a megabyte of one word") << QString(kMegabyte, u'W') << true;
  }
  void BoxFitsTheScreen() {
    QFETCH(QString, message);
    QFETCH(bool, scrolls);
    const auto box = ui::MakeErrorBox({"titration", message}, nullptr);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QCOMPARE(box->findChild<QLabel*>("qt_msgbox_label")->isVisible(), !scrolls);
    QCOMPARE(box->findChild<ui::MessageView*>() != nullptr, scrolls);
    QCOMPARE(box->text(), message);
    QVERIFY(HoldsOnlyPlainText(*box, message));
    const QRect screen = box->screen()->availableGeometry();
    QVERIFY2(screen.contains(box->frameGeometry()),
             qPrintable(QString("box %1x%2").arg(box->width()).arg(box->height())));
  }

  // The real display: modal until OK or Enter, from wherever the focus is.
  void OkOrEnterCloses_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Return in the view") << 0;
    QTest::newRow("keypad Enter in the view") << 1;
    QTest::newRow("Return on the OK button") << 2;
    QTest::newRow("click on OK") << 3;
  }
  void OkOrEnterCloses() {
    QFETCH(int, how);
    bool answered = false;
    QTimer::singleShot(0, [how, &answered] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !QTest::qWaitForWindowExposed(box)) return;
      auto* ok = qobject_cast<QPushButton*>(box->button(QMessageBox::Ok));
      QCOMPARE(box->defaultButton(), ok);
      auto* view = box->findChild<ui::MessageView*>();
      switch (how) {
        case 0:
          view->setFocus();
          QTest::keyClick(view, Qt::Key_Return);
          break;
        case 1:
          view->setFocus();
          QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
          break;
        case 2:
          ok->setFocus();
          QTest::keyClick(ok, Qt::Key_Return);
          break;
        default:
          QTest::mouseClick(ok, Qt::LeftButton);
          break;
      }
      answered = true;
    });
    // Returns only when the box has been closed.
    ui::ShowErrorBox({"titration", ConversionMessage(QString(kMegabyte, u'7'))}, nullptr);
    QVERIFY(answered);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }

  void HeadingGrowsAndScrolls_data() { ui_test::AddPastedTextRows(kMegabyte); }
  void HeadingGrowsAndScrolls() {
    QFETCH(QString, text);
    QFETCH(bool, ink);
    ui_test::ErrorBoxRecorder recorder;
    Window window;
    QVERIFY(window.Show());
    window.Get<ui::ElementBox>("ComboBox1")->SetText(text);
    window.Get<ui::Field>("Edit3")->setText("abc");
    window.Press();
    // The heading is set before the fields are read.
    QCOMPARE(recorder.Boxes().size(), 1);
    auto* label = window.Get<QLabel>("Label5");
    const QString heading = "Your sample has " + text;
    QCOMPARE(label->text(), heading);
    // As wide as the text it draws (breaks and tabs as blanks, markers
    // gone), give or take its last glyph's overhang; one line high.
    QString drawn = heading;
    for (QChar& c : drawn) {
      if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';
    }
    drawn.remove(u'&');
    // A huge heading takes its exact width over the next turns of the loop.
    const qreal advance = QFontMetricsF(label->font()).horizontalAdvance(drawn);
    QTRY_VERIFY2(qAbs(label->width() - advance) <= label->font().pixelSize(),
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

  // Pasted into the mass field, the text is kept whole and reported whole,
  // both when the field is left and when Okey reads it again.
  void FieldHandsOnAPasteWhole_data() { ui_test::AddPastedTextRows(kMegabyte); }
  void FieldHandsOnAPasteWhole() {
    QFETCH(QString, text);
    ui_test::ErrorBoxRecorder recorder;
    Window window;
    QVERIFY(window.Show());
    auto* mass = window.Get<ui::Field>("Edit1");
    QTest::keyClick(window.Get<ui::ElementBox>("ComboBox1"), Qt::Key_Tab);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(mass, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(mass->text(), text);
    QTest::keyClick(mass, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.Get<QWidget>("Edit2"));
    QCOMPARE(recorder.Boxes().size(), 1);
    QCOMPARE(recorder.Boxes().front().text, ConversionMessage(text));
    window.Get<ui::Field>("Edit2")->setText("10");
    window.Get<ui::Field>("Edit3")->setText("10");
    window.Press();
    QCOMPARE(recorder.Boxes().size(), 2);
    QCOMPARE(recorder.Boxes().back().text, ConversionMessage(text));
  }
};

TITRATION_UI_TEST_MAIN(HugeTextTest)
#include "huge_text_test.moc"
