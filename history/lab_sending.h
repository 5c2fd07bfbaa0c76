#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "history/outbox.h"
#include "history/pg_store.h"
#include "history/result_row.h"

// Presses to the lab's server through this PC's outbox: a press the server
// could not take now waits in the outbox and is sent when the server takes
// it; a press the record's own rules refused is told, never kept waiting
// for an answer that will not change.
namespace history {

// Whether a step failed because the record's own rules refused it: the
// role's rights, the data, an integrity constraint, the schema's checks and
// its TR codes. Its answer will not change by itself. Anything else (the
// server out of reach or shutting down, read-only, out of disk, memory or
// connections, a lock or deadlock, a statement cancelled, a password no
// longer taken, a fault of the server's own) leaves a press waiting.
bool RefusedByTheRecord(std::string_view sqlstate);

// What names the lab's record in the outbox: the server, database and role
// a connection string leads to, as libpq resolves them (its defaults, the
// environment and service file too; never the password), so that
// "connect_timeout=5" added or keys written in another order keep the same
// presses. The text itself when libpq cannot read it.
std::string OutboxKey(std::string_view conninfo);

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
  // It stopped at a press the server could not take now: that one and
  // those after it still wait.
  bool stopped = false;
  std::string why;  // then the server's or libpq's words
  std::string sqlstate;
};

// Sends the presses waiting, in the order pressed, each removed from the
// outbox once the server holds it or refused it; one the server held
// already (its answer lost last time) is not recorded twice, by its uuid.
// A press on the server that the outbox could not let go of (its disk
// full, say) joins `on_server`, is not sent again while it is there, and
// leaves it once it is removed; the sending then ends with that page, and
// the server's uuid check makes sending it again harmless.
Sending SendWaiting(Outbox& outbox, PgStore& store, std::set<std::string>* on_server = nullptr);

}  // namespace history
