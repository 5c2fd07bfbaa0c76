#include <cxxabi.h>
#include <dlfcn.h>

#include <QFileInfo>
#include <cstdlib>
#include <memory>

#include "ui/platform/code_location.h"

namespace ui {

// The dynamic linker knows which loaded module holds an address and where
// that module starts.
CodeLocation LocateCode(const void* address) {
  Dl_info module{};
  if (dladdr(address, &module) == 0 || module.dli_fname == nullptr) {
    return {QStringLiteral("?"), reinterpret_cast<std::uintptr_t>(address)};
  }
  return {QFileInfo(QString::fromLocal8Bit(module.dli_fname)).fileName(),
          reinterpret_cast<std::uintptr_t>(address) -
              reinterpret_cast<std::uintptr_t>(module.dli_fbase)};
}

// The C++ ABI's demangler turns the mangled name back into source form.
QString ReadableTypeName(const std::type_info& type) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return QString::fromLatin1(status == 0 ? demangled.get() : type.name());
}

}  // namespace ui
