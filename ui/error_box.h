#pragma once

#include <QString>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace ui {

// One error box: caption and text; it always has the stop icon and one OK
// button.
struct ErrorBox {
  QString caption;
  QString text;
};

// Shows a box and returns when the user has closed it. Tests put a recorder
// in place of the real modal box.
using ErrorBoxDisplay = std::function<void(const ErrorBox& box, QWidget* owner)>;

// The message as the box shows it: a full stop is added when the last
// character's code is above that of the full stop itself.
QString WithFullStop(const QString& message);

// The message box for an error, built but not shown. Its text is plain:
// a message quoting user input must never render as markup.
std::unique_ptr<QMessageBox> MakeErrorBox(const ErrorBox& box, QWidget* owner);

// The real display: the box from MakeErrorBox, modal until closed.
void ShowErrorBox(const ErrorBox& box, QWidget* owner);

}  // namespace ui
