#pragma once

#include <QLabel>
#include <QTimer>
#include <optional>

#include "ui/caption_line.h"

namespace ui {

// A label that sizes itself to its caption on one line and draws an
// ampersand as the underline marker of the character after it ("&&" draws
// one "&"). The caption is plain text: markup in it is shown as typed. A
// caption of any length draws at once (see CaptionLine); a huge one is laid
// out further on the following turns of the event loop, and the label takes
// its exact size when that is done. Beyond the largest widget width the
// label is cut there.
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

 private:
  // The caption laid out for the current text and font; laid out again
  // only when either has changed.
  const CaptionLine& Line() const;
  void LayOutMore();

  mutable std::optional<CaptionLine> line_;
  mutable QTimer rest_;
};

}  // namespace ui
