/*
 * Walks the text once, remembering whether the last deciding character ran left to right, and
 * records a cut where length, direction and cluster boundary allow it.
 */
#include "ui/caption_parts.h"

#include <algorithm>

#include "ui/cluster_boundary.h"

namespace ui {

namespace {

bool IsDirectionMark(QChar::Direction direction) {
  switch (direction) {
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
      return true;
    default:
      return false;
  }
}

bool IsRightToLeft(QChar::Direction direction) {
  return direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirAN;
}

}  // namespace

QList<qsizetype> CaptionPartStarts(QStringView shown, qsizetype length) {
  QList<qsizetype> starts{0};
  // Marks are rare; a caption with one is laid out whole, as one part.
  // Direction marks all lie in the basic plane, so checking code units is
  // enough.
  if (std::any_of(shown.begin(), shown.end(),
                  [](QChar c) { return IsDirectionMark(c.direction()); })) {
    return starts;
  }
  bool left_to_right = true;
  qsizetype i = 0;
  while (i < shown.size()) {
    const qsizetype part = i - starts.back();
    // With a length of 256, a cut needs a space just before it from 256 units on, and from 512 on
    // it does not. For a positive length, the first length test also keeps i above 0, so that
    // shown[i - 1] exists.
    if (left_to_right && part >= length && (shown[i - 1].isSpace() || part >= 2 * length) &&
        IsClusterBoundary(shown, i)) {
      starts.append(i);
    }
    char32_t code = shown[i].unicode();
    qsizetype units = 1;
    if (QChar::isHighSurrogate(code) && i + 1 < shown.size() && shown[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(shown[i], shown[i + 1]);
      units = 2;
    }
    const QChar::Direction direction = QChar::direction(code);
    // Characters of other classes, such as spaces and punctuation, leave the flag as the last
    // deciding character set it.
    if (direction == QChar::DirL) {
      left_to_right = true;
    } else if (IsRightToLeft(direction)) {
      left_to_right = false;
    }
    i += units;
  }
  return starts;
}

}  // namespace ui
