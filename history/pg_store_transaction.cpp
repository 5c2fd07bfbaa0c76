// Several statements of the lab's server as one change: all of it kept, or
// none.
#include "history/pg_store.h"

namespace history {

std::string PgStore::InTransaction(const std::function<std::string()>& step) {
  // Begun once more on a new connection when the old one broke: what the
  // lost transaction did is not there.
  std::string error;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const pg::Result begun = connection_.Execute("BEGIN");
    if (begun.ok()) {
      error = step();
      if (error.empty()) {
        const pg::Result committed = connection_.Execute("COMMIT");
        if (committed.ok()) {
          last_sqlstate_.clear();
          return {};
        }
        error = committed.error()->message;
      }
    } else {
      error = begun.error()->message;
    }
    connection_.Execute("ROLLBACK");
    if (!connection_.broken() || !connection_.Reset()) break;
  }
  return error;
}

}  // namespace history
