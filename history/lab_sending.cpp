#include "history/lab_sending.h"

#include <libpq-fe.h>

#include <memory>

namespace history {

std::string OutboxKey(std::string_view conninfo) {
  const std::string text(conninfo);
  const char* keywords[] = {"dbname", nullptr};
  const char* values[] = {text.c_str(), nullptr};
  // Started, not waited for: libpq has resolved every parameter by then.
  const std::unique_ptr<PGconn, decltype(&PQfinish)> started(
      PQconnectStartParams(keywords, values, 1), &PQfinish);
  PGconn* connection = started.get();
  const auto field = [](const char* value) { return std::string(value ? value : ""); };
  if (!connection || !PQdb(connection) || !PQuser(connection) || !PQhost(connection)) return text;
  return "host=" + field(PQhost(connection)) + " port=" + field(PQport(connection)) +
         " dbname=" + field(PQdb(connection)) + " user=" + field(PQuser(connection));
}

bool RefusedByTheRecord(std::string_view sqlstate) {
  // By SQLSTATE class (PostgreSQL's Appendix A): data (22), integrity (23),
  // rights and the statement (42), check option (44), cardinality (21),
  // triggered changes (09, 27), the grantor or role named (0L, 0P), a
  // feature or limit (0A, 54), functions and procedures (2F, 38, 39), the
  // schema's RAISE (P0) and its own codes (TR); a deferred constraint at
  // commit (40002) too, unlike the rest of class 40.
  if (sqlstate == "40002") return true;
  if (sqlstate.size() != 5) return false;
  static constexpr std::string_view kRefusingClasses[] = {"09", "0A", "0L", "0P", "21", "22",
                                                          "23", "27", "2F", "38", "39", "42",
                                                          "44", "54", "P0", "TR"};
  const std::string_view klass = sqlstate.substr(0, 2);
  for (std::string_view refusing : kRefusingClasses) {
    if (klass == refusing) return true;
  }
  return false;
}

Sending SendWaiting(Outbox& outbox, PgStore& store, std::set<std::string>* on_server) {
  // A page at a time, so that a long outage's presses need no more memory
  // than a page.
  constexpr std::size_t kPage = 100;
  std::set<std::string> none;
  std::set<std::string>& held = on_server ? *on_server : none;
  Sending sending;
  for (;;) {
    const std::vector<NewResult> page = outbox.Waiting(kPage);
    bool kept_back = false;
    for (const NewResult& result : page) {
      if (!held.contains(result.uuid)) {
        const Insertion inserted = store.Insert(result);
        if (!inserted && !RefusedByTheRecord(store.last_sqlstate())) {
          sending.stopped = true;
          sending.why = inserted.error;
          sending.sqlstate = store.last_sqlstate();
          return sending;
        }
        if (inserted) {
          ++sending.recorded;
        } else {
          sending.refused.push_back({result, inserted.error});
        }
      }
      if (outbox.Remove(result.uuid)) {
        held.erase(result.uuid);
      } else {
        // Left in the file when it cannot be written now; the page is not
        // read again this time.
        held.insert(result.uuid);
        kept_back = true;
      }
    }
    if (kept_back || page.size() < kPage) return sending;
  }
}

}  // namespace history
