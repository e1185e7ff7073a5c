/*
 * Builds tasks as lists of items and rewrites the messages they will yield. Each elementary
 * builder makes one item counted as one unit; batching joins items and adds units, and mapping
 * wraps or converts each item by its kind without running any job.
 */
#include "app/task.h"

#include <atomic>
#include <optional>

namespace velbrin::app {

// Identifiers start at 1; the atomic increment alone keeps them distinct across threads.
WindowId next_window_id() {
  static std::atomic<std::uint64_t> counter{1};
  return WindowId{counter.fetch_add(1, std::memory_order_relaxed)};
}

Task task_done(AppMessage message) { return Task{{ReadyMessage{std::move(message)}}, 1}; }

Task action_task(ToolkitAction action, std::optional<AppMessage> reply) {
  return Task{{ActionItem{std::move(action), std::move(reply)}}, 1};
}

AppMessage BlockingJob::run() const {
  std::optional<AppMessage> message;
  const JobOutcome<void> ran = run_caught([&] { message.emplace(body_()); });
  // A failed body leaves the optional empty, so this return must come before the dereference.
  if (!ran) return failed_(ran.error());
  return std::move(*message);
}

// Both paths are wrapped, so a failure is converted like a result. Mapping with f and then g
// yields g(f(message)).
void BlockingJob::map(std::function<AppMessage(AppMessage)> conversion) {
  body_ = [body = std::move(body_), conversion] { return conversion(body()); };
  failed_ = [failed = std::move(failed_), conversion](const JoinFailure& failure) {
    return conversion(failed(failure));
  };
}

Task job_task(std::function<AppMessage()> body, JobFailureMessage failed) {
  return Task{{BlockingJob{std::move(body), std::move(failed)}}, 1};
}

Task job_task(std::function<AppMessage()> body, AppMessage message_on_failure) {
  return job_task(std::move(body),
                  [message = std::move(message_on_failure)](const JoinFailure&) { return message; });
}

Task window_action_task(WindowAction action, std::function<AppMessage(WindowReply)> reply) {
  return Task{{WindowActionItem{std::move(action), std::move(reply)}}, 1};
}

Task map_task(Task task, std::function<AppMessage(AppMessage)> conversion) {
  for (TaskItem& item : task.items) {
    if (auto* ready = std::get_if<ReadyMessage>(&item)) {
      ready->message = conversion(std::move(ready->message));
    } else if (auto* action = std::get_if<ActionItem>(&item)) {
      // An action without a reply stays silent.
      if (action->reply) action->reply = conversion(std::move(*action->reply));
    } else if (auto* job = std::get_if<BlockingJob>(&item)) {
      job->map(conversion);
    } else if (auto* window = std::get_if<WindowActionItem>(&item)) {
      window->reply = [reply = std::move(window->reply), conversion](WindowReply answer) {
        return conversion(reply(std::move(answer)));
      };
    }
  }
  return task;
}

Task batch_tasks(std::vector<Task> tasks) {
  Task batch;
  for (Task& task : tasks) {
    // Units add up: batches of 1 and 2 give 3, and an empty list gives 0.
    batch.units += task.units;
    for (TaskItem& item : task.items) batch.items.push_back(std::move(item));
  }
  return batch;
}

Task batch_two_tasks(Task first, Task second) {
  std::vector<Task> tasks;
  tasks.push_back(std::move(first));
  tasks.push_back(std::move(second));
  return batch_tasks(std::move(tasks));
}

// The identifier exists before the window does, and `opened` is called here at once; only its
// message waits for the action.
std::pair<WindowId, Task> open_window(WindowSettings settings, std::function<AppMessage(WindowId)> opened) {
  const WindowId id = next_window_id();
  return {id, action_task(OpenWindow{id, std::move(settings)}, opened(id))};
}

}  // namespace velbrin::app
