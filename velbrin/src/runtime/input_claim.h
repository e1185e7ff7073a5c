#pragma once

// Input claims: while a native terminal surface is being hidden for an overlay, keyboard input
// meant for the overlay's focus target is held back by a claim.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/ids.h"

namespace velbrin::runtime {

enum class FocusTargetKind : std::uint8_t {
  CommandPalette = 0,   // owner: the palette's window
  ShortcutOverlay = 1,  // owner: the overlay's window
  LauncherOverlay = 2,  // owner: the window; sub-kind: the launcher view
  WindowDialog = 3,     // owner: the window; second: the pane; at: where the pane menu opens
  PaneInput = 4,        // owner: the pane; second: the window it was asked for in
  SettingsEditor = 5,   // owner: the editor's window; sub-kind: the section it opens at
};

struct FocusTarget {
  FocusTargetKind kind = FocusTargetKind::CommandPalette;
  std::uint8_t sub_kind = 0;
  std::uint64_t owner = 0;
  std::uint64_t second = 0;
  // Compared exactly: a menu asked for at another point is another target.
  Point at;
  friend bool operator==(const FocusTarget&, const FocusTarget&) = default;
};

// Input typed while a claim waits for its overlay: text, or one Backspace.
struct QueuedBackspace {
  friend bool operator==(const QueuedBackspace&, const QueuedBackspace&) = default;
};
using QueuedInput = std::variant<std::string, QueuedBackspace>;

// What a waiting claim holds at most; later input is dropped, the queue kept.
inline constexpr std::size_t kMaxQueuedInputs = 128;
inline constexpr std::uint64_t kMaxQueuedBytes = 8192;

struct InputClaim {
  FocusTarget target;
  // The sessions whose input the claim holds; their input epochs advance when it ends.
  std::optional<std::vector<PaneId>> covered_sessions;
  std::deque<QueuedInput> held_input;
  // Set once the claim has taken focus from its target and input can go to the target directly.
  bool ready = false;
  // The windows covered when the claim was made, the target's window, and the bytes of text held.
  std::vector<WindowId> windows;
  std::optional<WindowId> window;
  std::uint64_t queued_bytes = 0;
  friend bool operator==(const InputClaim&, const InputClaim&) = default;
};

}  // namespace velbrin::runtime
