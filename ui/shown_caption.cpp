/*
 * Copies the caption in one pass, dropping each marker "&" and noting where the character after it
 * lands.
 */
#include "ui/shown_caption.h"

namespace ui {

namespace {

bool DrawsAsBlank(QChar c) {
  return c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator ||
         c == QChar::ParagraphSeparator;
}

}  // namespace

ShownCaption ShowCaption(QStringView caption) {
  ShownCaption shown;
  shown.text.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    QChar c = caption[i];
    if (c == u'&') {
      if (++i == caption.size()) break;
      c = caption[i];
      // Taken before the append, the size is the character's own index: "a&bc" gives "abc" with 1
      // underlined.
      if (c != u'&') shown.underlined.push_back(shown.text.size());
    }
    shown.text.append(DrawsAsBlank(c) ? QChar(u' ') : c);
  }
  return shown;
}

}  // namespace ui
