#include "history/lab_sending.h"

namespace history {

bool ServerUnreachable(std::string_view sqlstate) {
  return sqlstate.starts_with("08") || sqlstate == "57P01" || sqlstate == "57P02" ||
         sqlstate == "57P03";
}

Sending SendWaiting(Outbox& outbox, PgStore& store) {
  // A page at a time, so that a long outage's presses need no more memory
  // than a page.
  constexpr std::size_t kPage = 100;
  Sending sending;
  for (;;) {
    const std::vector<NewResult> page = outbox.Waiting(kPage);
    for (const NewResult& result : page) {
      const Insertion inserted = store.Insert(result);
      if (!inserted && ServerUnreachable(store.last_sqlstate())) {
        sending.unreachable = true;
        sending.why = inserted.error;
        return sending;
      }
      if (inserted) {
        ++sending.recorded;
      } else {
        sending.refused.push_back({result, inserted.error});
      }
      // Left in the file when it cannot be written now, it is sent again
      // next time and the server still records it once; this sending ends
      // rather than read the same page again and again.
      if (!outbox.Remove(result.uuid)) return sending;
    }
    if (page.size() < kPage) return sending;
  }
}

}  // namespace history
