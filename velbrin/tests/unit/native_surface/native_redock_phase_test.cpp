/*
 * Drives the redock transition as a state machine without windows or workers. A phase, an event
 * and a set of facts go in; out comes a step with the next phase, the action to perform, and the
 * line to log. The successful path waits for the detached window to be visible, moves the session
 * to the main window, stops the detached worker, reattaches, and waits for the main window to be
 * visible. The other cases show where that path ends early and which action each ending calls for.
 */
#include "native_surface/redock_phase.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace velbrin::native_surface {
namespace {

using Action = RedockStep::Action;
using Resolution = SessionTargetResolution;
using native_pane::VisibleWaitResult;

const runtime::WindowId kMain{1};
const runtime::WindowId kDetached{2};
const dock::PaneId kSession{7};
const dock::PaneId kOther{8};
// Above zero so that a test can use kGeneration - 1 as a stale generation without wrapping the
// unsigned value.
constexpr std::uint64_t kGeneration = 3;

// A main window and a detached window: which pane is focused where, what each detached window holds.
struct World {
  // Keyed by window value, then pane value. A pair without an entry resolves as Missing, so
  // erasing an entry stands for a session that has gone.
  std::map<std::pair<std::uint64_t, std::uint64_t>, Resolution> placed;
  std::map<std::uint64_t, dock::PaneId> focused;
  std::map<std::uint64_t, std::vector<dock::PaneId>> detached;
  std::optional<runtime::WindowId> main = kMain;
  bool active = true;
  bool requested = true;

