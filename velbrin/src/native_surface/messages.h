#pragma once

// Native pane surfaces: the answers of their attach, stop, show and hide tasks. Each variant keeps
// its catalogue number (message_catalogue.h).

#include "native_pane/wait_results.h"
#include "native_surface/stop_kind.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"
#include "runtime/native_surface.h"

namespace velbrin::native_surface {

struct NativeSurfaceAttachFinished {
  static constexpr std::uint16_t kNumber = 287;
  runtime::Outcome<runtime::NativeSurface> result;
  runtime::WindowId window;
  std::uint64_t generation = 0;
  friend bool operator==(const NativeSurfaceAttachFinished&, const NativeSurfaceAttachFinished&) = default;
};
struct NativeSurfaceStopFinished {
  static constexpr std::uint16_t kNumber = 288;
  NativeStopKind kind = NativeStopKind::Lifecycle;
  runtime::WindowId window;
  std::optional<std::string> error;
  std::uint64_t generation = 0;  // the stale-stop id for the stale kind
  friend bool operator==(const NativeSurfaceStopFinished&, const NativeSurfaceStopFinished&) = default;
};
// The wait's outcome, or the text of a job that failed.
struct NativeSurfaceVisibleFinished {
  static constexpr std::uint16_t kNumber = 289;
  runtime::Outcome<native_pane::VisibleWaitResult> result = native_pane::VisibleWaitResult::NotRequested;
  runtime::WindowId window;
  std::uint64_t generation = 0;
  friend bool operator==(const NativeSurfaceVisibleFinished&, const NativeSurfaceVisibleFinished&) = default;
};
struct NativeSurfaceHideFinished {
  static constexpr std::uint16_t kNumber = 290;
  runtime::Outcome<native_pane::HideWaitResult> result = native_pane::HideWaitResult::Pending;
  std::uint64_t overlay_sequence = 0;
  friend bool operator==(const NativeSurfaceHideFinished&, const NativeSurfaceHideFinished&) = default;
};

// The family's variants, in catalogue order.
using NativeSurfaceMessages =
    runtime::MessageTypeList<NativeSurfaceAttachFinished, NativeSurfaceStopFinished,
                             NativeSurfaceVisibleFinished, NativeSurfaceHideFinished>;

}  // namespace velbrin::native_surface
