// The server tells of every change to a result (history/lab_schema's
// result_audited trigger NOTIFYs on titration_results), so that a bench
// follows the others' presses as they come instead of polling.
#include <libpq-fe.h>

#include "history/pg_store.h"

namespace history {

int PgStore::ChangeSocket() {
  if (listener_.broken()) {
    // Its own connection: a notification then never waits behind a query,
    // and the store's connection can be made again without it.
    listener_ = connection_.Twin();
    if (!listener_.ok() || !listener_.Execute("LISTEN titration_results").ok()) {
      listener_ = pg::Connection();
      return -1;
    }
  }
  return PQsocket(listener_.get());
}

bool PgStore::TakeChanges() {
  if (listener_.broken()) return false;
  // Lost, notifications may have been missed: the record is read again.
  if (PQconsumeInput(listener_.get()) == 0) {
    listener_ = pg::Connection();
    return true;
  }
  bool told = false;
  while (PGnotify* notify = PQnotifies(listener_.get())) {
    PQfreemem(notify);
    told = true;
  }
  return told;
}

}  // namespace history
