#include "app_runtime/task.h"

namespace velbrin::app_runtime {

template class BlockingJobOf<app::AppMessage>;
template TaskOf<app::AppMessage> task_done(app::AppMessage);
template TaskOf<app::AppMessage> action_task(app::ToolkitAction, std::optional<app::AppMessage>);
template TaskOf<app::AppMessage> job_task(std::function<app::AppMessage()>,
                                          JobFailureMessageOf<app::AppMessage>);
template TaskOf<app::AppMessage> job_task(std::function<app::AppMessage()>, app::AppMessage);
template TaskOf<app::AppMessage> window_action_task(
    app::WindowAction, std::function<app::AppMessage(app::WindowReply)>);
template TaskOf<app::AppMessage> map_task(TaskOf<app::AppMessage>,
                                          std::function<app::AppMessage(app::AppMessage)>);
template TaskOf<app::AppMessage> batch_tasks(std::vector<TaskOf<app::AppMessage>>);
template TaskOf<app::AppMessage> batch_two_tasks(TaskOf<app::AppMessage>, TaskOf<app::AppMessage>);
template std::pair<app::WindowId, TaskOf<app::AppMessage>> open_window(
    app::WindowSettings, std::function<app::AppMessage(app::WindowId)>);

}  // namespace velbrin::app_runtime

namespace velbrin::app {

Task task_done(AppMessage message) { return app_runtime::task_done<AppMessage>(std::move(message)); }

Task action_task(ToolkitAction action, std::optional<AppMessage> reply) {
  return app_runtime::action_task<AppMessage>(std::move(action), std::move(reply));
}

Task job_task(std::function<AppMessage()> body, JobFailureMessage failed) {
  return app_runtime::job_task<AppMessage>(std::move(body), std::move(failed));
}

Task job_task(std::function<AppMessage()> body, AppMessage message_on_failure) {
  return app_runtime::job_task<AppMessage>(std::move(body), std::move(message_on_failure));
}

Task window_action_task(WindowAction action, std::function<AppMessage(WindowReply)> reply) {
  return app_runtime::window_action_task<AppMessage>(std::move(action), std::move(reply));
}

Task map_task(Task task, std::function<AppMessage(AppMessage)> conversion) {
  return app_runtime::map_task<AppMessage>(std::move(task), std::move(conversion));
}

Task batch_tasks(std::vector<Task> tasks) {
  return app_runtime::batch_tasks<AppMessage>(std::move(tasks));
}

Task batch_two_tasks(Task first, Task second) {
  return app_runtime::batch_two_tasks<AppMessage>(std::move(first), std::move(second));
}

std::pair<WindowId, Task> open_window(WindowSettings settings, std::function<AppMessage(WindowId)> opened) {
  return app_runtime::open_window<AppMessage>(std::move(settings), std::move(opened));
}

}  // namespace velbrin::app
