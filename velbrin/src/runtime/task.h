#pragma once

// The application's tasks (runtime/task_of.h) and their builders on its one message type.

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/app_message.h"
#include "runtime/task_fwd.h"
#include "runtime/task_of.h"

namespace velbrin::runtime::generic {

// Compiled once, in task.cpp.
extern template class BlockingJobOf<AppMessage>;
extern template TaskOf<AppMessage> task_done(AppMessage);
extern template TaskOf<AppMessage> action_task(ToolkitAction, std::optional<AppMessage>);
extern template TaskOf<AppMessage> job_task(std::function<AppMessage()>, JobFailureMessageOf<AppMessage>);
extern template TaskOf<AppMessage> job_task(std::function<AppMessage()>, AppMessage);
extern template TaskOf<AppMessage> window_action_task(WindowAction, std::function<AppMessage(WindowReply)>);
extern template TaskOf<AppMessage> map_task(TaskOf<AppMessage>, std::function<AppMessage(AppMessage)>);
extern template TaskOf<AppMessage> batch_tasks(std::vector<TaskOf<AppMessage>>);
extern template TaskOf<AppMessage> batch_two_tasks(TaskOf<AppMessage>, TaskOf<AppMessage>);
extern template std::pair<WindowId, TaskOf<AppMessage>> open_window(WindowSettings,
                                                                    std::function<AppMessage(WindowId)>);

}  // namespace velbrin::runtime::generic

namespace velbrin::runtime {

// The application's tasks carry its one message type.
using ReadyMessage = generic::ReadyMessageOf<AppMessage>;
using ActionItem = generic::ActionItemOf<AppMessage>;
using JobFailureMessage = generic::JobFailureMessageOf<AppMessage>;
using BlockingJob = generic::BlockingJobOf<AppMessage>;
using WindowActionItem = generic::WindowActionItemOf<AppMessage>;
using TaskItem = generic::TaskItemOf<AppMessage>;

// Plain functions rather than the templates, so a family's message converts to AppMessage.
Task task_done(AppMessage message);
Task action_task(ToolkitAction action, std::optional<AppMessage> reply = std::nullopt);
Task job_task(std::function<AppMessage()> body, JobFailureMessage failed);
Task job_task(std::function<AppMessage()> body, AppMessage message_on_failure);
Task window_action_task(WindowAction action, std::function<AppMessage(WindowReply)> reply);
Task map_task(Task task, std::function<AppMessage(AppMessage)> conversion);
Task batch_tasks(std::vector<Task> tasks);
Task batch_two_tasks(Task first, Task second);
std::pair<WindowId, Task> open_window(WindowSettings settings, std::function<AppMessage(WindowId)> opened);

}  // namespace velbrin::runtime
