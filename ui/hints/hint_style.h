#pragma once

#include <QProxyStyle>

namespace ui {

// The application's hint delays, in one place: the pause before a hint
// shows and the pause after which it hides again.
class HintStyle : public QProxyStyle {
 public:
  static constexpr auto kHintHidePause = static_cast<StyleHint>(SH_CustomBase + 1);
  static constexpr int kPauseMs = 500;
  static constexpr int kHidePauseMs = 2500;

  int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                const QWidget* widget = nullptr,
                QStyleHintReturn* return_data = nullptr) const override;
};

}  // namespace ui
