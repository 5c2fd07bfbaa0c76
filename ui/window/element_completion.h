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

// The core's completion rule (core::CompleteTyped) in the box's Qt types.
std::optional<Completion> CompleteTyped(const QStringList& entries, const QString& text,
                                        int selection_start, int selection_length,
                                        const QString& typed);

}  // namespace ui
