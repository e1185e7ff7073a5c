#pragma once

// The input claims' slice of the application state: the claims by id, the overlay and focus
// claims they stand for, and the input epochs of windows and sessions they move on.

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>

#include "runtime/ids.h"
#include "runtime/input_claim.h"

namespace velbrin::runtime {

// An input claim routing keys to a native terminal surface's pane.
struct OverlayInputClaim {
  std::uint64_t claim_id = 0;
  WindowId window;
  std::uint64_t input_epoch = 0;
};

// The focus claim slot; its kinds that concern the whole application name no window.
struct FocusInputClaim {
  std::uint64_t claim_id = 0;
  std::optional<WindowId> window;
  std::uint64_t input_epoch = 0;
};

struct InputClaimsState {
  std::optional<OverlayInputClaim> overlay_input_claim;
  std::optional<FocusInputClaim> focus_input_claim;
  // Input claims by id, the focus targets they took focus from, and the input epoch of every
  // session a claim has covered.
  std::map<std::uint64_t, InputClaim> input_claims;
  std::map<std::uint64_t, FocusTarget> claim_focus_targets;
  std::unordered_map<PaneId, std::uint64_t> session_input_epochs;
  // Every window's input epoch (none: 0) and the last epoch handed out; pane events stamped
  // with an older epoch than their window's are dropped.
  std::unordered_map<WindowId, std::uint64_t> input_epochs;
  std::uint64_t input_epoch_counter = 0;
};

}  // namespace velbrin::runtime
