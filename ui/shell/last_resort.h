#pragma once

#include <QString>
#include <cstdint>
#include <exception>

namespace ui {

// The text of the box for an error outside event handling: class, module,
// address within the module, and the message ending in a full stop.
QString LastResortText(const QString& class_name, const QString& module, std::uintptr_t address,
                       const QString& message);

// The error's class name: the calculation's own name for its errors, the
// demangled type name for any other.
QString ErrorClassName(const std::exception& error);

// Reports an error that escaped start-up or shut-down: in the unowned
// "Application Error" box when the application object exists, else on
// standard error.
void ReportLastResort(const std::exception& error);

}  // namespace ui
