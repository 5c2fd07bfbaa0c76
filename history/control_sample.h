#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/control_limit_version.h"

// A control sample as the record keeps it: the sample label as the analysts
// type it and the element (every result with both is one of its results),
// and its versions of limits. Neither a sample nor a version is ever changed
// or removed: new limits are a new version.
namespace history {

// One version of a control sample's limits and, for limits frozen from a
// baseline, the ids of the results they were frozen from, in the order
// pressed (as many as limits.baseline_count).
struct ControlLimits {
  std::int64_t id = 0;  // set by the record
  LimitVersion limits;
  std::vector<std::int64_t> baseline;
  friend bool operator==(const ControlLimits&, const ControlLimits&) = default;
};

struct ControlSample {
  std::int64_t id = 0;  // set by the record
  std::string label;
  std::string element;
  std::vector<ControlLimits> versions;  // in the order they were made
  friend bool operator==(const ControlSample&, const ControlSample&) = default;
};

// The control samples of a record, in the order kept, or why they could not
// be read.
struct ControlSamples {
  std::vector<ControlSample> samples;
  std::string error;
  explicit operator bool() const { return error.empty(); }
};

}  // namespace history
