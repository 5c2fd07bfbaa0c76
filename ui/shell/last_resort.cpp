#include "ui/shell/last_resort.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "core/errors.h"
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
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), &std::free);
  return QString::fromLatin1(status == 0 ? demangled.get() : typeid(error).name());
}

// The address is where the report was called from, that is the start-up or
// shut-down code that caught the error, as an offset into its module.
[[gnu::noinline]] void ReportLastResort(const std::exception& error) {
  const void* caller = __builtin_return_address(0);
  Dl_info module{};
  QString module_name = QStringLiteral("?");
  std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(caller);
  if (dladdr(caller, &module) != 0 && module.dli_fname != nullptr) {
    module_name = QFileInfo(QString::fromLocal8Bit(module.dli_fname)).fileName();
    offset -= reinterpret_cast<std::uintptr_t>(module.dli_fbase);
  }
  const QString text =
      LastResortText(ErrorClassName(error), module_name, offset, QString::fromUtf8(error.what()));
  if (Application* app = Application::Instance()) {
    app->ShowBox({QStringLiteral("Application Error"), text}, nullptr);
  } else {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  }
}

}  // namespace ui
