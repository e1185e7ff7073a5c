/*
 * Reads a focus target according to its kind, since the kind decides what `owner` and `second`
 * mean.
 */
#include "runtime/focus_targets.h"

namespace velbrin::runtime {

WindowId requested_window(const FocusTarget& target) {
  // For pane input `owner` is a pane number, which must not be taken for a window.
  return WindowId{target.kind == FocusTargetKind::PaneInput ? target.second : target.owner};
}

bool covers_every_window(FocusTargetKind kind) {
  return kind == FocusTargetKind::ShortcutOverlay || kind == FocusTargetKind::LauncherOverlay;
}

bool target_of_kind(const FocusTarget& target, FocusTargetKind kind, std::uint64_t key) {
  if (target.kind != kind) return false;
  return (kind != FocusTargetKind::WindowDialog && kind != FocusTargetKind::PaneInput) || target.owner == key;
}

}  // namespace velbrin::runtime
