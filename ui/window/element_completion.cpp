/*
 * Wraps the core's completion for the element box: entries, text and typed character go over as
 * UTF-16 strings, and its answer comes back in Qt types.
 */
#include "ui/window/element_completion.h"

#include <string>
#include <vector>

#include "core/element_completion.h"

namespace ui {

std::optional<Completion> CompleteTyped(const QStringList& entries, const QString& text,
                                        int selection_start, int selection_length,
                                        const QString& typed) {
  std::vector<std::u16string> core_entries;
  core_entries.reserve(static_cast<std::size_t>(entries.size()));
  for (const QString& entry : entries) core_entries.push_back(entry.toStdU16String());
  // Both sides count UTF-16 code units, so the positions carry over unchanged. They must not be
  // negative: -1 would become a huge std::size_t.
  const std::optional<core::Completion> completion = core::CompleteTyped(
      core_entries, text.toStdU16String(), static_cast<std::size_t>(selection_start),
      static_cast<std::size_t>(selection_length), typed.toStdU16String());
  if (!completion) return std::nullopt;
  return Completion{static_cast<int>(completion->entry),
                    QString::fromStdU16String(completion->text),
                    static_cast<int>(completion->selection_start),
                    static_cast<int>(completion->selection_length)};
}

}  // namespace ui
