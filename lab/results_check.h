#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "history/pg_handle.h"

// Checks every result against its audit trail, in one snapshot: its fields
// and content as its insert row recorded them, its label as the trail's
// last label row (or its insert) has it, deleted or live as its last
// deletion or restore says. A result changed round the triggers, or
// removed, shows even though the trail itself fits. Like the chain check,
// a query of this program's own, with no function of the schema's.
namespace lab {

struct ResultMismatch {
  std::int64_t id = 0;  // the lowest id that does not match
  std::string why;
};

struct ResultsCheck {
  std::int64_t results = 0;  // results that were checked
  std::optional<ResultMismatch> first_mismatch;
  std::optional<history::pg::Error> error;
};

ResultsCheck CheckResults(history::pg::Connection& connection);

}  // namespace lab
