#include "ui/window/element_completion.h"

namespace ui {

std::optional<Completion> CompleteTyped(const QStringList& entries, const QString& text,
                                        int selection_start, int selection_length,
                                        const QString& typed) {
  const QString candidate = (selection_length > 0 ? text.left(selection_start) : text) + typed;
  for (int i = 0; i < entries.size(); ++i) {
    const QString& entry = entries.at(i);
    if (entry.startsWith(candidate, Qt::CaseInsensitive)) {
      const QString rest = entry.mid(candidate.size());
      return Completion{i, candidate + rest, static_cast<int>(candidate.size()),
                        static_cast<int>(rest.size())};
    }
  }
  return std::nullopt;
}

}  // namespace ui
