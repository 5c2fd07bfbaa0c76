// The record's rows as a RowQuery asks for them: sorted on the live rows'
// indexes (schema step 9) and read a page at a time by key, filtered by the
// registered fold, added up by SQLite in exact integers.
#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "history/case_fold.h"
#include "history/record.h"
#include "history/record_columns.h"
#include "history/record_query.h"

namespace history {

namespace {

using Value = std::variant<std::int64_t, std::string>;

// A statement's text and the values its "?" take, in order.
struct Sql {
  std::string text;
  std::vector<Value> values;
};

void HoldsFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  // One buffer per thread for the folded texts: a filter calls this for
  // every row.
  thread_local std::string scratch;
  const auto text_of = [](sqlite3_value* value) {
    const auto* bytes = sqlite3_value_text(value);
    return bytes == nullptr
               ? std::string_view()
               : std::string_view(reinterpret_cast<const char*>(bytes),
                                  static_cast<std::size_t>(sqlite3_value_bytes(value)));
  };
  const std::string_view needle = text_of(arguments[2]);
  const bool holds = HoldsFolded(text_of(arguments[0]), needle, scratch) ||
                     HoldsFolded(text_of(arguments[1]), needle, scratch);
  sqlite3_result_int(context, holds ? 1 : 0);
}

// The value the rows are sorted by, as the indexes of schema step 9 hold
// it; empty for the order pressed (this PC's record names no analyst).
std::string_view KeyOf(SortColumn column) {
  switch (column) {
    case SortColumn::kTime:
      return "unixepoch(time)";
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
    case SortColumn::kTitrantLot:
      return "coalesce(titrant_lot, '')";
    case SortColumn::kFactor:
      return "coalesce(titrant_factor, '')";
    case SortColumn::kPressed:
    case SortColumn::kAnalyst:
      break;
  }
  return {};
}

// Whether the sort's value is an integer (else a text).
bool IntegerKey(SortColumn column) {
  return column == SortColumn::kTime || column == SortColumn::kContent;
}

// The rows the query matches, as a WHERE clause.
Sql Where(const RowQuery& query) {
  Sql sql{" WHERE 1", {}};
  if (query.visibility == Visibility::kLive) sql.text += " AND deleted_at IS NULL";
  if (!query.filter.empty()) {
    sql.text += " AND titration_holds(element, label, ?)";
    sql.values.emplace_back(FoldedCase(query.filter));
  }
  // Nobody's name is in this PC's record.
  if (!query.analyst.empty()) sql.text += " AND 0";
  if (query.from) {
    sql.text += " AND unixepoch(time) >= ?";
    sql.values.emplace_back(*query.from);
  }
  if (query.until) {
    sql.text += " AND unixepoch(time) < ?";
    sql.values.emplace_back(*query.until);
  }
  return sql;
}

// The direction rows are read in: the query's own, or against it.
bool Descending(const RowQuery& query, bool backwards) { return query.descending != backwards; }

std::string Order(const RowQuery& query, bool backwards) {
  const std::string_view direction = Descending(query, backwards) ? " DESC" : " ASC";
  std::string order = " ORDER BY ";
  if (const std::string_view key = KeyOf(query.sort); !key.empty()) {
    order += key;
    order += direction;
    order += ", ";
  }
  order += "id";
  order += direction;
  return order;
}

// The rows beyond the row `id` when reading in that direction: beyond its
// key, the sort value and then the id.
void AppendBeyond(Sql& sql, const RowQuery& query, bool backwards, std::int64_t id) {
  const std::string_view beyond = Descending(query, backwards) ? " < " : " > ";
  const std::string_view key = KeyOf(query.sort);
  if (key.empty()) {
    sql.text += " AND id";
    sql.text += beyond;
    sql.text += "?";
    sql.values.emplace_back(id);
    return;
  }
  sql.text += " AND (";
  sql.text += key;
  sql.text += ", id)";
  sql.text += beyond;
  sql.text += "((SELECT ";
  sql.text += key;
  sql.text += " FROM results WHERE id = ?), ?)";
  sql.values.emplace_back(id);
  sql.values.emplace_back(id);
}

Sql Select(std::string_view columns, const RowQuery& query) {
  Sql where = Where(query);
  Sql sql{"SELECT " + std::string(columns) + " FROM results" + where.text, std::move(where.values)};
  return sql;
}

void Bind(sqlite::Statement& statement, const std::vector<Value>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    std::visit([&](const auto& value) { statement.Bind(index, value); }, values[i]);
  }
}

