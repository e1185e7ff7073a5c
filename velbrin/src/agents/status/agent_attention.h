#pragma once

#include <cstdint>

namespace velbrin::agents {

// What an agent pane is doing, as its screen and title show it; a pane without an entry is idle.
enum class AgentAttention : std::uint8_t { Running, Idle, Waiting, WaitingForShell, Completed, Error };

}  // namespace velbrin::agents
