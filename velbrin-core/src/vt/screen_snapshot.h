#pragma once

// The screen's side of a live-share snapshot: copying a screen into the snapshot record and
// building a new screen from one. The record and its checks belong to the relay protocol.

#include <cstdint>

#include "base/expected.h"
#include "relay/terminal_snapshot.h"
#include "vt/screen.h"

namespace velbrin::vt {

inline constexpr std::size_t kSnapshotHistoryRows = 1000;

// Both grids, the newest history rows, modes, title, tab stops, hyperlinks and the prompt marks
// that lie inside the grid. The caller holds the screen's lock.
expected<relay::SnapshotScreen, relay::SnapshotValidationError> export_screen_snapshot(
    const TerminalScreen& screen);

// A new screen of cols × rows from a snapshot, with a fresh render identity, the default palette
// and fresh counters. Nothing is built when the snapshot does not pass validation.
expected<TerminalScreen, relay::SnapshotValidationError> import_screen_snapshot(
    std::uint16_t cols, std::uint16_t rows, relay::SnapshotScreen snapshot);

}  // namespace velbrin::vt
