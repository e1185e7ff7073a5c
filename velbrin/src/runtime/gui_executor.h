#pragma once

// Runs closures on the GUI thread, in the order they were posted. `post` is thread-safe.

#include <functional>

namespace velbrin::runtime {

class GuiExecutor {
 public:
  virtual ~GuiExecutor() = default;
  virtual void post(std::function<void()> work) = 0;
};

}  // namespace velbrin::runtime
