#pragma once

// What the side panel shows, chosen for the main window or for one window. The Orchestrator's
// family carries them (orchestrator/messages.h), whose update switches the views.

#include <cstdint>

#include "app_runtime/ids.h"

namespace velbrin::app {

struct ToggleSidePanelView {
  static constexpr std::uint16_t kNumber = 55;
  SidePanelView view = SidePanelView::Projects;
  friend bool operator==(const ToggleSidePanelView&, const ToggleSidePanelView&) = default;
};
struct ToggleWindowSidePanelView {
  static constexpr std::uint16_t kNumber = 56;
  WindowId window;
  SidePanelView view = SidePanelView::Projects;
  friend bool operator==(const ToggleWindowSidePanelView&, const ToggleWindowSidePanelView&) = default;
};

}  // namespace velbrin::app
