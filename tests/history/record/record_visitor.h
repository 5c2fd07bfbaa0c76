#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "history/record.h"

namespace record_test {

// Another program that, whenever asked, opens a record, counts its live
// rows and closes it. Start it before this process opens the record: a
// child forked later would inherit this process's view of the file's locks.
class Visitor {
 public:
  Visitor() {
    int asks[2];
    int answers[2];
    if (::pipe(asks) != 0 || ::pipe(answers) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(asks[1]);
      ::close(answers[0]);
      Serve(asks[0], answers[1]);
    }
    ::close(asks[0]);
    ::close(answers[1]);
    ask_ = asks[1];
    answer_ = answers[0];
  }
  ~Visitor() {
    ::close(ask_);
    ::close(answer_);
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
  }
  Visitor(const Visitor&) = delete;
  Visitor& operator=(const Visitor&) = delete;

  // The live rows the visit saw, or -1.
  std::int64_t Visit(const std::filesystem::path& file) {
    const std::string name = file.string();
    const std::uint32_t size = static_cast<std::uint32_t>(name.size());
    std::int64_t count = -1;
    if (::write(ask_, &size, sizeof size) != sizeof size ||
        ::write(ask_, name.data(), size) != static_cast<ssize_t>(size) ||
        ::read(answer_, &count, sizeof count) != sizeof count) {
      return -1;
    }
    return count;
  }

 private:
  [[noreturn]] static void Serve(int asks, int answers) {
    std::uint32_t size = 0;
    while (::read(asks, &size, sizeof size) == sizeof size) {
      std::string name(size, '\0');
      if (::read(asks, name.data(), size) != static_cast<ssize_t>(size)) break;
      history::Record::Opening opening = history::Record::Open(name);
      const std::int64_t count =
          opening.record ? opening.record->Count(history::Visibility::kLive) : -1;
      opening.record.reset();
      if (::write(answers, &count, sizeof count) != sizeof count) break;
    }
    ::_exit(0);
  }

  pid_t child_ = -1;
  int ask_ = -1;
  int answer_ = -1;
};

}  // namespace record_test
