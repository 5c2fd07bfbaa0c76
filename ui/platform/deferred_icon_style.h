#pragma once

#include <QProxyStyle>

namespace ui {

// Makes the style's standard icons when they are first drawn. Making one
// reads image files, and the first such read loads every image-format plugin
// installed; the menu bar asks for its overflow button's icon as it is
// built, though that button shows only when the menu does not fit.
class DeferredIconStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap standard_icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace ui
