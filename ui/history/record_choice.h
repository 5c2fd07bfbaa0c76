#pragma once

#include <QString>
#include <QStringList>

namespace ui {

// The setting that names the record: empty for this PC's file, else a lab
// server's libpq connection string or "service=NAME" (pg_service.conf).
inline constexpr char kRecordConnectionKey[] = "Record/connection";

// The record this run keeps: `--record CONNINFO` (or `--record=CONNINFO`)
// among the program's arguments, so that a lab's IT can set up a bench by
// its menu entry, else the setting. `--record local` is this PC's file
// whatever the setting says. Empty for this PC's file.
QString ChosenRecordConnection(const QStringList& arguments);

}  // namespace ui
