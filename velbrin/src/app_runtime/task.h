#pragma once

// The application's tasks (app_runtime/task_of.h) and their builders on its one message type.

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app_runtime/app_message.h"
#include "app_runtime/task_fwd.h"
#include "app_runtime/task_of.h"

namespace velbrin::app_runtime {

// Compiled once, in task.cpp.
extern template class BlockingJobOf<app::AppMessage>;
extern template TaskOf<app::AppMessage> task_done(app::AppMessage);
extern template TaskOf<app::AppMessage> action_task(app::ToolkitAction,
                                                    std::optional<app::AppMessage>);
extern template TaskOf<app::AppMessage> job_task(std::function<app::AppMessage()>,
                                                 JobFailureMessageOf<app::AppMessage>);
extern template TaskOf<app::AppMessage> job_task(std::function<app::AppMessage()>,
                                                 app::AppMessage);
extern template TaskOf<app::AppMessage> window_action_task(
    app::WindowAction, std::function<app::AppMessage(app::WindowReply)>);
extern template TaskOf<app::AppMessage> map_task(
    TaskOf<app::AppMessage>, std::function<app::AppMessage(app::AppMessage)>);
extern template TaskOf<app::AppMessage> batch_tasks(std::vector<TaskOf<app::AppMessage>>);
extern template TaskOf<app::AppMessage> batch_two_tasks(TaskOf<app::AppMessage>,
                                                        TaskOf<app::AppMessage>);
extern template std::pair<app::WindowId, TaskOf<app::AppMessage>> open_window(
    app::WindowSettings, std::function<app::AppMessage(app::WindowId)>);

}  // namespace velbrin::app_runtime

namespace velbrin::app {

// The application's tasks carry its one message type.
using ReadyMessage = app_runtime::ReadyMessageOf<AppMessage>;
using ActionItem = app_runtime::ActionItemOf<AppMessage>;
using JobFailureMessage = app_runtime::JobFailureMessageOf<AppMessage>;
using BlockingJob = app_runtime::BlockingJobOf<AppMessage>;
using WindowActionItem = app_runtime::WindowActionItemOf<AppMessage>;
using TaskItem = app_runtime::TaskItemOf<AppMessage>;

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

}  // namespace velbrin::app
