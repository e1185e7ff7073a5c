/*
 * Decides what an overlay request does to the requests already waiting and how a hide answer is
 * judged. Clock readings and state come in as arguments, and the caller carries out the plan or
 * verdict returned. Waiting time is handed out in slices, so that the deadline can be checked
 * again between them.
 */
#include "native_surface/overlay_barrier.h"

#include <algorithm>

#include "runtime/focus_targets.h"

namespace velbrin::native_surface {

using runtime::FocusTargetKind;

bool toggles(const runtime::FocusTarget& request, const runtime::FocusTarget& waiting) {
  if (request.kind != waiting.kind) return false;
  switch (request.kind) {
    case FocusTargetKind::CommandPalette:
      return request.owner == waiting.owner;
    case FocusTargetKind::ShortcutOverlay:
      return true;
    case FocusTargetKind::LauncherOverlay:
      return request.sub_kind == waiting.sub_kind;
    case FocusTargetKind::WindowDialog:
    case FocusTargetKind::PaneInput:
    case FocusTargetKind::SettingsEditor:
      break;
  }
  return false;
}

// A deadline 5 s away gives 250 ms, one 100 ms away gives 100 ms. The early return keeps a
// negative span from becoming a wait.
std::chrono::nanoseconds hide_wait_slice(Clock::time_point deadline, Clock::time_point now) {
  if (now >= deadline) return std::chrono::nanoseconds(0);
  return std::min<std::chrono::nanoseconds>(deadline - now, kHideWaitSlice);
}

TriggerPlan plan_overlay_trigger(const TriggerInputs& in) {
  // The pending barrier is tested first; when the request takes it back, a deferred overlay is
  // left alone.
  if (in.pending_barrier && toggles(in.target, *in.pending_barrier))
    return {TriggerPlan::Route::Nothing, true, false};
  if (in.deferred_overlay && toggles(in.target, *in.deferred_overlay))
    return {TriggerPlan::Route::Nothing, false, true};

  // A request that is no toggle displaces a pending barrier, whichever route it takes.
  TriggerPlan plan{TriggerPlan::Route::OpenNow, in.pending_barrier.has_value(), false};
  if (in.target_open) {
    plan.drop_deferred_overlay = in.deferred_overlay.has_value();
    return plan;
  }
  switch (in.lifecycle.kind) {
    case LifecycleView::Kind::Active: {
      // The shortcuts overlay and the launcher cover every window, so any surface hides for them.
      const bool owned = runtime::covers_every_window(in.target.kind) || in.window == in.lifecycle.window;
      // If the lifecycle's window holds no surface, OpenNow stands, as there is nothing to hide.
      if (owned && in.lifecycle.window_has_surface) plan.route = TriggerPlan::Route::HideSurface;
      return plan;
    }
    case LifecycleView::Kind::Stopping:
      plan.route = TriggerPlan::Route::AfterStop;
      return plan;
    case LifecycleView::Kind::Idle:
    case LifecycleView::Kind::Attaching:
      break;
  }
  return plan;
}

HideVerdict judge_hide_result(const expected<HideWaitResult, std::string>& result, bool before_deadline) {
  using Action = HideVerdict::Action;
  if (!result)
    return {Action::GiveUp,
            result.error() + "; disabling the native terminal surface before opening the overlay"};
  if (*result == HideWaitResult::WorkerExited)
    return {Action::GiveUp,
            "Native terminal surface exited; switching to the portable renderer before opening the overlay"};
  // Checked before the answer is read, so even Hidden gives the surface up once the deadline has
  // passed. An exited worker is caught above, which keeps its own notice.
  if (!before_deadline)
    return {Action::GiveUp,
            "Native terminal surface hide timed out; disabling it before opening the overlay"};
  switch (*result) {
    case HideWaitResult::Hidden:
      return {Action::Open, {}};
    case HideWaitResult::Superseded:
      return {Action::Rearm, {}};
    case HideWaitResult::Pending:
    case HideWaitResult::WorkerExited:
      break;
  }
  return {Action::Wait, {}};
}

}  // namespace velbrin::native_surface
