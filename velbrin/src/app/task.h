#pragma once

// Task: the follow-up work that the update function returns. Its items are messages to post
// at once, toolkit actions (with the message that answers them, if any) and blocking jobs whose
// result comes back as a message. All items of a task run side by side; the messages arrive in
// the order they become ready.

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "app/app_message.h"
#include "app/toolkit_action.h"
#include "app/window_action.h"

namespace velbrin::app {

struct ReadyMessage {
  AppMessage message;
};

struct ActionItem {
  ToolkitAction action;
  std::optional<AppMessage> reply;  // posted once the action has been carried out
};

// Runs on the blocking pool with owned copies of its inputs.
struct BlockingJob {
  std::function<AppMessage()> run;
};

// Runs on the GUI thread with the window's native handle; its reply becomes one message, or none
// when the application is gone by then.
struct WindowActionItem {
  WindowAction action;
  std::function<AppMessage(WindowReply)> reply;
};

using TaskItem = std::variant<ReadyMessage, ActionItem, BlockingJob, WindowActionItem>;

struct Task {
  std::vector<TaskItem> items;
  std::size_t units = 0;  // elementary tasks this one was built from

  bool empty() const { return items.empty(); }
};

Task task_done(AppMessage message);
Task action_task(ToolkitAction action, std::optional<AppMessage> reply = std::nullopt);
Task perform_task(std::function<AppMessage()> job);
Task window_action_task(WindowAction action, std::function<AppMessage(WindowReply)> reply);
// Turns every message the task yields into another one; actions pass through.
Task map_task(Task task, std::function<AppMessage(AppMessage)> conversion);
Task batch_tasks(std::vector<Task> tasks);
Task batch_two_tasks(Task first, Task second);

// Opens a window: its new identifier and the task that opens it, answering with `opened`.
std::pair<WindowId, Task> open_window(WindowSettings settings, std::function<AppMessage(WindowId)> opened);

}  // namespace velbrin::app
