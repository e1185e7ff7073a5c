#pragma once

// The one step that waits while a native terminal surface is attached, attaching or stopping:
// an overlay to open, the second half of a redock, a window to close, the end of the application
// or of the process. A newer request is merged with the waiting one by rank.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "runtime/ids.h"
#include "runtime/input_claim.h"

namespace velbrin::native_surface {

struct OpenOverlayStep {
  runtime::FocusTarget target;
  std::uint64_t sequence = 0;  // the overlay's input claim
  friend bool operator==(const OpenOverlayStep&, const OpenOverlayStep&) = default;
};
struct ReattachAfterDetachedStop {
  runtime::WindowId detached;
  runtime::WindowId main;
  dock::PaneId session;
  friend bool operator==(const ReattachAfterDetachedStop&, const ReattachAfterDetachedStop&) = default;
};
struct CloseWindowStep {
  runtime::WindowId window;
  friend bool operator==(const CloseWindowStep&, const CloseWindowStep&) = default;
};
struct ExitApplicationStep {
  friend bool operator==(const ExitApplicationStep&, const ExitApplicationStep&) = default;
};
struct ExitProcessStep {
  bool update_installed = false;
  friend bool operator==(const ExitProcessStep&, const ExitProcessStep&) = default;
};
using DeferredStep = std::variant<OpenOverlayStep, ReattachAfterDetachedStop, CloseWindowStep,
                                  ExitApplicationStep, ExitProcessStep>;

struct MergedStep {
  std::optional<DeferredStep> step;
  // The overlays that will not open now: their input claims are to be removed.
  std::vector<std::uint64_t> dropped_overlays;
  friend bool operator==(const MergedStep&, const MergedStep&) = default;
};

// Ending the process outranks ending the application, which outranks closing a window, which
// outranks a redock, which outranks an overlay. Of two steps of one kind, a newer overlay or
// redock replaces the older; an older window close or process end stays.
MergedStep merge_deferred_step(const std::optional<DeferredStep>& current,
                               const std::optional<DeferredStep>& incoming);

}  // namespace velbrin::native_surface
