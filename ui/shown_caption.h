#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace ui {

// A label's caption as it is drawn on one line.
struct ShownCaption {
  QString text;
  std::vector<qsizetype> underlined;  // positions in `text`, ascending
};

// "&x" draws x underlined, "&&" draws one "&", an "&" at the very end draws
// nothing. Line breaks and tabs draw as blanks, so that the caption stays
// on one line.
ShownCaption ShowCaption(QStringView caption);

}  // namespace ui
