// The trail of the lab's results as the History window shows it: labels,
// deletions and restores, who made each (the server's session role) and why.
#include <string>

#include "history/pg_store.h"
#include "history/pg_text.h"

namespace history {

namespace {

using pg_text::LocalText;
using pg_text::Number;

constexpr std::string_view kAuditColumns =
    "SELECT result_id, floor(extract(epoch FROM at))::bigint, what, old_value, new_value, who,"
    " coalesce(reason, '') FROM titration.audit";

std::vector<AuditEntry> EntriesOf(const pg::Result& trail) {
  std::vector<AuditEntry> entries;
  entries.reserve(static_cast<std::size_t>(trail.rows()));
  for (int row = 0; row < trail.rows(); ++row) {
    AuditEntry entry;
    entry.result_id = Number(trail.Text(row, 0));
    entry.time = LocalText(trail.Text(row, 1));
    entry.action = std::string(trail.Text(row, 2));
    // Only label rows hold labels; a deletion's values are times.
    if (entry.action == "label") {
      entry.old_label = trail.OptionalText(row, 3);
      entry.new_label = trail.OptionalText(row, 4);
    }
    entry.person = std::string(trail.Text(row, 5));
    entry.reason = std::string(trail.Text(row, 6));
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

std::vector<AuditEntry> PgStore::AuditOf(std::int64_t id) {
  return AuditOfResults(std::span(&id, 1));
}

std::vector<AuditEntry> PgStore::AuditOfResults(std::span<const std::int64_t> ids) {
  std::string sql(kAuditColumns);
  sql +=
      " WHERE result_id = ANY ($1::bigint[]) AND what IN ('label', 'delete', 'restore') ORDER BY"
      " seq";
  return EntriesOf(Run(sql, {pg_text::ArrayText(ids)}));
}

std::vector<AuditEntry> PgStore::AuditOfRecord() {
  std::string sql(kAuditColumns);
  sql += " WHERE what IN ('label', 'delete', 'restore') ORDER BY seq";
  return EntriesOf(Run(sql));
}

}  // namespace history
