#include "ui/platform/code_location.h"

namespace ui {

// No portable way to name the module holding an address.
CodeLocation LocateCode(const void* address) {
  return {QStringLiteral("?"), reinterpret_cast<std::uintptr_t>(address)};
}

QString ReadableTypeName(const std::type_info& type) { return QString::fromLatin1(type.name()); }

}  // namespace ui
