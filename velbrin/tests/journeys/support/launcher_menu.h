#pragma once

// The launcher menu of the Agent Dock ("+ New ▾" at the end of its "Agents" header), opened from
// the settled window, and one of its rows pressed (or any other point of the window). Returns the
// Agent Dock as it was before the launcher opened; none when the dock or the launcher did not show,
// and nothing was pressed.

#include <optional>

#include "journey.h"
#include "testing/eventually.h"

namespace velbrin::journeys {

// Where the launcher's rows lie in the first window at its default size.
inline constexpr Rect kLauncherRows{20, 130, 300, 130};

inline std::optional<Shot> from_launcher(Journey& journey, int x, int y) {
  using namespace std::chrono_literals;
  const Rect header{kViewStripWidth + 4, 95, 280, 20};
  const auto projects = journey.settled_shot();
  journey.click(kViewButtonX, kAgentDockButtonY);
  if (!testing_support::eventually([&] { return count_changed(projects, journey.shot(), header) > 50; },
                                   kHangDeadline))
    return std::nullopt;
  const auto dock = journey.settled_shot();
  journey.click(kViewStripWidth + 248, 105);
  if (!testing_support::eventually([&] { return count_changed(dock, journey.shot(), kLauncherRows) > 500; },
                                   kHangDeadline))
    return std::nullopt;
  journey.settled_shot();
  journey.click(x, y);
  return dock;
}

// Its row "Local folder…", which opens the local folder picker.
inline constexpr int kLocalFolderRowX = 93, kLocalFolderRowY = 153;

}  // namespace velbrin::journeys
