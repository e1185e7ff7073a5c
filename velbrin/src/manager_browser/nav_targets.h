#pragma once

// The actions of the Orchestrators panel in keyboard order, and the sections of a selected
// Orchestrator as the panel's tabs show them.

#include <span>
#include <string_view>
#include <vector>

#include "manager_browser/browser_state.h"

namespace velbrin::manager_browser {

struct BrowserSection {
  std::string_view label;
  BrowserView view;
};

// Overview, Goals, Tasks and the four message boxes, in tab order.
std::span<const BrowserSection> browser_sections();

// Buttons, listed Orchestrators, sections, rows of the shown page (no view twice) and "Next page";
// parts that the state does not offer are left out.
std::vector<BrowserAction> build_browser_nav_targets(const ManagerBrowserState& state);

}  // namespace velbrin::manager_browser
