#include "ui/shell/last_resort.h"

#include <cstdio>
#include <typeinfo>

#include "core/errors.h"
#include "ui/platform/code_location.h"
#include "ui/shell/application.h"

namespace ui {

QString LastResortText(const QString& class_name, const QString& module, std::uintptr_t address,
                       const QString& message) {
  const QString stop = message.endsWith(u'.') ? QString() : QStringLiteral(".");
  return QStringLiteral("Exception %1 in module %2 at %3.\n%4%5")
      .arg(class_name, module,
           QStringLiteral("%1").arg(static_cast<quint32>(address), 8, 16, QChar(u'0')).toUpper(),
           message, stop);
}

QString ErrorClassName(const std::exception& error) {
  if (const auto* own = dynamic_cast<const core::Exception*>(&error)) {
    return QString::fromLatin1(own->ClassName());
  }
  return ReadableTypeName(typeid(error));
}

// The address is where the report was called from, that is the start-up or
// shut-down code that caught the error, as an offset into its module.
[[gnu::noinline]] void ReportLastResort(const std::exception& error) {
  const CodeLocation caller = LocateCode(__builtin_return_address(0));
  const QString text = LastResortText(ErrorClassName(error), caller.module, caller.offset,
                                      QString::fromUtf8(error.what()));
  if (Application* app = Application::Instance()) {
    app->ShowBox({QStringLiteral("Application Error"), text}, nullptr);
  } else {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  }
}

}  // namespace ui
