/*
 * Runs the redock transition against the application state: it gathers the facts, asks the
 * functions of redock_phase.h for a step, stores the step's phase and turns its action into a
 * task. The phase in NativeSurfaceState is what links one call to the next, so it is stored before
 * the action is carried out. Stopping the detached surface leaves a deferred step behind, which
 * reattach_after_detached_stop later resumes from the window and session ids it carries. Attach
 * failures and closed windows reach the transition from outside and clear it.
 */
#include "native_surface/redock_transition.h"

#include <fmt/format.h>

#include <utility>

#include "base/log.h"
#include "native_surface/deferred_steps.h"
#include "native_surface/redock_facts.h"
#include "native_surface/redock_phase.h"
#include "native_surface/surface_lifecycle.h"
#include "native_surface/wait_tasks.h"
#include "runtime/window_open_close.h"

namespace velbrin::native_surface {
namespace {

using Action = RedockStep::Action;
using runtime::Task;
using runtime::WindowId;

// Compares the whole lifecycle value, so an Attaching or Stopping state for the same window and
// generation gives false.
bool lifecycle_active_for(const NativeSurfaceState& native_surface, WindowId window,
                          std::uint64_t generation) {
  return native_surface.native_lifecycle == NativeSurfaceLifecycle{LifecycleActive{window, generation}};
}

// Takes the step's phase and writes its line; the action is the caller's.
void take(NativeSurfaceState& native_surface, const RedockStep& step) {
  // The phase is replaced even when the step has no line, so the early return below must stay
  // after it.
  native_surface.redock_phase = step.phase;
  if (step.probe_request_taken) native_surface.probe_transition_requested = false;
  if (step.line.empty()) return;
  if (step.line_is_debug)
    log::debug(log::kApp, "{}", step.line);
  else
    log::write_line(log::kApp, step.line);
}

// Asks for the close by message, so the window takes the same path as any other close request.
Task close_detached(WindowId window) { return runtime::task_done(runtime::WindowCloseRequested{window}); }

// Looks the surface up again at the moment of waiting, as the step only carries ids.
Task await_visible(NativeSurfaceState& native_surface, const runtime::WorkspaceState& workspace,
                   std::string_view label, WindowId window, std::uint64_t generation, dock::PaneId session) {
  const auto found = workspace.window_states.find(window);
  if (found == workspace.window_states.end() || !found->second.native_surface) {
    // The waiting phase was stored by carry_out just before; this replaces it with the empty
    // phase, as no Visible result would ever come to end it.
    take(native_surface, visible_wait_without_surface(label));
    return {};
  }
  log::write_line(log::kApp, visible_wait_line(label, window, session));
  return visible_wait_task(found->second.native_surface, window, generation);
}

// Carries out a step taken for `window` (the step's own window when it names one); docking back
// is the Visible result's, as only that result asks for it.
Task carry_out(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
               runtime::WorkspaceState& workspace, const RedockStep& step, WindowId window) {
  // Goes first because the actions below may store a phase of their own, as await_visible does
  // when the surface is missing; the other order would bring the waiting phase back.
  take(native_surface, step);
  switch (step.action) {
    case Action::AwaitVisible:
      // The phase's type tells which window is waited for, and it supplies the window and
      // generation that the result will be matched against.
      if (const auto* detached = std::get_if<AwaitDetachedVisible>(&step.phase))
        return await_visible(native_surface, workspace, "detached", detached->window, detached->generation,
                             detached->session);
      if (const auto* main = std::get_if<AwaitMainVisible>(&step.phase))
        return await_visible(native_surface, workspace, "main", main->main, main->generation, main->session);
      return {};
    case Action::GiveUpSurface:
      // The surface is in doubt: it goes, and the window's panes are drawn portably again.
      return finish_native_surface_barrier(native_surface, claims, workspace, std::nullopt,
                                           no_overlay_opener());
    case Action::StopDetached:
      // The ids are copied into the deferred step because it runs only after the detached surface
      // has stopped, by which time the phase may have changed; plan_reattach compares the two.
      if (const auto* redocking = std::get_if<Redocking>(&step.phase))
        return finish_native_surface_barrier(
            native_surface, claims, workspace,
            ReattachAfterDetachedStop{redocking->detached, redocking->main, redocking->session},
            no_overlay_opener());
      return {};
    case Action::CloseDetached:
      // Uses the caller's `window`, since a step that ended the transition no longer names one in
      // its phase.
      return close_detached(window);
    // These yield no task here: handle_native_visible_result carries out RedockToMain, and
    // reattach_after_detached_stop carries out CloseAndReattach.
    case Action::RedockToMain:
    case Action::CloseAndReattach:
    case Action::None:
      break;
  }
  return {};
}

}  // namespace

Task begin_redock_transition(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                             runtime::WorkspaceState& workspace, WindowId window, std::uint64_t generation) {
  const RedockStep step = begin_phase0_transition(
      native_surface.redock_phase, window, generation,
      redock_facts(workspace, native_surface, lifecycle_active_for(native_surface, window, generation)));
  return carry_out(native_surface, claims, workspace, step, window);
}

Task handle_native_visible_result(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                                  runtime::WorkspaceState& workspace,
                                  const NativeSurfaceVisibleFinished& visible,
                                  const runtime::DockBack& dock_back) {
  // Rebuilds the message's result as the expected type the judging function takes, keeping the
  // error text for its line.
  const VisibleOutcome outcome =
      visible.result ? VisibleOutcome(*visible.result) : fail(visible.result.error());
  const RedockStep step = judge_visible_result(
      native_surface.redock_phase, visible.window, visible.generation, outcome,
      redock_facts(workspace, native_surface,
                   lifecycle_active_for(native_surface, visible.window, visible.generation)));
  if (step.action != Action::RedockToMain)
    return carry_out(native_surface, claims, workspace, step, visible.window);
  // The Redocking phase has to be stored before docking back, because hand_over_after_redock
  // judges the move by it. Without it the detached window would merely be closed.
  take(native_surface, step);
  return dock_back(visible.window);
}

Task hand_over_after_redock(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                            runtime::WorkspaceState& workspace, WindowId detached, std::size_t moved) {
  // The lifecycle flag is passed as false because after_redock_moved does not read it; it looks
  // only at the main window and the session's place.
  return carry_out(native_surface, claims, workspace,
                   after_redock_moved(native_surface.redock_phase, detached, moved,
                                      redock_facts(workspace, native_surface, false)),
                   detached);
}

Task reattach_after_detached_stop(NativeSurfaceState& native_surface,
                                  const runtime::WorkspaceState& workspace,
                                  const ReattachAfterDetachedStop& step) {
  // The generation is only taken when the attach goes ahead.
  const std::uint64_t generation = native_surface.lifecycle_generation + 1;
  // Plans with the generation the attach would get, without taking it. With the counter at 7 the
  // plan names 8; a refusal leaves the counter at 7, and acceptance lets next_generation below
  // return that same 8.
  const RedockStep planned =
      plan_reattach(native_surface.redock_phase, step.detached, step.main, step.session, generation,
                    redock_facts(workspace, native_surface, false));
  take(native_surface, planned);
  // The detached window closes whether or not the plan allows a reattach.
  const Task close = runtime::action_task(runtime::CloseWindow{step.detached});
  if (planned.action != Action::CloseAndReattach) return close;
  // Attaching is recorded before the task is handed out, since handle_native_surface_attached
  // treats a result as stale unless window and generation match this entry. Nothing may take a
  // generation between the plan and this line, or the phase and the lifecycle would disagree.
  native_surface.native_lifecycle = LifecycleAttaching{step.main, next_generation(native_surface)};
  return runtime::batch_two_tasks(close, attach_native_surface_task(step.main, generation, false));
}

void redock_attach_failed(NativeSurfaceState& native_surface, WindowId window, std::uint64_t generation,
                          std::string_view error) {
  const auto* reattaching = std::get_if<Reattaching>(&native_surface.redock_phase);
  // Only the wording depends on this match: a failure of some other attach writes no redock line,
  // yet the request and the phase are cleared below in either case.
  if (reattaching != nullptr && reattaching->main == window && reattaching->generation == generation)
    log::write_line(log::kApp, fmt::format("native terminal surface Phase 0 redock main reattach failed: {}; "
                                           "keeping portable renderer",
                                           error));
  native_surface.probe_transition_requested = false;
  native_surface.redock_phase = std::monostate{};
}

void cancel_redock_of_closed_window(NativeSurfaceState& native_surface, WindowId window) {
  // Closing an unrelated window leaves the phase and a pending probe request as they are.
  if (!phase_names_window(native_surface.redock_phase, window)) return;
  native_surface.probe_transition_requested = false;
  // Once cleared, late Visible results and a deferred reattach no longer match, so neither can
  // carry the transition on.
  native_surface.redock_phase = std::monostate{};
  log::write_line(log::kApp,
                  fmt::format("native terminal surface Phase 0 redock transition cancelled because {} "
                              "closed",
                              runtime::window_id_text(window)));
}

}  // namespace velbrin::native_surface
