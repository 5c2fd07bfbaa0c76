#pragma once

#include <QString>
#include <functional>
#include <memory>

class QDialog;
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

// The box for an error, built but not shown: Qt's message box, with its
// text as plain text (a message quoting user input never renders as
// markup), or for a message too long for its label a LongMessageDialog.
std::unique_ptr<QDialog> MakeErrorBox(const ErrorBox& box, QWidget* owner);

// The real display: the box from MakeErrorBox, modal until closed.
void ShowErrorBox(const ErrorBox& box, QWidget* owner);

}  // namespace ui