std::int64_t CountRows(sqlite::Statement& count, const std::vector<Value>& values) {
  Bind(count, values);
  const std::int64_t rows = count.Step() == SQLITE_ROW ? count.Integer(0) : 0;
  count.Reset();
  return rows;
}

}  // namespace

bool RegisterQueryFunctions(sqlite3* db) {
  return sqlite3_create_function(db, "titration_holds", 3,
                                 SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                 &HoldsFunction, nullptr, nullptr) == SQLITE_OK;
}

std::int64_t Record::QueryCount(const RowQuery& query) {
  const Sql sql = Select("count(*)", query);
  sqlite::Statement& count = Prepared(sql.text);
  Bind(count, sql.values);
  const std::int64_t rows = count.Step() == SQLITE_ROW ? count.Integer(0) : 0;
  count.Reset();
  return rows;
}

namespace {

// A page read from `id` on (0: from the end it starts at), `offset` rows
// further, in the query's order or against it.
Sql PageSql(const RowQuery& query, bool backwards, std::int64_t id, std::int64_t offset,
            std::size_t limit) {
  Sql sql = Select(kRecordColumns, query);
  if (id != 0) AppendBeyond(sql, query, backwards, id);
  sql.text += Order(query, backwards);
  sql.text += " LIMIT ? OFFSET ?";
  sql.values.emplace_back(static_cast<std::int64_t>(limit));
  sql.values.emplace_back(offset);
  return sql;
}

}  // namespace

std::vector<RecordedResult> Record::QueryRowsAfter(const RowQuery& query, std::int64_t id,
                                                   std::size_t limit) {
  const Sql sql = PageSql(query, false, id, 0, limit);
  sqlite::Statement& page = Prepared(sql.text);
  Bind(page, sql.values);
  return Read(page);
}

std::vector<RecordedResult> Record::QueryRowsBefore(const RowQuery& query, std::int64_t id,
                                                    std::size_t limit) {
  const Sql sql = PageSql(query, true, id, 0, limit);
  sqlite::Statement& page = Prepared(sql.text);
  Bind(page, sql.values);
  std::vector<RecordedResult> rows = Read(page);
  std::ranges::reverse(rows);
  return rows;
}

std::vector<RecordedResult> Record::QueryRowsFromStart(const RowQuery& query, std::int64_t offset,
                                                       std::size_t limit) {
  const Sql sql = PageSql(query, false, 0, offset, limit);
  sqlite::Statement& page = Prepared(sql.text);
  Bind(page, sql.values);
  return Read(page);
}

std::vector<RecordedResult> Record::QueryRowsFromEnd(const RowQuery& query, std::int64_t offset,
                                                     std::size_t limit) {
  const Sql sql = PageSql(query, true, 0, offset, limit);
  sqlite::Statement& page = Prepared(sql.text);
  Bind(page, sql.values);
  std::vector<RecordedResult> rows = Read(page);
  std::ranges::reverse(rows);
  return rows;
}

std::optional<std::int64_t> Record::PositionOf(const RowQuery& query, std::int64_t id) {
  Sql matches = Select("count(*)", query);
  matches.text += " AND id = ?";
  matches.values.emplace_back(id);
  if (CountRows(Prepared(matches.text), matches.values) != 1) return std::nullopt;
  const std::string_view key = KeyOf(query.sort);
  const std::string_view before = query.descending ? " > " : " < ";
  Sql earlier = Select("count(*)", query);
  if (key.empty()) {
    earlier.text += " AND id" + std::string(before) + "?";
    earlier.values.emplace_back(id);
    return CountRows(Prepared(earlier.text), earlier.values);
  }
  // The rows before its key: those of a smaller value, then those of its
  // value and a smaller id. Each a range of the sort's index counted as it
  // stands, with no row read.
  Sql value_sql{"SELECT " + std::string(key) + " FROM results WHERE id = ?", {id}};
  sqlite::Statement& read = Prepared(value_sql.text);
  Bind(read, value_sql.values);
  if (read.Step() != SQLITE_ROW) {
    read.Reset();
    return std::nullopt;
  }
  const Value value = IntegerKey(query.sort) ? Value(read.Integer(0)) : Value(read.Text(0));
  read.Reset();
  Sql ties = earlier;
  earlier.text += " AND " + std::string(key) + std::string(before) + "?";
  earlier.values.push_back(value);
  ties.text += " AND " + std::string(key) + " = ? AND id" + std::string(before) + "?";
  ties.values.push_back(value);
  ties.values.emplace_back(id);
  return CountRows(Prepared(earlier.text), earlier.values) +
         CountRows(Prepared(ties.text), ties.values);
}

