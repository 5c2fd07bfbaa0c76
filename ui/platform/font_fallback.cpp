#include "ui/platform/font_fallback.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <algorithm>

namespace ui {

namespace {

// Looked up by the names the font database itself lists ("Family" or
// "Family [Foundry]"): QFontDatabase::hasFamily would first pass each name
// through fontconfig's substitution rules, which costs more than the rest
// of this together.
bool Installed(const QStringList& families, const QString& family) {
  return std::any_of(families.cbegin(), families.cend(), [&family](const QString& listed) {
    return listed.compare(family, Qt::CaseInsensitive) == 0 ||
           (listed.startsWith(family, Qt::CaseInsensitive) &&
            QStringView(listed).mid(family.size()).startsWith(u" ["));
  });
}

}  // namespace

void InstallFontFallbacks() {
  // Liberation Sans keeps the narrow widths the captions were laid out for;
  // DejaVu Sans is there on nearly every system.
  const QStringList faces{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), faces);
  QFont::insertSubstitutions(QStringLiteral("NinaCTT"), faces);
}

void UseInstalledFamily(QFont& font) {
  const QStringList fallbacks = QFont::substitutes(font.family());
  if (fallbacks.isEmpty()) return;
  const QStringList families = QFontDatabase::families();
  if (Installed(families, font.family())) return;
  for (const QString& fallback : fallbacks) {
    if (Installed(families, fallback)) {
      font.setFamily(fallback);
      return;
    }
  }
}

}  // namespace ui
