#pragma once

namespace ui {

// Gives the application its own organisation, so that QSettings keeps the
// program's settings in a place of its own (on Linux
// ~/.config/titration/<application name>.conf) instead of Qt's "Unknown
// Organization" folder, which every program without an organisation shares.
// Call after the application's name is set.
void UseOwnSettingsLocation();

// Settings that earlier versions kept under "Unknown Organization" move to
// the current location when that holds none yet; the old ones are removed,
// so this happens at most once. Nothing is moved unless the copy is written.
void CarryOverUnknownOrganizationSettings();

}  // namespace ui
