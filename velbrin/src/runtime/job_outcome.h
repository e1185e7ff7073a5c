#pragma once

// What awaiting a blocking job yields: its own result, or the failure of a job that ended by an
// exception or a panic. The failure is caught at the job's boundary, so a failing job never ends
// the process; its task still answers with one message.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "base/expected.h"

namespace velbrin::runtime {

struct JoinFailure {
  std::uint64_t task_number = 0;
  std::optional<std::string> panic_message;  // none when the payload carried no text
  friend bool operator==(const JoinFailure&, const JoinFailure&) = default;
};

// "task 7 panicked", or "task 7 panicked with message <text>".
std::string join_failure_text(const JoinFailure& failure);

template <class T>
using JobOutcome = expected<T, JoinFailure>;

// Numbers the job and runs `body`, turning an escaping exception or panic into the failure.
JobOutcome<void> run_caught(const std::function<void()>& body);

}  // namespace velbrin::runtime
