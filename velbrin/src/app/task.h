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
#include "app_runtime/job_outcome.h"
#include "app_runtime/toolkit_action.h"
#include "app_runtime/window_action.h"

namespace velbrin::app {

struct ReadyMessage {
  AppMessage message;
};

struct ActionItem {
  ToolkitAction action;
  std::optional<AppMessage> reply;  // posted once the action has been carried out
};

struct Task;
using JobFailureMessage = std::function<AppMessage(const JoinFailure&)>;

// Runs on the blocking pool with owned copies of its inputs. Only `job_task` builds one, so no
// job can leave out the message its failure becomes and leave the interface waiting.
class BlockingJob {
 public:
  // The body's message, or the failure's message when the body threw or panicked.
  AppMessage run() const;
  // Turns either message into another one.
  void map(std::function<AppMessage(AppMessage)> conversion);

 private:
  BlockingJob(std::function<AppMessage()> body, JobFailureMessage failed)
      : body_(std::move(body)), failed_(std::move(failed)) {}
  friend Task job_task(std::function<AppMessage()> body, JobFailureMessage failed);

  std::function<AppMessage()> body_;
  JobFailureMessage failed_;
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
// One unit: `body` runs on the blocking pool; when it throws or panics, `failed` gives the
// task's one message instead.
Task job_task(std::function<AppMessage()> body, JobFailureMessage failed);
// For jobs with one fixed answer to a failure: the empty list, or the message a job without a
// result sends anyway.
Task job_task(std::function<AppMessage()> body, AppMessage message_on_failure);
Task window_action_task(WindowAction action, std::function<AppMessage(WindowReply)> reply);
// Turns every message the task yields into another one; actions pass through.
Task map_task(Task task, std::function<AppMessage(AppMessage)> conversion);
Task batch_tasks(std::vector<Task> tasks);
Task batch_two_tasks(Task first, Task second);

// Opens a window: its new identifier and the task that opens it, answering with `opened`.
std::pair<WindowId, Task> open_window(WindowSettings settings, std::function<AppMessage(WindowId)> opened);

}  // namespace velbrin::app
