// The lab's rows as a RowQuery asks for them: sorted on the indexes of lab
// schema 009 and read a page at a time by key (the page's ids first, then
// their rows as RowsOf reads them), filtered with the server's ICU lower(),
// added up by the server in exact numerics. Every value is bound.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "history/pg_store.h"
#include "history/pg_text.h"

namespace history {

namespace {

using pg::Param;
using pg::Result;
using pg_text::Number;

constexpr std::string_view kAnalystName =
    "coalesce((SELECT full_name FROM titration.people WHERE role_name = recorded_by),"
    " recorded_by::text)";

// The value the rows are sorted by; empty for the order pressed (the lot and
// its K, which the server has no index to sort by).
std::string_view KeyOf(SortColumn column) {
  switch (column) {
    case SortColumn::kTime:
      return "pressed_at";
    case SortColumn::kElement:
      return "element";
    case SortColumn::kMass:
      return "sample_mass";
    case SortColumn::kEdta:
      return "volume_edta";
    case SortColumn::kVx:
      return "volume_x";
    case SortColumn::kContent:
      return "content_hundredths";
    case SortColumn::kLabel:
      return "label";
    case SortColumn::kAnalyst:
      return kAnalystName;
    case SortColumn::kPressed:
    case SortColumn::kTitrantLot:
    case SortColumn::kFactor:
      break;
  }
  return {};
}

// A statement's text with its values, numbered $1, $2, ... as they come.
struct Sql {
  std::string text;
  std::vector<std::string> values;

