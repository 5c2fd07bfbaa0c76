#pragma once

namespace cli {

// Exit statuses of titration-calc; 64, 66 and 74 follow the BSD sysexits
// values so that scripts can tell bad usage and unreadable input apart.
enum ExitStatus : int {
  kContentShown = 0,   // a content in percent (every line of a batch)
  kNoContent = 1,      // "Error", or an empty result field
  kErrorReported = 2,  // the error box's text went to standard error
  kUsageError = 64,
  kInputMissing = 66,  // the batch file cannot be opened
  kInputOutputError = 74,
};

}  // namespace cli
