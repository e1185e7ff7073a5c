/*
 * Runs the wait between an overlay request and its opening. Starting one arms the hide, holds the
 * user's typing under a fresh sequence and returns a task for the first slice. An answer is
 * matched by that sequence, then opens the overlay, gives the surface up or leads to another
 * slice. At most one barrier is pending in the shared state, and its sequence also names the input
 * claim.
 */
#include "native_surface/overlay_barriers.h"

#include <limits>
#include <utility>

#include "base/log.h"
#include "diagnostics/panic.h"
#include "native_surface/wait_tasks.h"
#include "runtime/input_claims.h"
#include "runtime/input_epochs.h"
#include "runtime/status_notice.h"

namespace velbrin::native_surface {

std::uint64_t next_overlay_sequence(NativeSurfaceState& native_surface) {
  // A sequence handed out twice would let a stale hide result open an overlay.
  if (native_surface.overlay_sequence == std::numeric_limits<std::uint64_t>::max())
    diagnostics::panic("native terminal-surface overlay sequence exhausted");
  return ++native_surface.overlay_sequence;
}

void hold_overlay_input(runtime::InputClaimsState& claims, const runtime::WorkspaceState& workspace,
                        std::uint64_t sequence, const runtime::FocusTarget& target,
                        runtime::WindowId window) {
  runtime::install_input_claim(claims, workspace, sequence, target, window);
  claims.overlay_input_claim =
      runtime::OverlayInputClaim{sequence, window, runtime::window_input_epoch(claims, window)};
}

// Works on the caller's object, because the ticket of a surface release is written back into it;
// arming again overwrites the earlier ticket. A frame worker hide records nothing.
void arm_hide(HideBarrierTarget& hide) {
  if (auto* worker = std::get_if<FrameWorkerHide>(&hide)) {
    native_frame::request_native_fallback(*worker->worker);
    return;
  }
  auto& surface = std::get<SurfaceHide>(hide);
  const native_pane::ReleaseTicket ticket = native_pane::release_native_surface_frame(*surface.surface);
  surface.frame_generation = ticket.generation;
  surface.claim_sequence = ticket.claim_sequence;
}

runtime::Task start_overlay_barrier(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                                    const runtime::WorkspaceState& workspace,
                                    const runtime::FocusTarget& target, runtime::WindowId window,
                                    HideBarrierTarget hide, Clock::time_point now) {
  // Armed before the target is copied into the barrier and moved into the task, so that both carry
  // the same ticket.
  arm_hide(hide);
  const std::uint64_t sequence = next_overlay_sequence(native_surface);
  hold_overlay_input(claims, workspace, sequence, target, window);
  const Clock::time_point deadline = now + kOverlayBarrierLimit;
  // An earlier barrier would be overwritten without its claim being ended here;
  // drop_pending_barrier does both. The copy of hide has to come before the move below.
  native_surface.pending_overlay_barrier = OverlayBarrier{target, window, sequence, hide, deadline};
  return hide_wait_task(std::move(hide), sequence, hide_wait_slice(deadline, now));
}

void drop_pending_barrier(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                          const runtime::WorkspaceState& workspace) {
  if (!native_surface.pending_overlay_barrier) return;
  // Read out before the reset destroys the barrier.
  const std::uint64_t sequence = native_surface.pending_overlay_barrier->sequence;
  native_surface.pending_overlay_barrier.reset();
  runtime::end_input_claim(claims, workspace, sequence);
}

runtime::Task handle_native_hide_result(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                                        const runtime::WorkspaceState& workspace,
                                        runtime::StatusNoticeState& notice,
                                        const NativeSurfaceHideFinished& hidden, Clock::time_point now,
                                        const OverlayOpener& open, const GiveUpSurface& give_up) {
  // A result for an older sequence never disturbs the current barrier.
  if (!native_surface.pending_overlay_barrier ||
      native_surface.pending_overlay_barrier->sequence != hidden.overlay_sequence)
    return {};
  // Taken out before the verdict, so opening or giving up runs with no barrier pending; only Rearm
  // and Wait put it back.
  OverlayBarrier barrier = std::move(*native_surface.pending_overlay_barrier);
  native_surface.pending_overlay_barrier.reset();

  const HideVerdict verdict = judge_hide_result(hidden.result, now < barrier.deadline);
  switch (verdict.action) {
    case HideVerdict::Action::GiveUp:
      // The claim stays with the deferred overlay, which opens once the surface has stopped.
      runtime::show_status_notice(notice, verdict.notice);
      return give_up(OpenOverlayStep{barrier.target, barrier.sequence});
    case HideVerdict::Action::Open:
      log::debug(log::kApp,
                 "native terminal surface compositor hide acknowledged for overlay sequence {}: {}",
                 barrier.sequence, focus_target_text(barrier.target));
      return apply_overlay_after_barrier(claims, workspace, barrier.sequence, barrier.target, open);
    case HideVerdict::Action::Rearm:
      // The new ticket goes into the barrier before its hide target is copied for the next task.
      arm_hide(barrier.hide);
      break;
    case HideVerdict::Action::Wait:
      break;
  }
  HideBarrierTarget hide = barrier.hide;
  const std::uint64_t sequence = barrier.sequence;
  // Rearm and Wait come only before the deadline, so the slice is above zero. The deadline itself
  // does not move: if it is at 105 s, an answer at 104.9 s gets a slice of 100 ms, and one judged
  // at 105 s gives the surface up.
  const std::chrono::nanoseconds slice = hide_wait_slice(barrier.deadline, now);
  native_surface.pending_overlay_barrier = std::move(barrier);
  return hide_wait_task(std::move(hide), sequence, slice);
}

}  // namespace velbrin::native_surface
