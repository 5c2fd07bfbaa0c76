#include "ui/shell/app_title.h"

namespace ui {

QString TitleFromExecutablePath(const QString& path) {
  QString name = path.mid(path.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.indexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  if (name.isEmpty()) return name;
  // A leading character outside the basic plane is two UTF-16 units; keep
  // both as they are.
  const qsizetype lead = name.front().isHighSurrogate() ? 2 : 1;
  return name.left(lead) + name.mid(lead).toLower();
}

}  // namespace ui
