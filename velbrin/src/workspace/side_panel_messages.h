#pragma once

// What the side panel shows, chosen for the main window or for one window. The Orchestrator's
// family carries them (orchestrator/messages.h), whose update switches the views.

#include <cstdint>

#include "runtime/ids.h"

namespace velbrin::workspace {

struct ToggleSidePanelView {
  static constexpr std::uint16_t kNumber = 55;
  runtime::SidePanelView view = runtime::SidePanelView::Projects;
  friend bool operator==(const ToggleSidePanelView&, const ToggleSidePanelView&) = default;
};
struct ToggleWindowSidePanelView {
  static constexpr std::uint16_t kNumber = 56;
  runtime::WindowId window;
  runtime::SidePanelView view = runtime::SidePanelView::Projects;
  friend bool operator==(const ToggleWindowSidePanelView&, const ToggleWindowSidePanelView&) = default;
};

}  // namespace velbrin::workspace
