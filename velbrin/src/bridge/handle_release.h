#pragma once

// What the Agent Bridge dialog's handlers share: trimming and releasing a
// bridge's handle away from the interface thread.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/unicode_text.h"
#include "runtime/task.h"

namespace velbrin::bridge::agent_bridge_support {

inline std::string trimmed(std::string_view text) { return std::string(trim_unicode_white_space(text)); }

// Releasing a handle stops its task and waits for it (its next check, ending a command it runs,
// closing its room); that wait happens on the blocking pool. The job's message is a status poll, which
// finds nothing left to poll for this handle.
template <class Handle>
runtime::Task release_on_blocking_pool(std::shared_ptr<Handle> handle, runtime::AppMessage after) {
  if (!handle) return {};
  runtime::AppMessage on_failure = after;
  return runtime::job_task(
      [handle = std::move(handle), after = std::move(after)]() mutable {
        handle.reset();
        return after;
      },
      std::move(on_failure));
}

}  // namespace velbrin::bridge::agent_bridge_support
