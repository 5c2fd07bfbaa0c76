#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "history/outbox.h"
#include "history/pg_store.h"
#include "history/result_row.h"

// Presses to the lab's server through this PC's outbox: a press the server
// could not be reached for waits in the outbox and is sent when the server
// answers again; a press the server refused is told, never kept waiting for
// an answer that will not change.
namespace history {

// Whether a step failed because the server could not be reached or the
// connection was lost (SQLSTATE class 08; the server shutting down, crashed
// or starting up), rather than because the server judged the press.
bool ServerUnreachable(std::string_view sqlstate);

struct Refusal {
  NewResult result;
  std::string why;  // the server's words
};

// What one sending of the outbox did.
struct Sending {
  std::size_t recorded = 0;
  // Refused by the server, and so taken out of the outbox: they are not in
  // the lab's record.
  std::vector<Refusal> refused;
  // It stopped at a press the server could not be reached for: that one and
  // those after it still wait.
  bool unreachable = false;
  std::string why;  // then libpq's words
};

// Sends the presses waiting, in the order pressed, each removed from the
// outbox once the server holds it or refused it; one the server held
// already (its answer lost last time) is not recorded twice, by its uuid.
Sending SendWaiting(Outbox& outbox, PgStore& store);

}  // namespace history
