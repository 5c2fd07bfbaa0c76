#pragma once

#include <QAccessible>

namespace ui {

// Makes Qt build an `Interface` for every `Widget` it is asked about; once
// per program, however often it is called.
template <typename Widget, typename Interface>
void InstallAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory([](const QString& key, QObject* object) -> QAccessibleInterface* {
      if (key != QLatin1String(Widget::staticMetaObject.className())) return nullptr;
      auto* widget = qobject_cast<Widget*>(object);
      return widget != nullptr ? new Interface(widget) : nullptr;
    });
    return true;
  }();
  (void)installed;
}

}  // namespace ui
