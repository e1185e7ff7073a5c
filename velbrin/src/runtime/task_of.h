#pragma once

// Tasks over any message type: the follow-up work an update returns. Its items are messages to
// post at once, toolkit actions (with the message that answers them, if any) and blocking jobs
// whose result comes back as a message. All items of a task run side by side; the messages
// arrive in the order they become ready.

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "runtime/job_outcome.h"
#include "runtime/toolkit_action.h"
#include "runtime/window_action.h"

namespace velbrin::runtime::generic {

template <class Message>
struct ReadyMessageOf {
  Message message;
};

template <class Message>
struct ActionItemOf {
  ToolkitAction action;
  std::optional<Message> reply;  // posted once the action has been carried out
};

template <class Message>
struct TaskOf;
template <class Message>
using JobFailureMessageOf = std::function<Message(const JoinFailure&)>;

template <class Message>
TaskOf<Message> job_task(std::function<Message()> body, JobFailureMessageOf<Message> failed);

// Runs on the blocking pool with owned copies of its inputs. Only `job_task` builds one, so no
// job can leave out the message its failure becomes and leave the interface waiting.
template <class Message>
class BlockingJobOf {
 public:
  // The body's message, or the failure's message when the body threw or panicked.
  Message run() const;
  // Turns either message into another one.
  void map(std::function<Message(Message)> conversion);

 private:
  BlockingJobOf(std::function<Message()> body, JobFailureMessageOf<Message> failed)
      : body_(std::move(body)), failed_(std::move(failed)) {}
  friend TaskOf<Message> job_task<Message>(std::function<Message()> body,
                                           JobFailureMessageOf<Message> failed);

  std::function<Message()> body_;
  JobFailureMessageOf<Message> failed_;
};

// Runs on the GUI thread with the window's native handle; its reply becomes one message, or none
// when the application is gone by then.
template <class Message>
struct WindowActionItemOf {
  WindowAction action;
  std::function<Message(WindowReply)> reply;
};

template <class Message>
using TaskItemOf = std::variant<ReadyMessageOf<Message>, ActionItemOf<Message>, BlockingJobOf<Message>,
                                WindowActionItemOf<Message>>;

template <class Message>
struct TaskOf {
  std::vector<TaskItemOf<Message>> items;
  std::size_t units = 0;  // elementary tasks this one was built from

  bool empty() const { return items.empty(); }
};

template <class Message>
Message BlockingJobOf<Message>::run() const {
  std::optional<Message> message;
  const JobOutcome<void> ran = run_caught([&] { message.emplace(body_()); });
  if (!ran) return failed_(ran.error());
  return std::move(*message);
}

template <class Message>
void BlockingJobOf<Message>::map(std::function<Message(Message)> conversion) {
  body_ = [body = std::move(body_), conversion] { return conversion(body()); };
  failed_ = [failed = std::move(failed_), conversion](const JoinFailure& failure) {
    return conversion(failed(failure));
  };
}

template <class Message>
TaskOf<Message> task_done(Message message) {
  return TaskOf<Message>{{ReadyMessageOf<Message>{std::move(message)}}, 1};
}

template <class Message>
TaskOf<Message> action_task(ToolkitAction action, std::optional<Message> reply) {
  return TaskOf<Message>{{ActionItemOf<Message>{std::move(action), std::move(reply)}}, 1};
}

// One unit: `body` runs on the blocking pool; when it throws or panics, `failed` gives the
// task's one message instead.
template <class Message>
TaskOf<Message> job_task(std::function<Message()> body, JobFailureMessageOf<Message> failed) {
  return TaskOf<Message>{{BlockingJobOf<Message>{std::move(body), std::move(failed)}}, 1};
}

// For jobs with one fixed answer to a failure: the empty list, or the message a job without a
// result sends anyway.
template <class Message>
TaskOf<Message> job_task(std::function<Message()> body, Message message_on_failure) {
  return job_task<Message>(std::move(body),
                           [message = std::move(message_on_failure)](const JoinFailure&) { return message; });
}

template <class Message>
TaskOf<Message> window_action_task(WindowAction action, std::function<Message(WindowReply)> reply) {
  return TaskOf<Message>{{WindowActionItemOf<Message>{std::move(action), std::move(reply)}}, 1};
}

// Turns every message the task yields into another one; actions pass through.
template <class Message>
TaskOf<Message> map_task(TaskOf<Message> task, std::function<Message(Message)> conversion) {
  for (TaskItemOf<Message>& item : task.items) {
    if (auto* ready = std::get_if<ReadyMessageOf<Message>>(&item)) {
      ready->message = conversion(std::move(ready->message));
    } else if (auto* action = std::get_if<ActionItemOf<Message>>(&item)) {
      if (action->reply) action->reply = conversion(std::move(*action->reply));
    } else if (auto* job = std::get_if<BlockingJobOf<Message>>(&item)) {
      job->map(conversion);
    } else if (auto* window = std::get_if<WindowActionItemOf<Message>>(&item)) {
      window->reply = [reply = std::move(window->reply), conversion](WindowReply answer) {
        return conversion(reply(std::move(answer)));
      };
    }
  }
  return task;
}

template <class Message>
TaskOf<Message> batch_tasks(std::vector<TaskOf<Message>> tasks) {
  TaskOf<Message> batch;
  for (TaskOf<Message>& task : tasks) {
    batch.units += task.units;
    for (TaskItemOf<Message>& item : task.items) batch.items.push_back(std::move(item));
  }
  return batch;
}

template <class Message>
TaskOf<Message> batch_two_tasks(TaskOf<Message> first, TaskOf<Message> second) {
  std::vector<TaskOf<Message>> tasks;
  tasks.push_back(std::move(first));
  tasks.push_back(std::move(second));
  return batch_tasks<Message>(std::move(tasks));
}

// Opens a window: its new identifier and the task that opens it, answering with `opened`.
template <class Message>
std::pair<WindowId, TaskOf<Message>> open_window(WindowSettings settings,
                                                 std::function<Message(WindowId)> opened) {
  const WindowId id = next_window_id();
  return {id, action_task<Message>(OpenWindow{id, std::move(settings)}, opened(id))};
}

}  // namespace velbrin::runtime::generic
