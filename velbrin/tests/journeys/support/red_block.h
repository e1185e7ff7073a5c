#pragma once

// A shell that paints a red block on its first row and then records what it reads: journeys over
// one pane look for the block to know the pane shows, and count its pixels to tell that nothing
// of the pane shows undimmed through an overlay.

#include <filesystem>
#include <string>

#include "journey.h"
#include "testing/eventually.h"

namespace velbrin::journeys {

// Where the block lies in the first window, at the default interface scale.
inline constexpr Rect kRedBlock{300, 78, 700, 18};

inline int red_pixels(Journey& journey, const Rect& area) {
  return count_near(journey.shot(), area, 205, 49, 49, 12);
}

// Paints the block across 60 columns, then `more` (shell lines), then records every byte it
// reads into `record`. Written as `script`; returns its path.
inline std::string red_block_shell(const std::filesystem::path& script, const std::filesystem::path& record,
                                   const std::string& more = {}) {
  return painting_shell(script, "printf '\\033[41m%60s\\033[0m\\r\\n' ''\n" + more, record);
}

// The window shows, a tab's shell has started (its record exists) and its block is drawn.
inline ::testing::AssertionResult red_block_shown(Journey& journey, const std::filesystem::path& record) {
  if (auto shown = journey.shown(); !shown) return shown;
  if (auto tab = journey.open_tab([&] { return std::filesystem::exists(record); }); !tab) return tab;
  if (!testing_support::eventually([&] { return red_pixels(journey, kRedBlock) > 10000; }, kHangDeadline))
    return ::testing::AssertionFailure() << "the shell's red block is not shown";
  return ::testing::AssertionSuccess();
}

}  // namespace velbrin::journeys
