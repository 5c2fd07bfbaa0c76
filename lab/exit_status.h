#pragma once

namespace lab {

// Exit statuses of titration-lab; 64 and 69 follow the BSD sysexits values
// so that scripts can tell bad usage and an unreachable server apart.
enum ExitStatus : int {
  kDone = 0,
  kChainBroken = 1,  // verify: an audit row does not fit
  kRefused = 2,      // the server refused a step (its SQLSTATE and message shown)
  kLoginOpen = 3,    // check-logins: a reviewer may log in without a password
  kUsageError = 64,
  kUnavailable = 69,  // no connection to the server
};

}  // namespace lab
