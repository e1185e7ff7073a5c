#include "runtime/task.h"

namespace velbrin::runtime::generic {

template class BlockingJobOf<AppMessage>;
template TaskOf<AppMessage> task_done(AppMessage);
template TaskOf<AppMessage> action_task(ToolkitAction, std::optional<AppMessage>);
template TaskOf<AppMessage> job_task(std::function<AppMessage()>, JobFailureMessageOf<AppMessage>);
template TaskOf<AppMessage> job_task(std::function<AppMessage()>, AppMessage);
template TaskOf<AppMessage> window_action_task(WindowAction, std::function<AppMessage(WindowReply)>);
template TaskOf<AppMessage> map_task(TaskOf<AppMessage>, std::function<AppMessage(AppMessage)>);
template TaskOf<AppMessage> batch_tasks(std::vector<TaskOf<AppMessage>>);
template TaskOf<AppMessage> batch_two_tasks(TaskOf<AppMessage>, TaskOf<AppMessage>);
template std::pair<WindowId, TaskOf<AppMessage>> open_window(WindowSettings,
                                                             std::function<AppMessage(WindowId)>);

}  // namespace velbrin::runtime::generic

namespace velbrin::runtime {

Task task_done(AppMessage message) { return generic::task_done<AppMessage>(std::move(message)); }

Task action_task(ToolkitAction action, std::optional<AppMessage> reply) {
  return generic::action_task<AppMessage>(std::move(action), std::move(reply));
}

Task job_task(std::function<AppMessage()> body, JobFailureMessage failed) {
  return generic::job_task<AppMessage>(std::move(body), std::move(failed));
}

Task job_task(std::function<AppMessage()> body, AppMessage message_on_failure) {
  return generic::job_task<AppMessage>(std::move(body), std::move(message_on_failure));
}

Task window_action_task(WindowAction action, std::function<AppMessage(WindowReply)> reply) {
  return generic::window_action_task<AppMessage>(std::move(action), std::move(reply));
}

Task map_task(Task task, std::function<AppMessage(AppMessage)> conversion) {
  return generic::map_task<AppMessage>(std::move(task), std::move(conversion));
}

Task batch_tasks(std::vector<Task> tasks) { return generic::batch_tasks<AppMessage>(std::move(tasks)); }

Task batch_two_tasks(Task first, Task second) {
  return generic::batch_two_tasks<AppMessage>(std::move(first), std::move(second));
}

std::pair<WindowId, Task> open_window(WindowSettings settings, std::function<AppMessage(WindowId)> opened) {
  return generic::open_window<AppMessage>(std::move(settings), std::move(opened));
}

}  // namespace velbrin::runtime
