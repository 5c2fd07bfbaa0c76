#pragma once

#include <QString>
#include <cstdint>
#include <typeinfo>

namespace ui {

// Where a code address lies: the file name of the module (the program or a
// shared library) that holds it, and the address as an offset into it.
// Where the platform cannot tell, the module is "?" and the offset is the
// address itself. One per platform.
struct CodeLocation {
  QString module;
  std::uintptr_t offset = 0;
};
CodeLocation LocateCode(const void* address);

// A type's name as the source spells it ("std::runtime_error") where the
// platform can demangle, else the compiler's own name for the type.
QString ReadableTypeName(const std::type_info& type);

}  // namespace ui
