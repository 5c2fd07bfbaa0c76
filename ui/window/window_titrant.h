#pragma once

#include <QDate>
#include <QString>
#include <string>

namespace ui {

// The lot of the EDTA solution a press computes with, as the main window
// shows and uses it.
struct WindowTitrant {
  QString lot;
  std::string factor;    // K as the record keeps it, '.' as the mark
  QString shown_factor;  // the same with the decimal mark in use
  QDate expires_on;      // the last day it may be used
};

}  // namespace ui
