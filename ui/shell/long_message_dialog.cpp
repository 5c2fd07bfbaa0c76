/*
 * Builds the whole dialog in its constructor: the icon beside the text view, the button row below,
 * then the size limits. Child widgets and layouts end up owned by the dialog through Qt's parent
 * links, so none is deleted by hand. OK runs accept(), which closes the dialog.
 */
#include "ui/shell/long_message_dialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

namespace {

QSize HalfTheScreen(const QWidget* owner) {
  // With no owner, the primary screen decides: 1920 by 1040 available gives 960 by 520.
  const QScreen* screen = owner != nullptr && owner->screen() != nullptr
                              ? owner->screen()
                              : QGuiApplication::primaryScreen();
  return screen->availableGeometry().size() / 2;
}

}  // namespace

LongMessageDialog::LongMessageDialog(const QString& caption, const QString& message, QWidget* owner)
    : QDialog(owner) {
  setWindowTitle(caption);
  setObjectName(QStringLiteral("LongMessageDialog"));

  auto* icon = new QLabel(this);
  const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(
      style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(extent, extent));
  icon->setAlignment(Qt::AlignTop);

  auto* text = new QPlainTextEdit(this);
  text->setObjectName(QStringLiteral("Message"));
  text->setReadOnly(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // A quoted field may be one word tens of thousands of characters long;
  // looking for word boundaries in it first would keep the box from opening.
  text->setWordWrapMode(QTextOption::WrapAnywhere);
  text->setPlainText(message);
  text->setAccessibleName(caption);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);

  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addWidget(text, 1);
  auto* column = new QVBoxLayout(this);
  column->addLayout(row, 1);
  column->addWidget(buttons);

  const QSize room = HalfTheScreen(owner);
  setMaximumSize(room);
  // With 800 by 600 available, `room` is 400 by 300 and cuts the preferred size to that.
  resize(QSize(480, 320).boundedTo(room));
  // The text view was created first and could otherwise take the initial focus; this way Space
  // closes the box too.
  buttons->button(QDialogButtonBox::Ok)->setFocus();
}

}  // namespace ui
