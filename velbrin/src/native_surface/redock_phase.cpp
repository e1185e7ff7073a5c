/*
 * Decides each move of the redock transition as pure functions: they take the current phase and
 * the facts, and return the next phase, an action and a line without touching application state. A
 * run passes from begin_phase0_transition to judge_visible_result, after_redock_moved and
 * plan_reattach, then through the first two again for the main window. The caller has to store the
 * returned phase before the next result arrives, because each function recognises its own turn by
 * that phase. A result that belongs to another window or generation hands the phase back
 * unchanged, while a failed check ends the transition.
 */
#include "native_surface/redock_phase.h"

#include <fmt/format.h>

namespace velbrin::native_surface {
namespace {

using Action = RedockStep::Action;

std::string w(runtime::WindowId window) { return runtime::window_id_text(window); }

// Resets the phase to monostate, so success and failure finish alike; a Visible result that comes
// in afterwards matches no phase and is reported as stale.
RedockStep ended(Action action, std::string line) { return {std::monostate{}, action, std::move(line)}; }

// The line stays empty because visible_wait_line is written by the caller once the wait really
// starts.
RedockStep await_visible(RedockPhase phase) { return {std::move(phase), Action::AwaitVisible, {}}; }

}  // namespace

// Generations play no part here: a window's closing ends the transition whichever attach was under
// way. The empty phase names no window and gives false.
bool phase_names_window(const RedockPhase& phase, runtime::WindowId window) {
  if (const auto* p = std::get_if<AwaitDetachedVisible>(&phase)) return p->window == window;
  if (const auto* p = std::get_if<Redocking>(&phase)) return p->detached == window || p->main == window;
  if (const auto* p = std::get_if<Reattaching>(&phase)) return p->main == window;
  if (const auto* p = std::get_if<AwaitMainVisible>(&phase)) return p->main == window;
  return false;
}

std::string_view resolution_name(SessionTargetResolution resolution) {
  switch (resolution) {
    case SessionTargetResolution::Focused:
      return "Focused";
    case SessionTargetResolution::Background:
      return "Background";
    case SessionTargetResolution::Missing:
      break;
  }
  // Reached by Missing through its break, and by a value outside the enumerators, so the function
  // returns a name on every path.
  return "Missing";
}

// Serves both ends of the transition, as each begins with a surface becoming Active. The reattach
// case is tested first because it needs no probe request: that request was used up when the
// detached window's wait began.
RedockStep begin_phase0_transition(const RedockPhase& phase, runtime::WindowId window,
                                   std::uint64_t generation, const RedockFacts& facts) {
  if (const auto* p = std::get_if<Reattaching>(&phase);
      p && p->main == window && p->generation == generation) {
    // The session is resolved again because the focus can have moved while the main window's
    // attach was running.
    const SessionTargetResolution found = facts.resolve(window, p->session);
    if (found == SessionTargetResolution::Focused)
      return await_visible(AwaitMainVisible{window, generation, p->session});
    return ended(
        Action::GiveUpSurface,
        fmt::format("native terminal surface Phase 0 redock reattach rejected: session {} target in {} "
                    "resolved as {}; keeping portable renderer",
                    p->session.value, w(window), resolution_name(found)));
  }
  // An attach that has nothing to do with the probe passes through here: the phase is handed back
  // as it was and no line is written.
  if (!facts.lifecycle_active || !facts.probe_transition_requested) return {phase, Action::None, {}};
  // No value means the window is not detached; the rejection below reports that as 0 sessions, the
  // same as an empty detached window. Three panes would be reported as "found 3".
  const std::optional<std::vector<dock::PaneId>> panes = facts.detached_panes(window);
  if (panes && panes->size() == 1) {
    RedockStep step = await_visible(AwaitDetachedVisible{window, generation, panes->front()});
    // Taking the request here keeps a later attach from starting a second transition.
    step.probe_request_taken = true;
    return step;
  }
  RedockStep step = ended(
      Action::None, fmt::format("native terminal surface Phase 0 redock transition requires exactly one "
                                "detached session; found {}",
                                panes ? panes->size() : 0));
  // A rejected request is used up too, so the next Active surface does not try again.
  step.probe_request_taken = true;
  return step;
}

// Ends the transition with Action::None, since there is no surface left to give up.
RedockStep visible_wait_without_surface(std::string_view label) {
  return ended(
      Action::None,
      fmt::format("native terminal surface Phase 0 redock {} Visible wait rejected: owned probe missing",
                  label));
}

std::string visible_wait_line(std::string_view label, runtime::WindowId window, dock::PaneId session) {
  return fmt::format("native terminal surface Phase 0 redock awaiting exact {} Visible for {}, session {}",
                     label, w(window), session.value);
}

// The order of the checks matters: a stale result must leave the running phase alone, so matching
// comes before every check that ends the transition. Only then are the lifecycle, the outcome and
// the focus judged.
RedockStep judge_visible_result(const RedockPhase& phase, runtime::WindowId window, std::uint64_t generation,
                                const VisibleOutcome& outcome, const RedockFacts& facts) {
  // The variant holds one phase at a time, so at most one of the two pointers is set. Once
  // `matches` holds, exactly one is.
  const auto* detached = std::get_if<AwaitDetachedVisible>(&phase);
  const auto* main = std::get_if<AwaitMainVisible>(&phase);
  const bool matches = (detached && detached->window == window && detached->generation == generation) ||
                       (main && main->main == window && main->generation == generation);
  // Waiting on generation 5, a result for generation 4 of the same window stops here and the wait
  // for 5 goes on.
  if (!matches)
    return {phase, Action::None,
            fmt::format("ignored stale native terminal surface Visible result for {}, generation {}",
                        w(window), generation)};
  if (!facts.lifecycle_active)
    return ended(Action::None,
                 fmt::format("native terminal surface Phase 0 redock ignored Visible for non-Active "
                             "lifecycle at {}, generation {}",
                             w(window), generation));
  // The error case has to be dealt with before `*outcome` is read below.
  if (!outcome)
    return ended(Action::None, fmt::format("native terminal surface Phase 0 redock Visible wait failed: {}; "
                                           "transition disabled",
                                           outcome.error()));
  if (*outcome != native_pane::VisibleWaitResult::Visible)
    return ended(Action::None,
                 fmt::format("native terminal surface Phase 0 redock Visible wait resolved as {}; "
                             "transition disabled",
                             native_pane::visible_wait_name(*outcome)));
  // Second wait of the transition. The surface is visible, but the session must also still be the
  // focused pane, or the surface would stand in for the wrong one.
  if (main) {
    const SessionTargetResolution found = facts.resolve(window, main->session);
    if (found == SessionTargetResolution::Focused)
      return ended(Action::None, fmt::format("native terminal surface Phase 0 redock complete: session {} "
                                             "reattached and Visible in {}",
                                             main->session.value, w(window)));
    return ended(
        Action::GiveUpSurface,
        fmt::format("native terminal surface Phase 0 redock main Visible acknowledged, but session {} "
                    "target in {} resolved as {}; keeping portable renderer",
                    main->session.value, w(window), resolution_name(found)));
  }
  // With `main` ruled out, `detached` is set. A window without a focused pane gives an empty
  // optional, which compares unequal to the session and is rejected as well.
  if (facts.focused_pane(window) != detached->session)
    return ended(
        Action::GiveUpSurface,
        fmt::format("native terminal surface Phase 0 redock rejected after detached Visible: session {} is "
                    "no longer focused in {}",
                    detached->session.value, w(window)));
  // Must come before `*facts.main_window` is read for the Redocking phase.
  if (!facts.main_window)
    return ended(
        Action::None,
        "native terminal surface Phase 0 redock rejected after detached Visible: main window missing");
  // Redocking carries no generation: the detached attach is done with, and the main window's
  // generation is chosen later by the caller of plan_reattach.
  return {Redocking{window, *facts.main_window, detached->session}, Action::RedockToMain,
          fmt::format("native terminal surface Phase 0 redock detached Visible acknowledged for {}; invoking "
                      "production redock_to_main",
                      w(window))};
}

RedockStep plan_reattach(const RedockPhase& phase, runtime::WindowId detached, runtime::WindowId main,
                         dock::PaneId session, std::uint64_t generation, const RedockFacts& facts) {
  // Resolved ahead of the condition because the rejection line names the result too. That line can
  // read "target Focused" when the main window or the phase was what failed to match.
  const SessionTargetResolution found = facts.resolve(main, session);
  // An absent main window compares unequal to `main`. The phase comparison covers the variant's
  // alternative and all three ids, so a transition cancelled or replaced while the worker stopped
  // does not reattach.
  if (facts.main_window == main && found == SessionTargetResolution::Focused &&
      phase == RedockPhase{Redocking{detached, main, session}})
    return {
        Reattaching{main, generation, session}, Action::CloseAndReattach,
        fmt::format(
            "native terminal surface Phase 0 redock detached worker stopped; reattaching session {} to {}",
            session.value, w(main))};
  return ended(
      Action::CloseDetached,
      fmt::format("native terminal surface Phase 0 redock reattach rejected after detached worker stop "
                  "(target {}); keeping portable renderer",
                  resolution_name(found)));
}

RedockStep after_redock_moved(const RedockPhase& phase, runtime::WindowId detached, std::size_t moved,
                              const RedockFacts& facts) {
  const auto* redock = std::get_if<Redocking>(&phase);
  // A dock-back outside this transition ends up here: the detached window is closed and whatever
  // phase is set stays untouched.
  if (!redock || redock->detached != detached) return {phase, Action::CloseDetached, {}};
  if (facts.main_window == redock->main &&
      facts.resolve(redock->main, redock->session) == SessionTargetResolution::Focused) {
    // The phase remains Redocking on purpose, as plan_reattach compares against it after the
    // detached surface has stopped.
    RedockStep step{phase, Action::StopDetached,
                    fmt::format("native terminal surface Phase 0 redock moved {} session(s) from {} to {}; "
                                "stopping detached worker",
                                moved, w(detached), w(redock->main))};
    step.line_is_debug = true;
    return step;
  }
  return ended(
      Action::CloseDetached,
      "native terminal surface Phase 0 redock could not preserve its target session; keeping portable "
      "renderer");
}

}  // namespace velbrin::native_surface
