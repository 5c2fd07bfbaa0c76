/*
 * Takes the login name from the password database where its headers exist, and otherwise from the
 * first of two environment variables that is set, even if it is empty.
 */
#include "history/login_name.h"

#include <cstdlib>

#if __has_include(<pwd.h>) && __has_include(<unistd.h>)
#include <pwd.h>
#include <unistd.h>
#define TITRATION_HAS_PASSWD 1
#endif

namespace history {

std::string SystemLoginName() {
#ifdef TITRATION_HAS_PASSWD
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr) {
    return entry->pw_name;
  }
  return {};
#else
  for (const char* variable : {"USERNAME", "USER"}) {
    if (const char* name = std::getenv(variable); name != nullptr) return name;
  }
  return {};
#endif
}

}  // namespace history
