#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "core/decimal_mark.h"

namespace core {

// Windows: the decimal symbol of the user's regional settings, as the
// original desktop program read it (the C and C++ libraries' locales under
// MinGW give "." whatever the settings are). The answer comes back in UTF-8,
// so LoadDecimalMark's rule applies unchanged: anything but exactly one
// byte, a non-ASCII symbol included, gives ".".
std::string LocaleDecimalSeparator() {
  wchar_t symbol[LOCALE_NAME_MAX_LENGTH] = {};
  const int with_nul = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol,
                                       static_cast<int>(sizeof symbol / sizeof symbol[0]));
  if (with_nul <= 1) return {};
  char utf8[4 * LOCALE_NAME_MAX_LENGTH];
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, symbol, with_nul - 1, utf8,
                                        static_cast<int>(sizeof utf8), nullptr, nullptr);
  if (bytes <= 0) return {};
  return std::string(utf8, static_cast<std::size_t>(bytes));
}

}  // namespace core
