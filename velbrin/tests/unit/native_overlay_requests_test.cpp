// Overlay requests through the update function while a window's panes are on the native surface:
// the palette, the shortcuts overlay, the launcher and the settings hide the surface before they
// open, what is typed meanwhile is replayed into them, a surface that cannot confirm the hide is
// stopped first, and a detached window closes only once its surface has stopped.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/app_update.h"
#include "app/input_epochs.h"
#include "app/window_handlers.h"
#include "handlers/window_layout.h"
#include "idle_native_device.h"
#include "native_surface/deferred_steps.h"
#include "native_surface/overlay_trigger.h"
#include "testing/temp_folder.h"

namespace velbrin::app {
namespace {

using native_pane::HideWaitResult;
using native_surface::LifecycleActive;
using native_surface::LifecycleIdle;
using native_surface::LifecycleStopping;

constexpr WindowId kMain{1};
constexpr WindowId kOther{2};

// Two open windows; the first has its surface attached under generation 1.
struct NativeDesk {
  // Declared before the app, so it is destroyed after it and the store paths set below stay valid
  // for the app's whole life.
  testing_support::TempFolder folder;
  App app;
  // The desk keeps its own reference, so a test can still reach the surface after the window has
  // given up its pointer.
  std::shared_ptr<native_pane::NativeTerminalSurface> surface = native_surface::running_surface();

