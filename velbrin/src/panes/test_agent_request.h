#pragma once

// The pane menu's "Send to test agent", which opens the test loop's dialog for the pane's
// selection. The test loop's family lists it; it lives with the menu that sends it, so that the
// panes need not reach up into the test loop.

#include <cstdint>

namespace velbrin::panes {

struct TestAgentDialogOpened {
  static constexpr std::uint16_t kNumber = 310;
  std::uint64_t target_session = 0;
  friend bool operator==(const TestAgentDialogOpened&, const TestAgentDialogOpened&) = default;
};

}  // namespace velbrin::panes
