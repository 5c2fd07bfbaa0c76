// The elements' methods on the lab's server, shared by every bench; the
// server lets reviewers and administrators alone set or change one, and
// writes each change in its audit trail with the method before and after.
#include "history/pg_store.h"
#include "history/pg_text.h"

namespace history {

namespace {

using pg::Result;

// Figures travel and are kept with '.' as their mark, whatever the desktop's.
constexpr char kKeptMark = '.';

// The list as the server keeps it: {"relative", "value", and "from" and
// "to" for a range}, the figures' texts being digits and a '.'.
std::string LimitsJson(const std::vector<MethodLimit>& limits) {
  std::string json = "[";
  for (std::size_t i = 0; i < limits.size(); ++i) {
    const MethodLimit& limit = limits[i];
    if (i) json += ", ";
    json += R"({"relative": )";
    json += limit.relative ? "true" : "false";
    json += R"(, "value": ")" + FormatFixed(limit.value, kKeptMark) + '"';
    if (limit.range) {
      json += R"(, "from": ")" + FormatFixed(limit.range->from, kKeptMark) + '"';
      json += R"(, "to": ")" + FormatFixed(limit.range->to, kKeptMark) + '"';
    }
    json += '}';
  }
  return json + "]";
}

}  // namespace

MethodRead PgStore::ReadMethod(std::string_view element) {
  // A row per figure, r before U, each in its order; an element whose U is
  // empty gives its r alone, one without a method no row.
  const Result read =
      Run("SELECT m.parallels, f.figure, (l.figure ->> 'relative')::boolean, l.figure ->> 'value',"
          " l.figure ->> 'from', l.figure ->> 'to'"
          " FROM titration.methods m"
          " CROSS JOIN LATERAL (VALUES ('r', m.repeatability, 1), ('U', m.uncertainty, 2))"
          "   AS f(figure, limits, k)"
          " CROSS JOIN LATERAL jsonb_array_elements(f.limits) WITH ORDINALITY AS l(figure, n)"
          " WHERE m.element = $1 ORDER BY f.k, l.n",
          {element});
  if (!read.ok()) return {std::nullopt, read.error()->message};
  if (read.rows() == 0) return {};
  ElementMethod method;
  method.parallels = static_cast<std::size_t>(pg_text::Number(read.Text(0, 0)));
  for (int row = 0; row < read.rows(); ++row) {
    MethodLimit limit;
    limit.relative = read.Text(row, 2) == "t";
    const auto value = ParseMethodDecimal(read.Text(row, 3), kKeptMark);
    const auto from =
        read.IsNull(row, 4) ? std::nullopt : ParseMethodDecimal(read.Text(row, 4), kKeptMark);
    const auto to =
        read.IsNull(row, 5) ? std::nullopt : ParseMethodDecimal(read.Text(row, 5), kKeptMark);
    if (!value || read.IsNull(row, 4) != !from || read.IsNull(row, 5) != !to) {
      return {std::nullopt,
              "a figure of the method for " + std::string(element) + " is not a number"};
    }
    limit.value = *value;
    if (from && to) limit.range = ContentRange{*from, *to};
    (read.Text(row, 1) == "r" ? method.repeatability : method.uncertainty).push_back(limit);
  }
  return {method, {}};
}

Outcome PgStore::SetMethod(std::string_view element, const ElementMethod& method,
                           std::string_view) {
  // Who changed it is the session's role, which the server writes itself.
  if (element.empty()) return Outcome::Failed("a method is set for an element");
  if (const auto problem = MethodProblem(method, kKeptMark)) return Outcome::Failed(*problem);
  return Change(
      "INSERT INTO titration.methods AS m (element, parallels, repeatability, uncertainty)"
      " VALUES ($1, $2::integer, $3::jsonb, $4::jsonb)"
      " ON CONFLICT (element) DO UPDATE SET parallels = excluded.parallels,"
      " repeatability = excluded.repeatability, uncertainty = excluded.uncertainty"
      " WHERE (m.parallels, m.repeatability, m.uncertainty)"
      " IS DISTINCT FROM (excluded.parallels, excluded.repeatability, excluded.uncertainty)",
      {element, std::to_string(method.parallels), LimitsJson(method.repeatability),
       LimitsJson(method.uncertainty)});
}

}  // namespace history
