#pragma once

// The barrier that keeps an overlay from opening under a native terminal surface: the surface
// (or its frame worker) is asked to hide, the hide is awaited in short slices up to a deadline,
// and only then does the overlay open. Whatever cannot confirm the hide gives the surface up.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "base/expected.h"
#include "native_surface/barrier_jobs.h"
#include "runtime/ids.h"
#include "runtime/input_claim.h"

namespace velbrin::native_surface {

inline constexpr std::chrono::seconds kOverlayBarrierLimit{5};
inline constexpr std::chrono::milliseconds kHideWaitSlice{250};

// A second request for the same palette (same window), the shortcuts overlay or the same launcher
// menu takes the waiting one back; context menus and find bars never do.
bool toggles(const runtime::FocusTarget& request, const runtime::FocusTarget& waiting);

// The time left until the deadline, at most one slice, zero once it has passed.
std::chrono::nanoseconds hide_wait_slice(Clock::time_point deadline, Clock::time_point now);

// Where the native terminal surface lifecycle stands, as far as an overlay request cares.
struct LifecycleView {
  enum class Kind : std::uint8_t { Idle, Attaching, Active, Stopping };
  Kind kind = Kind::Idle;
  runtime::WindowId window;         // the lifecycle's window, for Active
  bool window_has_surface = false;  // that window holds its surface, for Active
};

struct TriggerInputs {
  runtime::FocusTarget target;
  runtime::WindowId window;  // where the overlay was requested
  std::optional<runtime::FocusTarget> pending_barrier;
  std::optional<runtime::FocusTarget> deferred_overlay;
  bool target_open = false;
  LifecycleView lifecycle;
};

struct TriggerPlan {
  enum class Route : std::uint8_t {
    Nothing,      // a toggle took a waiting request back
    OpenNow,      // open the overlay at once
    AfterStop,    // install a claim and defer the overlay behind the stopping surface
    HideSurface,  // start a barrier on the lifecycle's window
  };
  Route route = Route::Nothing;
  bool drop_pending_barrier = false;   // with its claim and handle
  bool drop_deferred_overlay = false;  // with its claim
  friend bool operator==(const TriggerPlan&, const TriggerPlan&) = default;
};

// What an overlay request does, by the waiting requests and the lifecycle.
TriggerPlan plan_overlay_trigger(const TriggerInputs& in);

// What a hide wait's answer does to the pending barrier.
struct HideVerdict {
  enum class Action : std::uint8_t {
    GiveUp,  // show `notice`, give the surface up, open the overlay once it has stopped
    Open,    // the hide is confirmed: open the overlay now
    Rearm,   // the surface moved on: ask again, then wait another slice
    Wait,    // wait another slice
  };
  Action action = Action::Wait;
  std::string notice;
  friend bool operator==(const HideVerdict&, const HideVerdict&) = default;
};
HideVerdict judge_hide_result(const expected<HideWaitResult, std::string>& result, bool before_deadline);

}  // namespace velbrin::native_surface
