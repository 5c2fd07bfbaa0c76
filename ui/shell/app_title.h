#pragma once

#include <QString>

namespace ui {

// The application's title from the executable's path: the file name cut at
// its first dot, every character after the leading one in lower case.
QString TitleFromExecutablePath(const QString& path);

}  // namespace ui
