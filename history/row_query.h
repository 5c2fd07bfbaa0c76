#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "history/result_row.h"

// Which results the History window shows and in what order, asked of the
// store as one typed query, so that a record of a million rows is sorted
// and filtered by its indexes and read a page at a time, never held whole.
namespace history {

// The order of the rows; ties, and kPressed itself, go by id (the order
// pressed).
enum class SortColumn {
  kPressed,
  kTime,  // the instant pressed, whatever the offset it was written with
  kElement,
  kMass,
  kEdta,
  kVx,
  kContent,  // as a number
  kLabel,
  kTitrantLot,  // rows without a lot first
  kFactor,
  kAnalyst,  // a lab server's rows only; this PC's record keeps the order pressed
};

struct RowQuery {
  SortColumn sort = SortColumn::kPressed;
  bool descending = false;
  // Rows whose element or sample label holds this text, case ignored
  // (FoldedCase's folding); empty for every row.
  std::string filter;
  // Rows of this analyst (the full name shown); empty for everyone. This
  // PC's record names none, so a name there matches no row.
  std::string analyst;
  // Rows pressed at or after `from` and before `until`, in seconds since
  // 1970 (UTC); the window makes them from the local days chosen.
  std::optional<std::int64_t> from;
  std::optional<std::int64_t> until;
  // Rows not yet reviewed: never reviewed, or changed after signing. Only a
  // record that keeps signatures (a lab's server) has reviewed rows; in
  // this PC's every row is not yet reviewed.
  bool unreviewed = false;
  Visibility visibility = Visibility::kLive;

  friend bool operator==(const RowQuery&, const RowQuery&) = default;
};

// Whether every row `inner` matches is matched by `outer` too, whatever
// the record holds: the same rows or fewer, in any order.
bool IsWithin(const RowQuery& inner, const RowQuery& outer);

// How many rows a query matches, and where one of them is among them
// (none when it does not match).
struct QueryPlace {
  std::int64_t count = 0;
  std::optional<std::int64_t> position;
};

// What the store adds up over every row a query matches, exactly: the
// contents in hundredths, their sum and their sum of squares, so that the
// statistics of a million rows come without a million rows in memory.
struct QuerySums {
  std::int64_t count = 0;
  std::int64_t sum = 0;
  std::int64_t squares = 0;
  std::int64_t smallest = 0;
  std::int64_t largest = 0;
  // Whether every row has the same element, and the same label; that
  // element and label when so.
  bool one_element = false;
  std::string element;
  bool one_label = false;
  std::string label;
  // The database's words when the sums could not be read (an overflow).
  std::string error;

  explicit operator bool() const { return error.empty(); }
};

}  // namespace history
