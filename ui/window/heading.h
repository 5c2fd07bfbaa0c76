#pragma once

#include <QLabel>

namespace ui {

// A heading: Qt's label holding plain text (markup shows as typed), drawn
// on one line with "&" as the underline marker of the character after it
// ("&&" draws one "&"). QLabel applies that marker only to a label with a
// buddy, and a heading has none. The label sizes itself to its caption.
class Heading : public QLabel {
  Q_OBJECT

 public:
  explicit Heading(QWidget* parent = nullptr);

  void SetCaption(const QString& caption);
  // Makes the label as wide and as high as its caption in its font.
  void FitToCaption();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  static constexpr int kDrawFlags = Qt::TextSingleLine | Qt::TextShowMnemonic;

  // The caption's extent, measured once per caption and font: a long
  // caption is costly to measure.
  mutable QSize extent_;
  mutable QString measured_;
};

}  // namespace ui
