#include "ui/titrant/login_name.h"

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace ui {

QString LoginName() {
#ifdef Q_OS_UNIX
  // The account itself, not an environment variable anyone may set.
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr) {
    return QString::fromLocal8Bit(entry->pw_name);
  }
  return {};
#else
  return qEnvironmentVariable("USERNAME");
#endif
}

}  // namespace ui