QueryPlace Record::CountAndPositionOf(const RowQuery& query, std::int64_t id) {
  // Without a filter, counts of index ranges; with one, one pass over the
  // matching rows for both, as the filter's scan is the cost.
  if (query.filter.empty()) return {QueryCount(query), PositionOf(query, id)};
  Sql before{"", {}};
  AppendBeyond(before, query, true, id);
  Sql sql = Where(query);
  Sql counts{"SELECT count(*), count(*) FILTER (WHERE 1" + before.text +
                 "), count(*) FILTER (WHERE id = ?) FROM results" + sql.text,
             std::move(before.values)};
  counts.values.emplace_back(id);
  for (Value& value : sql.values) counts.values.push_back(std::move(value));
  sqlite::Statement& read = Prepared(counts.text);
  Bind(read, counts.values);
  QueryPlace place;
  if (read.Step() == SQLITE_ROW) {
    place.count = read.Integer(0);
    if (read.Integer(2) == 1) place.position = read.Integer(1);
  }
  read.Reset();
  return place;
}

QuerySums Record::SumsOf(const RowQuery& query) {
  // The live rows of the whole record: the sums from the content's index
  // alone, the extremes each from the end of its index. Otherwise one
  // pass over the matching rows.
  const bool whole = query.visibility == Visibility::kLive && query.filter.empty() &&
                     query.analyst.empty() && !query.from && !query.until;
  constexpr std::string_view kLive = " FROM results WHERE deleted_at IS NULL)";
  const Sql where = Where(query);
  std::string text;
  if (whole) {
    text = "SELECT n, s, q, typeof(q), (SELECT min(content_hundredths)" + std::string(kLive) +
           ", (SELECT max(content_hundredths)" + std::string(kLive) + ", (SELECT min(element)" +
           std::string(kLive) + ", (SELECT max(element)" + std::string(kLive) +
           ", (SELECT min(label)" + std::string(kLive) + ", (SELECT max(label)" +
           std::string(kLive) +
           " FROM (SELECT count(*) AS n, coalesce(sum(c), 0) AS s, coalesce(sum(c * c), 0) AS q"
           " FROM (SELECT content_hundredths AS c FROM results INDEXED BY results_live_content"
           " WHERE deleted_at IS NULL))";
  } else {
    text =
        "SELECT n, s, q, typeof(q), lo, hi, e0, e1, l0, l1 FROM (SELECT count(*) AS n,"
        " coalesce(sum(content_hundredths), 0) AS s,"
        " coalesce(sum(content_hundredths * content_hundredths), 0) AS q,"
        " min(content_hundredths) AS lo, max(content_hundredths) AS hi, min(element) AS e0,"
        " max(element) AS e1, min(label) AS l0, max(label) AS l1 FROM results" +
        where.text + ")";
  }
  sqlite::Statement& sums = Prepared(text);
  if (!whole) Bind(sums, where.values);
  QuerySums read;
  if (sums.Step() != SQLITE_ROW) {
    // An overflow of the sums is told, never wrapped.
    read.error = sums.error().empty() ? std::string("the sums could not be read") : sums.error();
    sums.Reset();
    return read;
  }
  // A square beyond 64 bits becomes a floating value in SQLite: never
  // exact, so refused.
  if (sums.Text(3) != "integer") {
    read.error = "the sum of squares is beyond 64 bits (integer overflow)";
    sums.Reset();
    return read;
  }
  read.count = sums.Integer(0);
  read.sum = sums.Integer(1);
  read.squares = sums.Integer(2);
  read.smallest = sums.Integer(4);
  read.largest = sums.Integer(5);
  if (read.count > 0) {
    read.element = sums.Text(6);
    read.one_element = read.element == sums.Text(7);
    read.label = sums.Text(8);
    read.one_label = read.label == sums.Text(9);
  }
  sums.Reset();
  return read;
}

bool Record::ForEachMatching(const RowQuery& query,
                             const std::function<bool(const RecordedResult&)>& take) {
  // In pages by key, so that `take` may use the record between them and
  // memory holds one page however many rows match.
  constexpr std::size_t kPageRows = 1000;
  std::int64_t after = 0;
  for (;;) {
    const std::vector<RecordedResult> rows = QueryRowsAfter(query, after, kPageRows);
    for (const RecordedResult& row : rows) {
      if (!take(row)) return true;
    }
    if (rows.size() < kPageRows) return true;
    after = rows.back().id;
  }
}

}  // namespace history
