// The elements' methods in the record: r and U as typed, by range, and the
// number of parallels, each change in the audit trail.
#include <sqlite3.h>

#include "history/method_text.h"
#include "history/record.h"
#include "history/timestamp.h"

namespace history {

namespace {

// The record keeps every figure with '.' as its mark, whatever the
// desktop's.
constexpr char kKeptMark = '.';

Outcome Run(sqlite::Statement& statement) {
  return statement.Step() == SQLITE_DONE ? Outcome::Done() : Outcome::Failed(statement.error());
}

}  // namespace

// Three results are possible: a method, an error, or neither when no method is kept for the
// element. SetMethod relies on the difference between the last two: an error stops it, while no
// method means a first one is being set.
MethodRead Record::ReadMethod(std::string_view element) {
  sqlite::Statement& method = Prepared("SELECT parallels FROM methods WHERE element = ?1");
  method.Bind(1, element);
  const int step = method.Step();
  const std::int64_t parallels = step == SQLITE_ROW ? method.Integer(0) : 0;
  const std::string error = step == SQLITE_ROW || step == SQLITE_DONE ? "" : method.error();
  // Parallels and error were copied above, since the row ends with this Reset.
  method.Reset();
  if (!error.empty()) return {std::nullopt, error};
  if (step == SQLITE_DONE) return {};
  ElementMethod read;
  read.parallels = static_cast<std::size_t>(parallels);
  sqlite::Statement& limits = Prepared(
      "SELECT figure, relative, value, range_from, range_to FROM method_limits "
      "WHERE element = ?1 ORDER BY figure, position");
  limits.Bind(1, element);
  int row = SQLITE_ROW;
  std::string unreadable;
  while ((row = limits.Step()) == SQLITE_ROW) {
    MethodLimit limit;
    limit.relative = limits.Integer(1) != 0;
    const auto value = ParseMethodDecimal(limits.Text(2), kKeptMark);
    const auto from = limits.OptionalText(3);
    const auto to = limits.OptionalText(4);
    // An absent bound and one that does not parse both end as nullopt here, so the check below
    // compares with the stored text. NULL gives false and false and passes; "abc" gives true and
    // false and is refused.
    const auto range_from = from ? ParseMethodDecimal(*from, kKeptMark) : std::nullopt;
    const auto range_to = to ? ParseMethodDecimal(*to, kKeptMark) : std::nullopt;
    // A figure changed by hand into something no method could hold.
    if (!value || bool(from) != bool(range_from) || bool(to) != bool(range_to)) {
      unreadable = "a figure of the method for " + std::string(element) + " is not a number";
      break;
    }
    limit.value = *value;
    if (range_from && range_to) limit.range = ContentRange{*range_from, *range_to};
    (limits.Text(0) == "r" ? read.repeatability : read.uncertainty).push_back(limit);
  }
  // After the break row is still SQLITE_ROW, so the first condition keeps the message about the
  // figure.
  if (unreadable.empty() && row != SQLITE_DONE) unreadable = limits.error();
  limits.Reset();
  if (!unreadable.empty()) return {std::nullopt, unreadable};
  return {read, {}};
}

// Replaces the element's whole method and writes old and new as summaries to the audit trail, all
// in one transaction. If the method kept before cannot be read, nothing is replaced.
Outcome Record::SetMethod(std::string_view element, const ElementMethod& method,
                          std::string_view by) {
  if (element.empty()) return Outcome::Failed("a method is set for an element");
  if (const auto problem = MethodProblem(method, kKeptMark)) return Outcome::Failed(*problem);
  const std::string now = CurrentTimestamp();
  const std::string summary = MethodSummary(method, kKeptMark);
  return InTransaction([&] {
    // Read inside the transaction, so the old method in the audit entry is the one this change
    // replaces.
    const MethodRead before = ReadMethod(element);
    if (!before) return Outcome::Failed(before.error);
    const std::optional<std::string> old_summary =
        before.method ? std::optional(MethodSummary(*before.method, kKeptMark)) : std::nullopt;
    // The same method set again writes nothing, not even an audit entry. For a first method
    // old_summary is empty and never equals the new text.
    if (old_summary == summary) return Outcome::Done();
    // The old limits go first because the new list may be shorter: going from three ranges to one
    // would otherwise leave positions 2 and 3 in place.
    sqlite::Statement& forget = Prepared("DELETE FROM method_limits WHERE element = ?1");
    forget.Bind(1, element);
    if (Outcome forgotten = Run(forget); !forgotten) return forgotten;
    sqlite::Statement& set = Prepared(
        "INSERT INTO methods (element, parallels) VALUES (?1, ?2) "
        "ON CONFLICT (element) DO UPDATE SET parallels = excluded.parallels");
    set.Bind(1, element);
    set.Bind(2, static_cast<std::int64_t>(method.parallels));
    if (Outcome kept = Run(set); !kept) return kept;
    sqlite::Statement& insert = Prepared(
        "INSERT INTO method_limits (element, figure, position, relative, value, range_from, "
        "range_to) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    // ReadMethod sorts limits by these names: "r" goes to repeatability, any other to uncertainty.
    for (const auto& [figure, limits] :
         {std::pair{"r", &method.repeatability}, std::pair{"U", &method.uncertainty}}) {
      for (std::size_t i = 0; i < limits->size(); ++i) {
        const MethodLimit& limit = (*limits)[i];
        insert.Reset();
        insert.Bind(1, element);
        insert.Bind(2, std::string_view(figure));
        // Positions count from 1 within each figure, and ReadMethod orders by them, so the limits
        // come back in the order given.
        insert.Bind(3, static_cast<std::int64_t>(i + 1));
        insert.Bind(4, std::int64_t{limit.relative ? 1 : 0});
        insert.Bind(5, FormatFixed(limit.value, kKeptMark));
        if (limit.range) {
          insert.Bind(6, FormatFixed(limit.range->from, kKeptMark));
          insert.Bind(7, FormatFixed(limit.range->to, kKeptMark));
        } else {
          // Bindings outlive a Reset in SQLite. Without these NULLs a limit with no range would be
          // stored with the range of the limit before it.
          insert.BindNull(6);
          insert.BindNull(7);
        }
        if (Outcome kept = Run(insert); !kept) return kept;
      }
    }
    sqlite::Statement& audit = Prepared(
        "INSERT INTO method_audit (element, time, old_method, new_method, by) "
        "VALUES (?1, ?2, ?3, ?4, ?5)");
    audit.Bind(1, element);
    audit.Bind(2, now);
    if (old_summary) {
      audit.Bind(3, *old_summary);
    } else {
      // Marks a first method. It is bound outright because the statement is kept between calls and
      // could still hold an earlier summary.
      audit.BindNull(3);
    }
    audit.Bind(4, summary);
    audit.Bind(5, by);
    // The audit entry's outcome decides the transaction: if it cannot be written, the method
    // change is rolled back too.
    return Run(audit);
  });
}

}  // namespace history