  // Both recent stores are pointed into the temporary folder before the first message is handled.
  // The windows then go through the real open handler, which has to create the entry for kMain,
  // because at() below throws for an unknown window.
  NativeDesk() {
    app.recent_location_store = folder.path() / "recent_locations.json";
    app.recent_launch_store = folder.path() / "recent_sessions.json";
    handle_window_opened(app, WindowOpened{std::nullopt, kMain, WindowKind::Main});
    handle_window_opened(app, WindowOpened{std::nullopt, kOther, WindowKind::Detached});
    // Toggle requests carry no window of their own. The focused window decides where the overlay
    // goes, so this makes kMain, the window with the surface, the default target.
    app.last_focused_window = kMain;
    app.window_states.at(kMain).native_surface = surface;
    // The lifecycle and the counter below hold the same generation. A stop answer has to carry 1
    // to belong to this surface.
    app.native_lifecycle = LifecycleActive{kMain, 1};
    app.lifecycle_generation = 1;
  }
  Task send(AppMessage message) { return app_update(app, std::move(message), {}); }
  // Needs a pending barrier, since it reads through the optional unchecked. Tests that want the
  // number after the barrier has gone must save it first.
  std::uint64_t sequence() const { return app.pending_overlay_barrier->sequence; }
  // Types one piece of text as a key press addressed to the claim that currently holds the keys. A
  // claim must exist. The epoch is read at the moment of sending, so the input counts as current
  // and is not refused as stale.
  void type(std::string text) {
    // A reference into the app is enough here: the message copies the id and the window before the
    // update runs, and the update may drop the claim.
    const OverlayInputClaim& claim = *app.overlay_input_claim;
    send(ClaimedPaneKeyPressed{
        ClaimedKeyInput{std::move(text), LogicalKey{}, 0, KeyLocation::Standard, claim.window},
        claim.claim_id, window_input_epoch(app, claim.window)});
  }
  // Answers the barrier that is pending right now, so the sequence always matches. Late answers
  // are built by hand with a saved sequence instead.
  Task hidden(HideWaitResult result) { return send(NativeSurfaceHideFinished{result, sequence()}); }
};

// The message a task's one blocking job answers with, as the pool would deliver it.
AppMessage run_job(const Task& task) {
  // Runs the first blocking job on the test's own thread and ignores the task's other items, so
  // waiting or teardown is finished when this returns.
  for (const TaskItem& item : task.items)
    if (const auto* job = std::get_if<BlockingJob>(&item)) return job->run();
  // ADD_FAILURE records the failure without leaving the function. The ASSERT macros cannot be used
  // where a value is returned, so a default message follows.
  ADD_FAILURE() << "the task runs no job";
  return AppMessage(NativeSurfaceHideFinished{});
}

// Looks only at what the task asks for; no action is carried out. Items that are not actions give
// a null pointer, which is checked before the action is read.
bool closes(const Task& task, WindowId window) {
  for (const TaskItem& item : task.items) {
    const auto* action = std::get_if<ActionItem>(&item);
    const auto* close = action ? std::get_if<CloseWindow>(&action->action) : nullptr;
    if (close && close->window == window) return true;
  }
  return false;
}

TEST(NativeOverlayRequestsTest, EachOverlayWaitsForTheHideAndOpensWithWhatWasTypedMeanwhile) {
  struct Case {
    const char* name;
    AppMessage request;
    FocusTargetKind kind;
    std::function<bool(const App&)> open;
    // Left null for the overlays whose text is not compared; an empty std::function tests as
    // false, which skips that check below.
    std::function<std::string(const App&)> text;  // what the overlay's field holds
  };
  const std::vector<Case> cases = {
      {"palette", TogglePalette{}, FocusTargetKind::CommandPalette,
       [](const App& a) { return a.palette.has_value(); }, [](const App& a) { return a.palette->query; }},
      {"settings", OpenSettings{}, FocusTargetKind::SettingsEditor,
       [](const App& a) { return a.settings_editor.has_value(); },
       [](const App& a) { return a.settings_editor->search_text; }},
      {"shortcuts", ToggleShortcutOverlay{}, FocusTargetKind::ShortcutOverlay,
       [](const App& a) { return a.shortcut_help_visible; }, nullptr},
      {"launcher", ToggleLauncherOverlay{true}, FocusTargetKind::LauncherOverlay,
       [](const App& a) { return a.launcher.visible == LauncherKind::New; }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new desk for each overlay, so no barrier, claim or open overlay carries over from the case
    // before.
    NativeDesk desk;
    const Task wait = desk.send(c.request);
    ASSERT_TRUE(desk.app.pending_overlay_barrier);
    EXPECT_EQ(desk.app.pending_overlay_barrier->target.kind, c.kind);
    EXPECT_FALSE(c.open(desk.app)) << "nothing opens before the surface has hidden";
    EXPECT_FALSE(desk.surface->signal->state.claimed) << "the surface was asked to let its frame go";
    ASSERT_TRUE(desk.app.overlay_input_claim);
    // One number ties three things together: the barrier, the claim holding the keys, and the
    // answer of the hide job.
    EXPECT_EQ(desk.app.overlay_input_claim->claim_id, desk.sequence());
    // Only the sequence of this answer is checked, not its result. The results that drive the rest
    // of the test are sent by hand.
    AppMessage answer = run_job(wait);
    const auto* first = answer.get_if<NativeSurfaceHideFinished>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->overlay_sequence, desk.sequence());

    // Two separate key messages, so the final "abc" shows that the pieces are replayed in typing
    // order and none is lost.
    desk.type("ab");
    desk.type("c");
    // Saved now because the barrier is gone after the Hidden answer, while the claim is still
    // looked up under this number.
    const std::uint64_t sequence = desk.sequence();
    desk.hidden(HideWaitResult::Pending);
    ASSERT_TRUE(desk.app.pending_overlay_barrier) << "a pending hide waits another slice";
    EXPECT_FALSE(c.open(desk.app));

    desk.hidden(HideWaitResult::Hidden);
    EXPECT_FALSE(desk.app.pending_overlay_barrier);
    ASSERT_TRUE(c.open(desk.app));
    if (c.text) EXPECT_EQ(c.text(desk.app), "abc");
    EXPECT_FALSE(desk.app.overlay_input_claim) << "once open, keys go to the overlay itself";
    // The claim outlives the barrier. It stays in the map marked ready, and only the pointer to it
    // as the holding claim is cleared.
    ASSERT_TRUE(desk.app.input_claims.contains(sequence));
    EXPECT_TRUE(desk.app.input_claims.at(sequence).ready);
    EXPECT_TRUE(std::holds_alternative<LifecycleActive>(desk.app.native_lifecycle))
        << "the surface stays attached";
  }
}

TEST(NativeOverlayRequestsTest, WithoutASurfaceOrInAnotherWindowThePaletteOpensAtOnce) {
  {
    NativeDesk desk;
    // Only the lifecycle changes; the window still has its surface pointer. The palette opening at
    // once shows that the lifecycle decides whether a hide is needed.
    desk.app.native_lifecycle = LifecycleIdle{};
    desk.send(TogglePalette{});
    EXPECT_TRUE(desk.app.palette);
    EXPECT_FALSE(desk.app.pending_overlay_barrier);
    EXPECT_TRUE(desk.app.input_claims.empty());
  }
  {
    NativeDesk desk;
    // The surface stays attached to kMain, but the palette is now meant for kOther, whose panes
    // are not covered by it.
    desk.app.last_focused_window = kOther;
    desk.send(TogglePalette{});
    ASSERT_TRUE(desk.app.palette);
    EXPECT_EQ(desk.app.palette->window, kOther);
    EXPECT_FALSE(desk.app.pending_overlay_barrier);
  }
}

TEST(NativeOverlayRequestsTest, ASecondPaletteRequestOrItsChordDuringTheHideTakesTheRequestBack) {
  const std::vector<std::function<void(NativeDesk&)>> second_requests = {
      [](NativeDesk& desk) { desk.send(TogglePalette{}); },
      // The chord reaches the claim, which holds the keys while the palette waits.
      [](NativeDesk& desk) {
        // The press carries no text, only the logical key and its modifiers. It must be recognised
        // as the palette's chord and not be held as typing for the palette.
        const OverlayInputClaim& claim = *desk.app.overlay_input_claim;
        desk.send(ClaimedPaneKeyPressed{ClaimedKeyInput{std::nullopt, LogicalKey{std::string("P")},
                                                        kCtrl | kShift, KeyLocation::Standard, kMain},
                                        claim.claim_id, window_input_epoch(desk.app, kMain)});
      },
  };
  for (const auto& second : second_requests) {
    NativeDesk desk;
    desk.send(TogglePalette{});
    const std::uint64_t sequence = desk.sequence();
    second(desk);
    EXPECT_FALSE(desk.app.pending_overlay_barrier);
    EXPECT_FALSE(desk.app.input_claims.contains(sequence));
    EXPECT_FALSE(desk.app.overlay_input_claim);
    // hidden() cannot be used here, since it would read the sequence of a barrier that no longer
    // exists.
    desk.send(NativeSurfaceHideFinished{HideWaitResult::Hidden, sequence});
    EXPECT_FALSE(desk.app.palette) << "a late answer for the dropped barrier opens nothing";
  }
}

TEST(NativeOverlayRequestsTest, EscapeOrAClickDuringTheHideCancelsTheOverlay) {
  NativeDesk desk;
  desk.send(OpenSettings{});
  const std::uint64_t sequence = desk.sequence();
  // Ending the claim by its id must take the barrier with it, because both share the number.
  // Otherwise the later Hidden answer would still open the settings.
  desk.send(InputClaimEnded{sequence});
  EXPECT_FALSE(desk.app.pending_overlay_barrier);
  EXPECT_FALSE(desk.app.input_claims.contains(sequence));
  desk.send(NativeSurfaceHideFinished{HideWaitResult::Hidden, sequence});
  EXPECT_FALSE(desk.app.settings_editor);
}

TEST(NativeOverlayRequestsTest, AnExitedWorkerStopsTheSurfaceAndThePaletteOpensOnceItHasStopped) {
  NativeDesk desk;
  desk.send(TogglePalette{});
  desk.type("ls");
  // The returned task carries the stop job. It is run only further down, which leaves time to
  // inspect the state between the request and the end of the surface.
  const Task stop = desk.hidden(HideWaitResult::WorkerExited);
  ASSERT_TRUE(desk.app.status_notice);
  EXPECT_EQ(desk.app.status_notice->text,
            "Native terminal surface exited; switching to the portable renderer before opening the overlay");
  EXPECT_TRUE(std::holds_alternative<LifecycleStopping>(desk.app.native_lifecycle));
  EXPECT_FALSE(desk.app.window_states.at(kMain).native_surface) << "the window gave its surface up";
  EXPECT_FALSE(desk.app.palette);
  // The request now lives on as a deferred step, which the stop answer picks up.
  ASSERT_TRUE(desk.app.deferred_step);
  EXPECT_TRUE(native_surface::surface_held_for_overlay(desk.app));

  desk.type(" -l");  // still held while the surface stops
  // Performs the stop and feeds its own answer back. The two held pieces, "ls" and " -l", are then
  // replayed as "ls -l".
  desk.send(run_job(stop));
  EXPECT_TRUE(std::holds_alternative<LifecycleIdle>(desk.app.native_lifecycle));
  EXPECT_FALSE(desk.app.deferred_step);
  ASSERT_TRUE(desk.app.palette);
  EXPECT_EQ(desk.app.palette->query, "ls -l");
}

TEST(NativeOverlayRequestsTest, TheAboutSectionOpensWithTheEditorOverTheSurfaceOrWithoutOne) {
  for (const bool native : {true, false}) {
    NativeDesk desk;
    // With no surface attached there is no barrier to answer, so the editor must be open right
    // after the request.
    if (!native) desk.app.native_lifecycle = LifecycleIdle{};
    desk.send(OpenSettingsAbout{});
    if (native) {
      EXPECT_FALSE(desk.app.settings_editor);
      desk.hidden(HideWaitResult::Hidden);
    }
    ASSERT_TRUE(desk.app.settings_editor);
    EXPECT_EQ(desk.app.settings_editor->section, kSettingsAboutSection);
  }
}

TEST(NativeOverlayRequestsTest, AnOverlayRequestedWhileTheSurfaceStopsOpensAfterTheStop) {
  NativeDesk desk;
  // Set directly, without a stop job, so the test decides when the stop ends. No hide is needed
  // for a surface already stopping; the request goes straight to the deferred step.
  desk.app.native_lifecycle = LifecycleStopping{kMain, 1, desk.surface};
  desk.send(OpenSettings{});
  EXPECT_FALSE(desk.app.settings_editor);
  ASSERT_TRUE(desk.app.deferred_step);
  desk.type("font");
  // The kind, the window and generation 1 repeat what the stopping lifecycle holds, so the answer
  // is taken as the end of this very stop.
  desk.send(NativeSurfaceStopFinished{NativeStopKind::Lifecycle, kMain, std::nullopt, 1});
  ASSERT_TRUE(desk.app.settings_editor);
  EXPECT_EQ(desk.app.settings_editor->search_text, "font");
}

TEST(NativeOverlayRequestsTest, AWindowWhoseSurfaceIsAttachedClosesOnceTheSurfaceHasStopped) {
  NativeDesk desk;
  // This first call must leave the surface attached, because the call for kMain below expects to
  // find it active.
  EXPECT_TRUE(closes(native_surface::close_window_after_native_stop(desk.app, kOther), kOther))
      << "a window without the surface closes at once";

  const Task stop = native_surface::close_window_after_native_stop(desk.app, kMain);
  EXPECT_FALSE(closes(stop, kMain));
  ASSERT_TRUE(std::holds_alternative<LifecycleStopping>(desk.app.native_lifecycle));
  // A palette asked for meanwhile is outranked by the close.
  desk.send(TogglePalette{});
  EXPECT_TRUE(std::holds_alternative<native_surface::CloseWindowStep>(*desk.app.deferred_step));
  // The losing palette must leave no claim behind, or keys would go on being held for an overlay
  // that will not open.
  EXPECT_TRUE(desk.app.input_claims.empty());

  // The close is not in the first task but in the one that answers the stop, so the window
  // outlasts its surface.
  const Task after = desk.send(run_job(stop));
  EXPECT_TRUE(closes(after, kMain));
  EXPECT_FALSE(desk.app.deferred_step);
  EXPECT_FALSE(desk.app.palette);
}

TEST(NativeOverlayRequestsTest, AnAttachWhileAStepWaitsIsStoppedAtOnce) {
  NativeDesk desk;
  desk.app.native_lifecycle = native_surface::LifecycleAttaching{kMain, 2};
  // The window has no surface until the attach reports back, so the pointer from the desk's setup
  // is removed.
  desk.app.window_states.at(kMain).native_surface.reset();
  desk.send(TogglePalette{});
  EXPECT_TRUE(desk.app.palette) << "an attaching surface shows nothing yet";
  // Placed by hand, and for the other window: a waiting step is enough to stop the new surface,
  // even when it does not concern the window being attached.
  desk.app.deferred_step = native_surface::CloseWindowStep{kOther};
  desk.send(
      NativeSurfaceAttachFinished{NativeSurface{native_surface::running_surface(), 77, true}, kMain, 2});
  // The attach answer matches generation 2 and is accepted, but the surface goes straight to
  // stopping and is not stored in the window.
  EXPECT_TRUE(std::holds_alternative<LifecycleStopping>(desk.app.native_lifecycle));
  EXPECT_FALSE(desk.app.window_states.at(kMain).native_surface);
}

}  // namespace
}  // namespace velbrin::app
