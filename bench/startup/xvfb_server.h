#pragma once

#include <sys/types.h>
#include <string>

namespace startup {

// An Xvfb server on a display number of its own choosing, for as long as
// the object lives. -noreset keeps the server from resetting after each
// client, which would add its own delay to every run.
class XvfbServer {
 public:
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":N", the value for DISPLAY.
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace startup
