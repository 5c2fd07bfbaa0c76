#pragma once

#include <QDialog>

namespace ui {

// The error box for a message too long for a message box's label: the same
// stop icon, caption and OK button, with the message in a read-only text
// view that scrolls, selects, copies and is read by screen readers. Never
// larger than half the screen in either direction.
class LongMessageDialog : public QDialog {
  Q_OBJECT

 public:
  LongMessageDialog(const QString& caption, const QString& message, QWidget* owner);
};

}  // namespace ui
