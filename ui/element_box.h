#pragma once

#include <QComboBox>

namespace ui {

// The editable element list with its own typing completion in place of Qt's
// completer. Change() is its one change notification: it follows a pick from
// the list, a completion that changes the text or marks another entry,
// Backspace, and any other edit by the user; the text already shows the new
// value when it is emitted.
class ElementBox : public QComboBox {
  Q_OBJECT

 public:
  explicit ElementBox(QWidget* parent = nullptr);

  QStringList Entries() const;

 signals:
  void Change();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Complete(const QString& typed);
  void EraseBackward();
  // Marks an entry of the list (-1: none) and keeps the text as it is.
  void MarkEntry(int index);

  bool forwarding_ = false;
};

}  // namespace ui