  std::string Next(std::string value, std::string_view type) {
    values.push_back(std::move(value));
    return "$" + std::to_string(values.size()) + "::" + std::string(type);
  }
};

Sql Select(std::string_view columns, const RowQuery& query) {
  Sql sql;
  sql.text = "SELECT " + std::string(columns) + " FROM titration.results WHERE true";
  if (query.visibility == Visibility::kLive) sql.text += " AND deleted_at IS NULL";
  if (!query.filter.empty()) {
    const std::string needle = sql.Next(query.filter, "text");
    // Folded by ICU's root locale, whatever the database's own ctype (C
    // folds ASCII only).
    const std::string folded = "lower(" + needle + " COLLATE \"und-x-icu\")";
    sql.text += " AND (strpos(lower(element COLLATE \"und-x-icu\"), " + folded +
                ") > 0 OR strpos(lower(label COLLATE \"und-x-icu\"), " + folded + ") > 0)";
  }
  if (!query.analyst.empty()) {
    sql.text += " AND " + std::string(kAnalystName) + " = " + sql.Next(query.analyst, "text");
  }
  if (query.from) {
    sql.text +=
        " AND pressed_at >= to_timestamp(" + sql.Next(std::to_string(*query.from), "bigint") + ")";
  }
  if (query.until) {
    sql.text +=
        " AND pressed_at < to_timestamp(" + sql.Next(std::to_string(*query.until), "bigint") + ")";
  }
  if (query.unreviewed) sql.text += " AND signature_state IN ('recorded', 'changed')";
  return sql;
}

bool Descending(const RowQuery& query, bool backwards) { return query.descending != backwards; }

std::string Order(const RowQuery& query, bool backwards) {
  const std::string_view direction = Descending(query, backwards) ? " DESC" : " ASC";
  std::string order = " ORDER BY ";
  if (const std::string_view key = KeyOf(query.sort); !key.empty()) {
    order += std::string(key) + std::string(direction) + ", ";
  }
  return order + "id" + std::string(direction);
}

// The rows beyond the row `id` in that direction: beyond its sort value,
// then its id.
void AppendBeyond(Sql& sql, const RowQuery& query, bool backwards, std::int64_t id) {
  const std::string beyond = Descending(query, backwards) ? " < " : " > ";
  const std::string anchor = sql.Next(std::to_string(id), "bigint");
  const std::string_view key = KeyOf(query.sort);
  if (key.empty()) {
    sql.text += " AND id" + beyond + anchor;
    return;
  }
  sql.text += " AND (" + std::string(key) + ", id)" + beyond + "((SELECT " + std::string(key) +
              " FROM titration.results WHERE id = " + anchor + "), " + anchor + ")";
}

std::vector<Param> ParamsOf(const Sql& sql) {
  return std::vector<Param>(sql.values.begin(), sql.values.end());
}

}  // namespace

Result PgStore::RunQuery(std::string_view sql, std::span<const Param> params) {
  Result result = connection_.Execute(sql, params);
  if (!result.ok() && connection_.broken() && connection_.Reset()) {
    result = connection_.Execute(sql, params);
  }
  last_sqlstate_ = result.ok() ? std::string() : result.error()->sqlstate;
  return result;
}

std::vector<std::string> PgStore::AnalystNames() {
  // Every person ever added (a row is never removed, so someone who left
  // the lab is still found among the rows they recorded).
  const Result people = RunQuery("SELECT full_name FROM titration.people ORDER BY full_name", {});
  std::vector<std::string> names;
  if (!people.ok()) return names;
  names.reserve(static_cast<std::size_t>(people.rows()));
  for (int row = 0; row < people.rows(); ++row) names.emplace_back(people.Text(row, 0));
  return names;
}

std::int64_t PgStore::QueryCount(const RowQuery& query) {
  const Sql sql = Select("count(*)", query);
  const Result count = RunQuery(sql.text, ParamsOf(sql));
  return count.ok() ? Number(count.Text(0, 0)) : 0;
}

std::vector<RecordedResult> PgStore::QueryPage(const RowQuery& query, bool backwards,
                                               std::int64_t id, std::int64_t offset,
                                               std::size_t limit) {
  Sql sql = Select("id", query);
  if (id != 0) AppendBeyond(sql, query, backwards, id);
  sql.text += Order(query, backwards);
  sql.text += " OFFSET " + sql.Next(std::to_string(offset), "bigint");
  sql.text += " LIMIT " + sql.Next(std::to_string(limit), "bigint");
  const Result page = RunQuery(sql.text, ParamsOf(sql));
  if (!page.ok()) return {};
  std::vector<std::int64_t> ids;
  ids.reserve(static_cast<std::size_t>(page.rows()));
  for (int row = 0; row < page.rows(); ++row) ids.push_back(Number(page.Text(row, 0)));
  if (backwards) std::ranges::reverse(ids);
  // RowsOf reads them in the order pressed; they go back into the query's.
  std::vector<RecordedResult> rows = RowsOf(ids);
  std::unordered_map<std::int64_t, std::size_t> place;
  for (std::size_t i = 0; i < ids.size(); ++i) place.emplace(ids[i], i);
  std::ranges::sort(rows, {}, [&](const RecordedResult& row) { return place[row.id]; });
  return rows;
}

std::vector<RecordedResult> PgStore::QueryRowsAfter(const RowQuery& query, std::int64_t id,
                                                    std::size_t limit) {
  return QueryPage(query, false, id, 0, limit);
}

std::vector<RecordedResult> PgStore::QueryRowsBefore(const RowQuery& query, std::int64_t id,
                                                     std::size_t limit) {
  return QueryPage(query, true, id, 0, limit);
}

std::vector<RecordedResult> PgStore::QueryRowsFromStart(const RowQuery& query, std::int64_t offset,
                                                        std::size_t limit) {
  return QueryPage(query, false, 0, offset, limit);
}

std::vector<RecordedResult> PgStore::QueryRowsFromEnd(const RowQuery& query, std::int64_t offset,
                                                      std::size_t limit) {
  return QueryPage(query, true, 0, offset, limit);
}

std::optional<std::int64_t> PgStore::PositionOf(const RowQuery& query, std::int64_t id) {
  Sql matches = Select("count(*)", query);
  matches.text += " AND id = " + matches.Next(std::to_string(id), "bigint");
  const Result match = RunQuery(matches.text, ParamsOf(matches));
  if (!match.ok() || Number(match.Text(0, 0)) != 1) return std::nullopt;
  Sql before = Select("count(*)", query);
  AppendBeyond(before, query, true, id);
  const Result count = RunQuery(before.text, ParamsOf(before));
  if (!count.ok()) return std::nullopt;
  return Number(count.Text(0, 0));
}

QueryPlace PgStore::CountAndPositionOf(const RowQuery& query, std::int64_t id) {
  // One pass over the matching rows for both: a filter's scan is the cost.
  const Sql where = Select("", query);
  Sql sql = where;
  sql.text.clear();
  AppendBeyond(sql, query, true, id);
  const std::string anchor = sql.Next(std::to_string(id), "bigint");
  sql.text = "SELECT count(*), count(*) FILTER (WHERE true" + sql.text +
             "), count(*) FILTER (WHERE id = " + anchor + ")" +
             where.text.substr(where.text.find(" FROM "));
  const Result counts = RunQuery(sql.text, ParamsOf(sql));
  QueryPlace place;
  if (!counts.ok()) return place;
  place.count = Number(counts.Text(0, 0));
  if (Number(counts.Text(0, 2)) == 1) place.position = Number(counts.Text(0, 1));
  return place;
}

QuerySums PgStore::SumsOf(const RowQuery& query) {
  // numeric sums, exact at any count; told when beyond 64 bits.
  const Sql sql = Select(
      "count(*), coalesce(sum(content_hundredths), 0)::bigint,"
      " coalesce(sum(content_hundredths::numeric * content_hundredths), 0)::bigint,"
      " min(content_hundredths), max(content_hundredths), min(element COLLATE \"C\"),"
      " max(element COLLATE \"C\"), min(label COLLATE \"C\"), max(label COLLATE \"C\")",
      query);
  const Result sums = RunQuery(sql.text, ParamsOf(sql));
  QuerySums read;
  if (!sums.ok()) {
    read.error = sums.error()->message;
    return read;
  }
  read.count = Number(sums.Text(0, 0));
  read.sum = Number(sums.Text(0, 1));
  read.squares = Number(sums.Text(0, 2));
  if (read.count > 0) {
    read.smallest = Number(sums.Text(0, 3));
    read.largest = Number(sums.Text(0, 4));
    read.element = std::string(sums.Text(0, 5));
    read.one_element = read.element == sums.Text(0, 6);
    read.label = std::string(sums.Text(0, 7));
    read.one_label = read.label == sums.Text(0, 8);
  }
  return read;
}

bool PgStore::ForEachMatching(const RowQuery& query,
                              const std::function<bool(const RecordedResult&)>& take) {
  constexpr std::size_t kPageRows = 1000;
  std::int64_t after = 0;
  for (;;) {
    const std::vector<RecordedResult> rows = QueryRowsAfter(query, after, kPageRows);
    if (!last_sqlstate_.empty()) return false;
    for (const RecordedResult& row : rows) {
      if (!take(row)) return true;
    }
    if (rows.size() < kPageRows) return true;
    after = rows.back().id;
  }
}

}  // namespace history
