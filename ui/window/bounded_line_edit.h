#pragma once

#include <QLineEdit>

class QKeyEvent;

namespace ui {

// Whether a key types its text into a line edit, as opposed to a shortcut
// or a command key.
bool TypesText(const QKeyEvent* event);

// Qt's line edit with its own bound of 32,767 characters, kept whole: a
// keystroke, paste, drop or input-method commit that would take the text
// past it changes nothing and raises Refused(), so the user is told why
// instead of finding the text silently cut.
class BoundedLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr qsizetype kMaxCharacters = 32767;

  explicit BoundedLineEdit(QWidget* parent = nullptr);

 signals:
  void Refused();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Whether the text stays within the bound once `removed` characters have
  // gone and `inserted` have come; raises Refused() when it would not.
  bool Admits(qsizetype removed, qsizetype inserted);
  qsizetype SelectedLength() const;
  void PasteWithin();
};

}  // namespace ui
