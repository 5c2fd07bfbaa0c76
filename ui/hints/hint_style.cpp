/*
 * Answers the two hint delays with the class's constants and leaves every other style hint to the
 * base style.
 */
#include "ui/hints/hint_style.h"

namespace ui {

int HintStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* return_data) const {
  if (hint == SH_ToolTip_WakeUpDelay) return kPauseMs;
  if (hint == kHintHidePause) return kHidePauseMs;
  return QProxyStyle::styleHint(hint, option, widget, return_data);
}

}  // namespace ui
