#pragma once

#include <QString>

namespace ui {

class Field;

// Lets screen readers and automation clients read, follow and edit fields.
// Safe to call more than once.
void InstallFieldAccessibility();

// Tell assistive technology what changed; nothing is done while none
// listens.
void NotifyTextChanged(Field* field, const QString& before, const QString& after);
void NotifyCursorMoved(Field* field, int position);
void NotifySelectionChanged(Field* field, int start, int end);

}  // namespace ui
