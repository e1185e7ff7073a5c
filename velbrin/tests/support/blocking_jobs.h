#pragma once

// Runs a task's blocking jobs here, as the pool would, and feeds their messages back through
// the update function, following the tasks those return in turn.

#include <deque>
#include <utility>
#include <variant>

#include "app/app_update.h"

namespace velbrin::test_support {

inline void settle(app::App& app, runtime::Task task, const app::UpdateContext& context) {
  std::deque<runtime::Task> pending;
  pending.push_back(std::move(task));
  while (!pending.empty()) {
    runtime::Task next = std::move(pending.front());
    pending.pop_front();
    for (runtime::TaskItem& item : next.items) {
      if (auto* job = std::get_if<runtime::BlockingJob>(&item))
        pending.push_back(app::app_update(app, job->run(), context));
    }
  }
}

}  // namespace velbrin::test_support