  // The callbacks capture this and read the three maps when called, so the World must outlive the
  // facts. The main window and the two flags are copied, so changes to them must come before this
  // call.
  RedockFacts facts() const {
    RedockFacts f;
    f.resolve = [this](runtime::WindowId window, dock::PaneId pane) {
      const auto found = placed.find({window.value, pane.value});
      return found == placed.end() ? Resolution::Missing : found->second;
    };
    f.focused_pane = [this](runtime::WindowId window) -> std::optional<dock::PaneId> {
      const auto found = focused.find(window.value);
      if (found == focused.end()) return std::nullopt;
      return found->second;
    };
    // No entry means that the window is not detached, which differs from a detached window holding
    // an empty list.
    f.detached_panes = [this](runtime::WindowId window) -> std::optional<std::vector<dock::PaneId>> {
      const auto found = detached.find(window.value);
      if (found == detached.end()) return std::nullopt;
      return found->second;
    };
    f.main_window = main;
    f.lifecycle_active = active;
    f.probe_transition_requested = requested;
    return f;
  }
};

// The starting point of the successful path: the detached window holds one session, which is
// focused there. The main window has no placement yet; tests that need one add it.
World probe_world() {
  World world;
  world.detached[kDetached.value] = {kSession};
  world.focused[kDetached.value] = kSession;
  world.placed[{kDetached.value, kSession.value}] = Resolution::Focused;
  return world;
}

TEST(RedockPhaseTest, AProbeWindowWithOneSessionWaitsForItsVisible) {
  const World world = probe_world();
  // An empty phase means that no transition is running. The new phase keeps window, generation and
  // session together, so later results can be matched against all three.
  const RedockStep step = begin_phase0_transition(std::monostate{}, kDetached, kGeneration, world.facts());
  EXPECT_EQ(step.phase, RedockPhase(AwaitDetachedVisible{kDetached, kGeneration, kSession}));
  EXPECT_EQ(step.action, Action::AwaitVisible);
  EXPECT_TRUE(step.probe_request_taken);
  EXPECT_EQ(visible_wait_line("detached", kDetached, kSession),
            "native terminal surface Phase 0 redock awaiting exact detached Visible for Id(2), session 7");
}

// A refusal still takes the probe's request, so it is not tried again at the next attach; without
// a request nothing is taken or logged.
TEST(RedockPhaseTest, TheTransitionStartsOnlyForOneDetachedSession) {
  struct Case {
    std::string name;
    std::optional<std::vector<dock::PaneId>> panes;
    std::string line;
  };
  // Two sessions report "found 2". A window that is not detached has no list and is reported as
  // "found 0".
  const std::vector<Case> cases{
      {"two sessions", std::vector{kSession, kOther},
       "native terminal surface Phase 0 redock transition requires exactly one detached session; found 2"},
      {"a window that is not detached", std::nullopt,
       "native terminal surface Phase 0 redock transition requires exactly one detached session; found 0"},
  };
  for (const Case& c : cases) {
    World world = probe_world();
    // Clearing the map makes the lookup return nullopt, whereas an empty vector would describe a
    // detached window without sessions.
    if (c.panes)
      world.detached[kDetached.value] = *c.panes;
    else
      world.detached.clear();
    const RedockStep step = begin_phase0_transition(std::monostate{}, kDetached, kGeneration, world.facts());
    EXPECT_EQ(step.phase, RedockPhase{}) << c.name;
    EXPECT_EQ(step.action, Action::None) << c.name;
    EXPECT_EQ(step.line, c.line) << c.name;
    EXPECT_TRUE(step.probe_request_taken) << c.name;
  }
  World unrequested = probe_world();
  unrequested.requested = false;
  const RedockStep idle =
      begin_phase0_transition(std::monostate{}, kDetached, kGeneration, unrequested.facts());
  EXPECT_EQ(idle.action, Action::None);
  EXPECT_TRUE(idle.line.empty());
  EXPECT_FALSE(idle.probe_request_taken);
}

// Here the starting phase is Reattaching, so the same function serves the second attach, in the
// main window, and checks the session's placement again.
TEST(RedockPhaseTest, TheMainAttachGoesOnOnlyWithTheSessionFocused) {
  World world = probe_world();
  const RedockPhase reattaching = Reattaching{kMain, kGeneration, kSession};
  world.placed[{kMain.value, kSession.value}] = Resolution::Focused;
  const RedockStep ok = begin_phase0_transition(reattaching, kMain, kGeneration, world.facts());
  EXPECT_EQ(ok.phase, RedockPhase(AwaitMainVisible{kMain, kGeneration, kSession}));
  EXPECT_EQ(ok.action, Action::AwaitVisible);

  // The session is in the main window but behind another tab. The surface would belong to a
  // session that is not the focused one, so it is given up and the portable renderer stays.
  world.placed[{kMain.value, kSession.value}] = Resolution::Background;
  const RedockStep rejected = begin_phase0_transition(reattaching, kMain, kGeneration, world.facts());
  EXPECT_EQ(rejected.phase, RedockPhase{});
  EXPECT_EQ(rejected.action, Action::GiveUpSurface);
  EXPECT_EQ(rejected.line,
            "native terminal surface Phase 0 redock reattach rejected: session 7 target in Id(1) resolved as "
            "Background; keeping portable renderer");
}

// Every case begins in the same waiting phase and varies one input, so the expected step can be
// put down to that input.
TEST(RedockPhaseTest, VisibleResultsDriveTheDetachedWait) {
  const RedockPhase waiting = AwaitDetachedVisible{kDetached, kGeneration, kSession};
  struct Case {
    std::string name;
    runtime::WindowId window;
    std::uint64_t generation;
    // Holds either a wait result or an error text. TimedOut and WorkerExited are ordinary results,
    // while "boom" is the error side, and the two are worded differently in the log.
    VisibleOutcome outcome;
    // Breaks one fact of the fresh world; cases about the result itself pass the no-op.
    std::function<void(World&)> change;
    RedockPhase phase;
    Action action;
    std::string line;
  };
  const auto none = [](World&) {};
  // Stale results, by generation (2 against 3) or by window, leave the waiting phase as it is, so
  // the awaited result can still arrive. The other failures clear the phase. Of these, a session
  // that lost focus also gives the surface up; a timeout, a failed wait or a missing main window
  // ends the transition with no action.
  const std::vector<Case> cases{
      {"older generation", kDetached, kGeneration - 1, VisibleWaitResult::Visible, none, waiting,
       Action::None, "ignored stale native terminal surface Visible result for Id(2), generation 2"},
      {"another window", kMain, kGeneration, VisibleWaitResult::Visible, none, waiting, Action::None,
       "ignored stale native terminal surface Visible result for Id(1), generation 3"},
      {"lifecycle not active", kDetached, kGeneration, VisibleWaitResult::Visible,
       [](World& w) { w.active = false; }, RedockPhase{}, Action::None,
       "native terminal surface Phase 0 redock ignored Visible for non-Active lifecycle at Id(2), generation "
       "3"},
      {"failed wait", kDetached, kGeneration, unexpected(std::string("boom")), none, RedockPhase{},
       Action::None, "native terminal surface Phase 0 redock Visible wait failed: boom; transition disabled"},
      {"timed out keeps the surface", kDetached, kGeneration, VisibleWaitResult::TimedOut, none,
       RedockPhase{}, Action::None,
       "native terminal surface Phase 0 redock Visible wait resolved as TimedOut; transition disabled"},
      {"worker exited", kDetached, kGeneration, VisibleWaitResult::WorkerExited, none, RedockPhase{},
       Action::None,
       "native terminal surface Phase 0 redock Visible wait resolved as WorkerExited; transition disabled"},
      {"session lost focus", kDetached, kGeneration, VisibleWaitResult::Visible,
       [](World& w) { w.focused[kDetached.value] = kOther; }, RedockPhase{}, Action::GiveUpSurface,
       "native terminal surface Phase 0 redock rejected after detached Visible: session 7 is no longer "
       "focused in "
       "Id(2)"},
      {"main window gone", kDetached, kGeneration, VisibleWaitResult::Visible,
       [](World& w) { w.main.reset(); }, RedockPhase{}, Action::None,
       "native terminal surface Phase 0 redock rejected after detached Visible: main window missing"},
      {"visible", kDetached, kGeneration, VisibleWaitResult::Visible, none,
       Redocking{kDetached, kMain, kSession}, Action::RedockToMain,
       "native terminal surface Phase 0 redock detached Visible acknowledged for Id(2); invoking production "
       "redock_to_main"},
  };
  for (const Case& c : cases) {
    World world = probe_world();
    // Must run before facts() below, since the active flag and the main window are copied there.
    c.change(world);
    const RedockStep step = judge_visible_result(waiting, c.window, c.generation, c.outcome, world.facts());
    EXPECT_EQ(step.phase, c.phase) << c.name;
    EXPECT_EQ(step.action, c.action) << c.name;
    EXPECT_EQ(step.line, c.line) << c.name;
  }
}

// The last wait. On success the phase is cleared and no action is needed, because the surface is
// already where it should be.
TEST(RedockPhaseTest, TheMainVisibleCompletesOrGivesTheSurfaceUp) {
  const RedockPhase waiting = AwaitMainVisible{kMain, kGeneration, kSession};
  World world = probe_world();
  world.placed[{kMain.value, kSession.value}] = Resolution::Focused;
  const RedockStep done =
      judge_visible_result(waiting, kMain, kGeneration, VisibleWaitResult::Visible, world.facts());
  EXPECT_EQ(done.phase, RedockPhase{});
  EXPECT_EQ(done.action, Action::None);
  EXPECT_EQ(done.line,
            "native terminal surface Phase 0 redock complete: session 7 reattached and Visible in Id(1)");

  // Being visible is not enough: the placement is resolved again, and a session that left in the
  // meantime makes the surface be given up.
  world.placed.erase({kMain.value, kSession.value});
  const RedockStep lost =
      judge_visible_result(waiting, kMain, kGeneration, VisibleWaitResult::Visible, world.facts());
  EXPECT_EQ(lost.action, Action::GiveUpSurface);
  EXPECT_EQ(lost.line,
            "native terminal surface Phase 0 redock main Visible acknowledged, but session 7 target in Id(1) "
            "resolved "
            "as Missing; keeping portable renderer");
}

// Called after the sessions have moved to the main window. A transition in progress stops the
// detached worker first, while in the other cases the detached window can close straight away.
TEST(RedockPhaseTest, TheRedockHandsOverOnlyWhenTheSessionLandedFocused) {
  const RedockPhase redocking = Redocking{kDetached, kMain, kSession};
  World world = probe_world();
  world.placed[{kMain.value, kSession.value}] = Resolution::Focused;
  // The phase stays Redocking, because plan_reattach needs it once the worker has stopped.
  const RedockStep handed = after_redock_moved(redocking, kDetached, 1, world.facts());
  EXPECT_EQ(handed.phase, redocking);
  EXPECT_EQ(handed.action, Action::StopDetached);
  EXPECT_TRUE(handed.line_is_debug);
  EXPECT_EQ(handed.line,
            "native terminal surface Phase 0 redock moved 1 session(s) from Id(2) to Id(1); stopping "
            "detached worker");

  // The move happened, but the session landed behind another tab, so the transition is dropped and
  // the detached window closes as in a plain dock-back.
  world.placed[{kMain.value, kSession.value}] = Resolution::Background;
  const RedockStep lost = after_redock_moved(redocking, kDetached, 1, world.facts());
  EXPECT_EQ(lost.phase, RedockPhase{});
  EXPECT_EQ(lost.action, Action::CloseDetached);
  EXPECT_EQ(lost.line,
            "native terminal surface Phase 0 redock could not preserve its target session; keeping portable "
            "renderer");

  // A plain dock-back, or one of another window, leaves the transition alone.
  const RedockStep plain = after_redock_moved(std::monostate{}, kDetached, 2, world.facts());
  EXPECT_EQ(plain.action, Action::CloseDetached);
  EXPECT_TRUE(plain.line.empty());
  // Window 9 is not the window being redocked, so its dock-back closes it without touching the
  // running phase.
  const RedockStep other = after_redock_moved(redocking, runtime::WindowId{9}, 2, world.facts());
  EXPECT_EQ(other.phase, redocking);
  EXPECT_EQ(other.action, Action::CloseDetached);
}

TEST(RedockPhaseTest, TheReattachNeedsTheSameRedockAndTheSessionFocusedInMain) {
  const RedockPhase redocking = Redocking{kDetached, kMain, kSession};
  World world = probe_world();
  world.placed[{kMain.value, kSession.value}] = Resolution::Focused;
  // The reattach gets its own generation, 4 instead of 3, which the new phase records; results
  // from the detached attach can then be recognised as stale.
  const RedockStep ok = plan_reattach(redocking, kDetached, kMain, kSession, kGeneration + 1, world.facts());
  EXPECT_EQ(ok.phase, RedockPhase(Reattaching{kMain, kGeneration + 1, kSession}));
  EXPECT_EQ(ok.action, Action::CloseAndReattach);
  EXPECT_EQ(ok.line,
            "native terminal surface Phase 0 redock detached worker stopped; reattaching session 7 to Id(1)");

  // The main window closed meanwhile: the transition was cancelled, only the detached window closes.
  World closed = world;
  // Done on a copy, and before facts() is called, because the main window is copied into the
  // facts.
  closed.main.reset();
  // The empty phase stands for the cancelled transition. The placement map still has the session
  // focused in main, so the message says "target Focused" although the reattach is rejected.
  const RedockStep cancelled =
      plan_reattach(std::monostate{}, kDetached, kMain, kSession, kGeneration + 1, closed.facts());
  EXPECT_EQ(cancelled.phase, RedockPhase{});
  EXPECT_EQ(cancelled.action, Action::CloseDetached);
  EXPECT_EQ(
      cancelled.line,
      "native terminal surface Phase 0 redock reattach rejected after detached worker stop (target Focused); "
      "keeping portable renderer");
}

// Redocking names two windows, source and destination, while a waiting or reattaching phase names
// just one. With no transition running, no window is named.
TEST(RedockPhaseTest, APhaseNamesItsWindows) {
  EXPECT_FALSE(phase_names_window(std::monostate{}, kMain));
  EXPECT_TRUE(phase_names_window(AwaitDetachedVisible{kDetached, 1, kSession}, kDetached));
  EXPECT_FALSE(phase_names_window(AwaitDetachedVisible{kDetached, 1, kSession}, kMain));
  EXPECT_TRUE(phase_names_window(Redocking{kDetached, kMain, kSession}, kMain));
  EXPECT_TRUE(phase_names_window(Redocking{kDetached, kMain, kSession}, kDetached));
  EXPECT_TRUE(phase_names_window(Reattaching{kMain, 1, kSession}, kMain));
  EXPECT_FALSE(phase_names_window(AwaitMainVisible{kMain, 1, kSession}, kDetached));
}

}  // namespace
}  // namespace velbrin::native_surface
