#include <langinfo.h>
#include <locale.h>

#include "core/decimal_mark.h"

namespace core {

// A private locale object reads the user's LC_NUMERIC settings without
// touching the process's global locale, which the window toolkit relies on.
std::string LocaleDecimalSeparator() {
  const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (numeric == static_cast<locale_t>(nullptr)) {
    return {};
  }
  std::string separator = nl_langinfo_l(RADIXCHAR, numeric);
  freelocale(numeric);
  return separator;
}

}  // namespace core
