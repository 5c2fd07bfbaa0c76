#pragma once

namespace ui {

// Lets screen readers and automation clients read the element box as a
// combo box whose value is the text it shows, typed or picked, and open its
// list. Safe to call more than once.
void InstallElementBoxAccessibility();

}  // namespace ui
