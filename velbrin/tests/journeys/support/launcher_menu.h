#pragma once

// The launcher menu of the Agent Dock ("+ New ▾" at the end of its "Agents" header), opened from
// the settled window, and one of its rows pressed.

#include "journey.h"
#include "testing/eventually.h"

namespace velbrin::journeys {

inline void from_launcher(Journey& journey, int x, int y) {
  using namespace std::chrono_literals;
  const Rect header{kViewStripWidth + 4, 95, 280, 20};
  const auto projects = journey.settled_shot();
  journey.click(kViewButtonX, kAgentDockButtonY);
  testing_support::eventually([&] { return count_changed(projects, journey.shot(), header) > 50; },
                              kHangDeadline);
  const auto dock = journey.settled_shot();
  journey.click(kViewStripWidth + 248, 105);
  testing_support::eventually(
      [&] {
        return count_changed(dock, journey.shot(), Rect{20, 130, 300, 130}) > 500;
      },
      kHangDeadline);
  journey.settled_shot();
  journey.click(x, y);
}

// Its row "Local folder…", which opens the local folder picker.
inline constexpr int kLocalFolderRowX = 93, kLocalFolderRowY = 153;

}  // namespace velbrin::journeys
