#pragma once

#include <QLabel>

namespace ui {

// A label that sizes itself to its caption on one line and draws an
// ampersand as the underline marker of the character after it ("&&" draws
// one "&"). The caption is plain text: markup in it is shown as typed.
class CaptionLabel : public QLabel {
  Q_OBJECT

 public:
  explicit CaptionLabel(QWidget* parent = nullptr);

  void SetCaption(const QString& caption);
  // Makes the label as wide and as high as its caption in its font.
  void FitToCaption();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
