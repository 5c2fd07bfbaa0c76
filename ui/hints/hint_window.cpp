/*
 * Makes a label styled as a tooltip once, in the constructor; ShowAt then fills, sizes and places
 * it at each call. The text is set before the measuring, as heightForWidth answers for the text
 * the label holds, and the size before the placing, as the corner depends on it. With no screen at
 * all the hint is neither narrowed nor moved back.
 */
#include "ui/hints/hint_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>
#include <algorithm>

namespace ui {

HintWindow::HintWindow()
    : QLabel(nullptr, Qt::ToolTip | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("HintWindow"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setMargin(2);
  setPalette(QToolTip::palette());
  setFont(QToolTip::font());
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
  setAutoFillBackground(true);
}

void HintWindow::ShowAt(const QString& text, const QPoint& pointer, int pointer_image_height,
                        Qt::LayoutDirection direction) {
  setText(text);
  setLayoutDirection(direction);
  setAlignment(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);

  const QScreen* screen = QGuiApplication::screenAt(pointer);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  // One line when it fits; wrapped at word boundaries only beyond half the
  // screen's width.
  const int frame = 2 * (margin() + frameWidth());
  // With a frame one pixel wide, `frame` is 2 * (2 + 1) = 6, so a text 100 pixels wide asks for
  // 107.
  int hint_width = fontMetrics().horizontalAdvance(text) + frame + 1;
  if (screen != nullptr) {
    hint_width = std::min(hint_width, screen->availableGeometry().width() / 2);
  }
  resize(hint_width, heightForWidth(hint_width));

  QPoint corner = pointer + QPoint(0, pointer_image_height);
  if (screen != nullptr) {
    const QRect desktop = screen->availableGeometry();
    // QRect::right() is the last pixel inside, hence the + 1: on a desktop from 0 to 1919, a hint
    // 200 wide starts at 1720 at most. The outer max wins, so a hint too large for the desktop
    // keeps its top-left corner in view.
    corner.setX(std::max(desktop.left(), std::min(corner.x(), desktop.right() + 1 - width())));
    corner.setY(std::max(desktop.top(), std::min(corner.y(), desktop.bottom() + 1 - height())));
  }
  move(corner);
  show();
  raise();
}

}  // namespace ui
