// The error box: Qt's message box with a plain-text label for ordinary
// messages; for a message too long for it, a dialog of standard widgets
// whose read-only text view holds the whole message. Either kind has the
// caption, the stop icon and one OK button, fits the screen and closes with
// OK or Enter.
#include <QAccessible>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>

#include "shell/pasted_texts.h"
#include "shell/shell_test_support.h"
#include "ui/shell/long_message_dialog.h"

namespace {

constexpr qsizetype kBound = 32767;

QString ConversionMessage(const QString& text) {
  return "'" + text + "' is not a valid floating point value.";
}

// A text view ends paragraphs and lines its own way; what it holds is
// compared without them.
QString WithoutBreaks(QString text) {
  for (const QChar brk : {QChar(u'\n'), QChar(u'\r'), QChar(u'\v'), QChar(u'\f'),
                          QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)}) {
    text.remove(brk);
  }
  return text;
}

QPlainTextEdit* MessageView(QDialog& box) { return box.findChild<QPlainTextEdit*>("Message"); }

}  // namespace

class ErrorBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void OrdinaryMessageIsAPlainMessageBox() {
    const QString markup = "'<b>x</b><img src=y>' is not a valid floating point value.";
    const auto dialog = ui::MakeErrorBox({"titration", markup}, nullptr);
    auto* box = qobject_cast<QMessageBox*>(dialog.get());
    QVERIFY(box != nullptr);
    QCOMPARE(box->windowTitle(), QStringLiteral("titration"));
    QCOMPARE(box->text(), markup);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->standardButton(box->buttons().front()), QMessageBox::Ok);
  }

  // Where the label ends and the dialog begins; either fits the screen.
  void BoxFitsTheScreen_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("long_dialog");
    QTest::newRow("ordinary") << "'abc' is not a valid floating point value." << false;
    QTest::newRow("400 characters in words") << ui_test::Repeated("WWWWWWWWW ", 400) << false;
    QTest::newRow("401 characters") << ui_test::Repeated("WWWWWWWWW ", 401) << true;
    QTest::newRow("a word of 40 wide letters") << QString(40, u'W') << false;
    QTest::newRow("a word of 41 wide letters") << QString(41, u'W') << true;
    QTest::newRow("8 line breaks") << QString(8, u'\n') << false;
    QTest::newRow("9 line breaks") << QString(9, u'\n') << true;
    QTest::newRow("a field's whole text of one word")
        << ConversionMessage(QString(kBound, u'W')) << true;
  }
  void BoxFitsTheScreen() {
    QFETCH(QString, message);
    QFETCH(bool, long_dialog);
    const auto box = ui::MakeErrorBox({"titration", message}, nullptr);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QCOMPARE(qobject_cast<ui::LongMessageDialog*>(box.get()) != nullptr, long_dialog);
    QCOMPARE(qobject_cast<QMessageBox*>(box.get()) != nullptr, !long_dialog);
    const QRect screen = box->screen()->availableGeometry();
    QVERIFY2(screen.contains(box->frameGeometry()),
             qPrintable(QString("box %1x%2").arg(box->width()).arg(box->height())));
  }

  // A notice naming a file is an ordinary message box however deep the
  // file lies; its label breaks lines at blanks and after slashes (and
  // hyphens, as text does), never inside a name.
  void NoticeNamingAFileWrapsBetweenNames_data() {
    QTest::addColumn<QString>("message");
    const QString home = "/home/margarethe.oberhollenzer/.local/share/titration/history.csv";
    QTest::newRow("a usual home") << "The history cannot be written to " + home +
                                         ", so the results are not being saved.";
    QTest::newRow("deep folders") << "1 damaged line of the history " +
                                         ui_test::Repeated("laboratory-records/", 12 * 19) +
                                         "history.csv was skipped.";
  }
  void NoticeNamingAFileWrapsBetweenNames() {
    QFETCH(QString, message);
    const auto dialog = ui::MakeErrorBox({"titration", message}, nullptr);
    auto* box = qobject_cast<QMessageBox*>(dialog.get());
    QVERIFY(box != nullptr);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QVERIFY(box->screen()->availableGeometry().contains(box->frameGeometry()));
    const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), message);
    // The label's own lines, laid out as it lays them out.
    QTextLayout layout(message, label->font());
    QTextOption option;
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(label->contentsRect().width());
      lines << message.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    for (const QString& line : lines) {
      QVERIFY2(line.endsWith(u' ') || line.endsWith(u'/') || line.endsWith(u'-') ||
                   message.endsWith(line),
               qPrintable(lines.join(u'|')));
    }
    QVERIFY2(lines.size() > 1, qPrintable(lines.join(u'|')));
  }

  // A message naming a field's whole text, of every kind a user may paste:
  // all of it is there, as plain text, scrollable to its end, and read by
  // screen readers.
  void LongMessageShownWhole_data() { ui_test::AddPastedTextRows(kBound); }
  void LongMessageShownWhole() {
    QFETCH(QString, text);
    QFETCH(bool, ink);
    const QString message = ConversionMessage(text.left(kBound));
    const auto box = ui::MakeErrorBox({"titration", message}, nullptr);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QCOMPARE(box->windowTitle(), QStringLiteral("titration"));
    QPlainTextEdit* view = MessageView(*box);
    QVERIFY(view != nullptr && view->isVisible());
    QVERIFY(view->isReadOnly());
    QCOMPARE(WithoutBreaks(view->toPlainText()), WithoutBreaks(message));
    const auto* buttons = box->findChild<QDialogButtonBox*>();
    QCOMPARE(buttons->buttons().size(), 1);
    QCOMPARE(buttons->standardButton(buttons->buttons().front()), QDialogButtonBox::Ok);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
    QVERIFY(face != nullptr && face->textInterface() != nullptr);
    QCOMPARE(WithoutBreaks(face->textInterface()->text(0, face->textInterface()->characterCount())),
             WithoutBreaks(message));
    // More than the view shows: it scrolls (blanks fold away at the
    // breaks, so a message of blanks fits).
    if (ink) QVERIFY(view->verticalScrollBar()->maximum() > 0);
  }

  // The real display: modal until OK or Enter, from wherever the focus is.
  void OkOrEnterCloses_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Return in the text") << 0;
    QTest::newRow("keypad Enter in the text") << 1;
    QTest::newRow("Return on the OK button") << 2;
    QTest::newRow("click on OK") << 3;
  }
  void OkOrEnterCloses() {
    QFETCH(int, how);
    bool answered = false;
    QTimer::singleShot(0, [how, &answered] {
      auto* box = qobject_cast<ui::LongMessageDialog*>(QApplication::activeModalWidget());
      if (box == nullptr || !QTest::qWaitForWindowExposed(box)) return;
      auto* ok = box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
      QVERIFY(ok->isDefault());
      QPlainTextEdit* view = MessageView(*box);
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
    ui::ShowErrorBox({"titration", ConversionMessage(QString(kBound, u'7'))}, nullptr);
    QVERIFY(answered);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }
};

TITRATION_UI_TEST_MAIN(ErrorBoxTest)
#include "error_box_test.moc"
