#pragma once

// What a focus target says of the windows its claim covers and of the overlay it belongs to.

#include <cstdint>

#include "runtime/ids.h"
#include "runtime/input_claim.h"

namespace velbrin::runtime {

// The window the target was asked for in.
WindowId requested_window(const FocusTarget& target);
// Overlays of the whole application: their claims cover every window.
bool covers_every_window(FocusTargetKind kind);
// Whether the target is of the kind and, for a context menu (its window) or a find bar (its
// pane), of that key; other kinds ignore the key.
bool target_of_kind(const FocusTarget& target, FocusTargetKind kind, std::uint64_t key);

}  // namespace velbrin::runtime
