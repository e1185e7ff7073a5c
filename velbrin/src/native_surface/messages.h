#pragma once

// Native pane surfaces: the answers of their attach, stop, show and hide tasks. Each variant keeps
// its catalogue number (message_catalogue.h).

#include "app_runtime/message_records.h"
#include "app_runtime/message_type_list.h"
#include "app_runtime/native_surface.h"
#include "native_pane/wait_results.h"
#include "native_surface/stop_kind.h"

namespace velbrin::app {

struct NativeSurfaceAttachFinished {
  static constexpr std::uint16_t kNumber = 287;
  Outcome<NativeSurface> result;
  WindowId window;
  std::uint64_t generation = 0;
  friend bool operator==(const NativeSurfaceAttachFinished&, const NativeSurfaceAttachFinished&) = default;
};
struct NativeSurfaceStopFinished {
  static constexpr std::uint16_t kNumber = 288;
  NativeStopKind kind = NativeStopKind::Lifecycle;
  WindowId window;
  std::optional<std::string> error;
  std::uint64_t generation = 0;  // the stale-stop id for the stale kind
  friend bool operator==(const NativeSurfaceStopFinished&, const NativeSurfaceStopFinished&) = default;
};
// The wait's outcome, or the text of a job that failed.
struct NativeSurfaceVisibleFinished {
  static constexpr std::uint16_t kNumber = 289;
  Outcome<native_pane::VisibleWaitResult> result = native_pane::VisibleWaitResult::NotRequested;
  WindowId window;
  std::uint64_t generation = 0;
  friend bool operator==(const NativeSurfaceVisibleFinished&, const NativeSurfaceVisibleFinished&) = default;
};
struct NativeSurfaceHideFinished {
  static constexpr std::uint16_t kNumber = 290;
  Outcome<native_pane::HideWaitResult> result = native_pane::HideWaitResult::Pending;
  std::uint64_t overlay_sequence = 0;
  friend bool operator==(const NativeSurfaceHideFinished&, const NativeSurfaceHideFinished&) = default;
};

// The family's variants, in catalogue order.
using NativeSurfaceMessages = MessageTypeList<NativeSurfaceAttachFinished, NativeSurfaceStopFinished,
                                              NativeSurfaceVisibleFinished, NativeSurfaceHideFinished>;

}  // namespace velbrin::app
