#pragma once

// The application's task type by name, for headers that only hold one behind a pointer.

namespace velbrin::app_runtime {
template <class Message>
struct TaskOf;
}  // namespace velbrin::app_runtime

namespace velbrin::app {

class AppMessage;
using Task = app_runtime::TaskOf<AppMessage>;

}  // namespace velbrin::app
