#pragma once

// The runtime under the application: runs the items of tasks (messages, toolkit actions on the
// GUI thread, blocking jobs on the pool), keeps the subscriptions running by key, and passes
// runtime events through the active filters. Every message reaches `dispatch` on the GUI thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/gui_executor.h"
#include "runtime/subscription.h"
#include "runtime/task.h"

namespace velbrin::app {

struct SubscriptionDiff {
  std::vector<std::string> started;
  std::vector<std::string> stopped;
  friend bool operator==(const SubscriptionDiff&, const SubscriptionDiff&) = default;
};

class Runtime {
 public:
  Runtime(runtime::GuiExecutor& gui, runtime::ToolkitDriver& driver,
          std::function<void(runtime::AppMessage)> dispatch, std::size_t blocking_threads);
  ~Runtime();  // stops every subscription; messages still queued are dropped
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  void spawn(runtime::Task task);

  // Compares the batch with the running subscriptions by key (the first of equal keys counts).
  SubscriptionDiff track(std::vector<runtime::Subscription> batch);

  // GUI thread: every event filter in subscription order; their messages are queued. A key pressed at
  // the Escape position arrives as Escape.
  void deliver_event(const runtime::RuntimeEvent& event, runtime::Capture capture, runtime::WindowId window);

  std::vector<std::string> running_keys() const;

 private:
  void filter_event(const runtime::RuntimeEvent& event, runtime::Capture capture, runtime::WindowId window);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velbrin::app
