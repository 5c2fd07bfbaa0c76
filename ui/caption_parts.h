#pragma once

#include <QList>
#include <QStringView>

namespace ui {

// Where a caption drawn on one line from left to right may be cut into
// parts that are laid out and drawn one by one, so that drawing a long
// caption costs only the parts in sight. A cut is made only where it
// changes nothing the reader sees: between character clusters, and where
// the last letter or number before it that decides a direction (Unicode
// classes L, R, AL, AN) is a left-to-right one, so that no right-to-left
// run is reordered across it. A caption with explicit direction marks
// (embeddings, overrides, isolates) stays whole.
// A part is cut after a blank once it is `length` units long, where a cut
// costs no kerning, or anywhere allowed once it is twice that long.
// Returns the start of every part, the first being 0.
QList<qsizetype> CaptionPartStarts(QStringView shown, qsizetype length);

}  // namespace ui
