#pragma once

// What the Agent Dock's header and the session menu ask of scheduled input: its editor for a
// session and its list of pending inputs. The scheduled-input family carries both under their
// catalogue numbers (message_catalogue.h).

#include <cstdint>

#include "runtime/ids.h"

namespace velbrin::agents {

struct OpenScheduleEditor {
  static constexpr std::uint16_t kNumber = 125;
  runtime::WindowId window;
  dock::PaneId pane;
  friend bool operator==(const OpenScheduleEditor&, const OpenScheduleEditor&) = default;
};
struct OpenSchedulePanel {
  static constexpr std::uint16_t kNumber = 133;
  runtime::WindowId window;
  friend bool operator==(const OpenSchedulePanel&, const OpenSchedulePanel&) = default;
};

}  // namespace velbrin::agents
