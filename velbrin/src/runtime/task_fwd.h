#pragma once

// The application's task type by name, for headers that only hold one behind a pointer.

namespace velbrin::runtime::generic {
template <class Message>
struct TaskOf;
}  // namespace velbrin::runtime::generic

namespace velbrin::runtime {

class AppMessage;
using Task = generic::TaskOf<AppMessage>;

}  // namespace velbrin::runtime
