#pragma once

#include <QString>
#include <exception>

namespace ui {

// An error's message as its box shows it, with the full-stop rule. A
// calculation error's message is taken whole: it quotes a field's text,
// which may hold NUL characters that would end what() early. Any other
// error gives what().
QString ErrorMessage(const std::exception& error);

}  // namespace ui
