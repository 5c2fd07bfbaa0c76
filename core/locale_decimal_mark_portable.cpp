#include <locale>
#include <stdexcept>

#include "core/decimal_mark.h"

namespace core {

// Hosts without POSIX locale objects: the standard library's view of the
// user's locale. It yields one char, so a multibyte separator cannot be told
// apart here; such hosts get at most its first byte.
std::string LocaleDecimalSeparator() {
  try {
    return std::string(1, std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point());
  } catch (const std::runtime_error&) {
    return {};
  }
}

}  // namespace core
