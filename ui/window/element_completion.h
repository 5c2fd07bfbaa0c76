#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ui {

// The element box after a typed character has completed to an entry.
struct Completion {
  int entry;  // the entry the list now marks
  QString text;
  int selection_start;  // the completed rest is selected
  int selection_length;
};

// Completion of one typed character: the candidate is the text before the
// selection (or the whole text when nothing is selected) followed by the
// character; the earliest entry that begins with it, letters compared
// without regard to case, completes it. The candidate keeps the case it was
// typed in. No entry: nullopt, and the character is inserted as usual.
std::optional<Completion> CompleteTyped(const QStringList& entries, const QString& text,
                                        int selection_start, int selection_length,
                                        const QString& typed);

}  // namespace ui
