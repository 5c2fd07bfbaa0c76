#include "ui/font_fallback.h"

#include <QFont>
#include <QStringList>

namespace ui {

void InstallFontFallbacks() {
  // Liberation Sans keeps the narrow widths the captions were laid out for;
  // DejaVu Sans is there on nearly every system.
  const QStringList faces{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), faces);
  QFont::insertSubstitutions(QStringLiteral("NinaCTT"), faces);
}

}  // namespace ui
