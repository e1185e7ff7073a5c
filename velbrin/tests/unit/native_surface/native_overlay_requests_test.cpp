// Overlay requests through the update function while a window's panes are on the native surface:
// the palette, the shortcuts overlay, the launcher, the settings, the pane menu and the find bar
// hide the surface before they open, what is typed meanwhile is replayed into them, a surface
// that cannot confirm the hide is stopped first, and a detached window closes only once its
// surface has stopped.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "../idle_native_device.h"
#include "app/app_update.h"
#include "app/claim_liveness.h"
#include "app/window_bookkeeping.h"
#include "native_surface/deferred_steps.h"
#include "native_surface/overlay_trigger.h"
#include "panes/terminal_sizes.h"
#include "runtime/focus_targets.h"
#include "runtime/input_claims.h"
#include "runtime/input_epochs.h"
#include "session/terminal.h"
#include "testing/temp_folder.h"

namespace velbrin::native_surface {
namespace {

using native_pane::HideWaitResult;
using native_surface::LifecycleActive;
using native_surface::LifecycleIdle;
using native_surface::LifecycleStopping;

constexpr runtime::WindowId kMain{1};
constexpr runtime::WindowId kOther{2};
// Both coordinates are exact in binary floating point, so the tests can compare points with plain
// equality.
constexpr element::Point kMenuAt{12.5f, 40.25f};

// Two open windows with a pane each; the first has its surface attached under generation 1.
struct NativeDesk {
  testing_support::TempFolder folder;
  app::App app;
  // Shared with the main window's state. The desk keeps its own reference, so a test can still
  // inspect the surface or pass it on after the window has let go of it.
  std::shared_ptr<native_pane::NativeTerminalSurface> surface = native_surface::running_surface();
  dock::PaneId pane;        // in the main window, which has the surface
  dock::PaneId other_pane;  // in the other window

  // Order matters: the windows are opened before panes are added, because add_pane looks up the
  // window's state and its focused dock position. The main window's pane goes in first and gets id
  // 0, which the case tables rely on.
  NativeDesk() {
    // Both stores point into the temporary folder, so whatever they write stays there.
    app.recent_location_store = folder.path() / "recent_locations.json";
    app.recent_launch_store = folder.path() / "recent_sessions.json";
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kMain, runtime::WindowKind::Main});
    app::handle_window_opened(app,
                              runtime::WindowOpened{std::nullopt, kOther, runtime::WindowKind::Detached});
    pane = add_pane(kMain, "abc one\r\nabc two\r\n");
    other_pane = add_pane(kOther, "abc\r\n");
    app.last_focused_window = kMain;
    // The window's surface, the lifecycle and the generation counter are set together so that they
    // agree; stop results sent later are stamped with generation 1 to match.
    app.window_states.at(kMain).native_surface = surface;
    app.native_lifecycle = LifecycleActive{kMain, 1};
    app.lifecycle_generation = 1;
  }
  // The session is inserted first because the dock tab needs its id. The text then goes through
  // the terminal's output processing, as output from a shell would.
  dock::PaneId add_pane(runtime::WindowId window, const std::string& text) {
    const dock::PaneId added = app.panes.insert(pane_table::PaneSession{
        .label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(20, 3))});
    auto& dock = app.window_states.at(window).dock;
    dock.insert_tab(*dock.focused, 99, added);
    session::process_terminal_output(*app.panes.find(added)->terminal, text);
    return added;
  }
  // Puts one message through the real update function. The returned task is not run, so a test
  // must run its job or send the answer itself.
  runtime::Task send(runtime::AppMessage message) { return app::app_update(app, std::move(message), {}); }
  // Without an explicit pane the event goes to the main window's pane, the one under the surface.
  runtime::Task on_pane(runtime::TerminalEvent event, std::optional<dock::PaneId> on = std::nullopt) {
    return send(panes::PaneTerminalEvent{std::move(event), on.value_or(pane)});
  }
  // Copies the find state while the view's lock is held, so the caller can read it after the lock
  // is released. The pane must exist.
  std::optional<pane_state::FindState> find_of(dock::PaneId which) const {
    pane_state::PaneViewState& view = *app.panes.find(which)->view;
    std::lock_guard lock(view.lock);
    return view.find;
  }
  // The pane and the point of the window's open menu.
  std::optional<std::pair<dock::PaneId, element::Point>> menu_of(runtime::WindowId window) const {
    const std::optional<runtime::PaneContextMenu>& menu = app.window_states.at(window).context_menu;
    if (!menu) return std::nullopt;
    return std::pair{menu->pane, menu->at};
  }
  // Needs a pending barrier. Tests that go on to open or cancel the overlay store the value first,
  // since the barrier is gone afterwards.
  std::uint64_t sequence() const { return app.pending_overlay_barrier->sequence; }
  // Sends text the way the input claim captures it, stamped with the claim's id and the window's
  // current epoch so that it counts as fresh. An input claim must be active; the key itself is
  // left empty because the text is what gets replayed.
  void type(std::string text) {
    const runtime::OverlayInputClaim& claim = *app.overlay_input_claim;
    send(panes::ClaimedPaneKeyPressed{runtime::ClaimedKeyInput{std::move(text), runtime::LogicalKey{}, 0,
                                                               runtime::KeyLocation::Standard, claim.window},
                                      claim.claim_id, runtime::window_input_epoch(app, claim.window)});
  }
  // Answers whichever barrier is pending at the time of the call. For a late answer to an earlier
  // one, tests build the message with a stored sequence instead.
  runtime::Task hidden(HideWaitResult result) { return send(NativeSurfaceHideFinished{result, sequence()}); }
};

// The message a task's one blocking job answers with, as the pool would deliver it.
runtime::AppMessage run_job(const runtime::Task& task) {
  for (const runtime::TaskItem& item : task.items)
    if (const auto* job = std::get_if<runtime::BlockingJob>(&item)) return job->run();
  // Marks the test as failed, then returns a default message so that the caller still gets a
  // value.
  ADD_FAILURE() << "the task runs no job";
  return runtime::AppMessage(NativeSurfaceHideFinished{});
}

// Looks for a close action for exactly this window; blocking jobs and other actions in the task
// are passed over.
bool closes(const runtime::Task& task, runtime::WindowId window) {
  for (const runtime::TaskItem& item : task.items) {
    const auto* action = std::get_if<runtime::ActionItem>(&item);
    const auto* close = action ? std::get_if<runtime::CloseWindow>(&action->action) : nullptr;
    if (close && close->window == window) return true;
  }
  return false;
}

// Only the logical letter and the Ctrl modifier are filled in, so a chord has to be recognised
// without a physical key or any text.
runtime::KeyPressed ctrl_key(std::string letter) {
  return runtime::KeyPressed{runtime::LogicalKey{std::move(letter)}, runtime::PhysicalKey::Other,
                             runtime::KeyLocation::Standard, runtime::kCtrl, std::nullopt};
}

TEST(NativeOverlayRequestsTest, EachOverlayWaitsForTheHideAndOpensWithWhatWasTypedMeanwhile) {
  struct Case {
    const char* name;
    runtime::AppMessage request;
    runtime::FocusTargetKind kind;
    std::function<bool(const NativeDesk&)> open;
    std::function<std::string(const NativeDesk&)> text;  // what the overlay's field holds
  };
  // Compares pane and point together, so a menu opened on the right pane at the wrong place does
  // not count as open.
  const auto menu_open = [](const NativeDesk& d) { return d.menu_of(kMain) == std::pair{d.pane, kMenuAt}; };
  const auto find_open = [](const NativeDesk& d) { return d.find_of(d.pane).has_value(); };
  // Must be called after the find bar is known to be open, since it reads the state without
  // checking.
  const auto find_query = [](const NativeDesk& d) { return d.find_of(d.pane)->query; };
  // The requests name pane 0 literally because the table is built before any desk exists; each run
  // asserts that the id is right.
  const std::vector<Case> cases = {
      {"palette", palette::TogglePalette{}, runtime::FocusTargetKind::CommandPalette,
       [](const NativeDesk& d) { return d.app.palette.has_value(); },
       [](const NativeDesk& d) { return d.app.palette->query; }},
      {"settings", settings_dialog::OpenSettings{}, runtime::FocusTargetKind::SettingsEditor,
       [](const NativeDesk& d) { return d.app.settings_editor.has_value(); },
       [](const NativeDesk& d) { return d.app.settings_editor->search_text; }},
      {"shortcuts", workspace::ToggleShortcutOverlay{}, runtime::FocusTargetKind::ShortcutOverlay,
       [](const NativeDesk& d) { return d.app.shortcut_help_visible; }, nullptr},
      {"launcher", agents::ToggleLauncherOverlay{true}, runtime::FocusTargetKind::LauncherOverlay,
       [](const NativeDesk& d) { return d.app.launcher.visible == agent_state::LauncherKind::New; }, nullptr},
      {"pane menu",
       panes::PaneTerminalEvent{runtime::terminal_event::ContextMenu{kMenuAt.x, kMenuAt.y}, dock::PaneId{0}},
       runtime::FocusTargetKind::WindowDialog, menu_open, nullptr},
      {"find from the pane menu",
       panes::PaneTerminalEvent{runtime::terminal_event::OpenFind{}, dock::PaneId{0}},
       runtime::FocusTargetKind::PaneInput, find_open, find_query},
      {"find chord", workspace::WindowEvent{ctrl_key("f")}, runtime::FocusTargetKind::PaneInput, find_open,
       find_query},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NativeDesk desk;
    ASSERT_EQ(desk.pane, dock::PaneId{0}) << "the cases name the main window's pane";
    const runtime::Task wait = desk.send(c.request);
    // Later lines read the barrier through sequence(), so the test cannot go on without one.
    ASSERT_TRUE(desk.app.pending_overlay_barrier);
    EXPECT_EQ(desk.app.pending_overlay_barrier->target.kind, c.kind);
    EXPECT_FALSE(c.open(desk)) << "nothing opens before the surface has hidden";
    EXPECT_FALSE(desk.surface->signal->state.claimed) << "the surface was asked to let its frame go";
    ASSERT_TRUE(desk.app.overlay_input_claim);
    // The claim and the barrier share one number, which is how the held input finds its overlay
    // again.
    EXPECT_EQ(desk.app.overlay_input_claim->claim_id, desk.sequence());
    // The job is run to check that its answer carries the barrier's sequence. The outcome it
    // reports is not used; the test sends its own below.
    runtime::AppMessage answer = run_job(wait);
    const auto* first = answer.get_if<NativeSurfaceHideFinished>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->overlay_sequence, desk.sequence());

    desk.type("ab");
    desk.type("c");
    // A letter an input method composed meanwhile, which the window reports as its own.
    desk.send(workspace::WindowEvent{runtime::ImeCommit{"\xc3\xa9"}});
    // Stored now because the Hidden answer below removes the barrier, while the claim is still
    // looked up under this number.
    const std::uint64_t sequence = desk.sequence();
    // Held input is counted by entry, not by character: "ab", "c" and the composed letter make
    // three.
    EXPECT_EQ(desk.app.input_claims.at(sequence).held_input.size(), c.text ? 3u : 0u)
        << "an overlay without a field drops what is typed while it waits";
    desk.hidden(HideWaitResult::Pending);
    ASSERT_TRUE(desk.app.pending_overlay_barrier) << "a pending hide waits another slice";
    EXPECT_FALSE(c.open(desk));

    desk.hidden(HideWaitResult::Hidden);
    EXPECT_FALSE(desk.app.pending_overlay_barrier);
    ASSERT_TRUE(c.open(desk));
    if (c.text) {
      // The three entries are replayed in the order they arrived, whichever route they came by.
      EXPECT_EQ(c.text(desk), "abc\xc3\xa9");
    }
    EXPECT_FALSE(native_surface::surface_held_for_overlay(desk.app));
    EXPECT_FALSE(desk.app.overlay_input_claim) << "once open, keys go to the overlay itself";
    // The claim stays after the overlay has opened, now marked ready; closing the overlay is what
    // ends it.
    ASSERT_TRUE(desk.app.input_claims.contains(sequence));
    EXPECT_TRUE(desk.app.input_claims.at(sequence).ready);
    EXPECT_TRUE(std::holds_alternative<LifecycleActive>(desk.app.native_lifecycle))
        << "the surface stays attached";
  }
}

TEST(NativeOverlayRequestsTest, WithoutASurfaceOrInAnotherWindowThePaneMenuAndTheFindBarOpenAtOnce) {
  // The true case leaves the surface attached to the main window and works in the other one; the
  // false case has no attached surface at all.
  for (const bool surface : {false, true}) {
    SCOPED_TRACE(surface ? "the pane's window has no surface" : "no surface");
    NativeDesk desk;
    if (surface) {
      desk.app.last_focused_window = kOther;
    } else {
      // The window still holds its surface object here, so the immediate opening follows from the
      // lifecycle being idle.
      desk.app.native_lifecycle = LifecycleIdle{};
    }
    const runtime::WindowId window = surface ? kOther : kMain;
    const dock::PaneId pane = surface ? desk.other_pane : desk.pane;
    desk.on_pane(runtime::terminal_event::ContextMenu{kMenuAt.x, kMenuAt.y}, pane);
    EXPECT_EQ(desk.menu_of(window), (std::pair{pane, kMenuAt}));
    EXPECT_FALSE(desk.app.pending_overlay_barrier);
    // With nothing to wait for, no claim is made, because no typed input needs holding.
    EXPECT_TRUE(desk.app.input_claims.empty());

    const runtime::Task focus = desk.on_pane(runtime::terminal_event::OpenFind{}, pane);
    EXPECT_FALSE(desk.menu_of(window)) << "the menu's Find item closes the menu";
    EXPECT_TRUE(desk.find_of(pane));
    EXPECT_FALSE(desk.app.pending_overlay_barrier);
    EXPECT_TRUE(desk.app.input_claims.empty());
    // Asserted before the first item is read; focusing the field is the whole follow-up here.
    ASSERT_EQ(focus.items.size(), 1u) << "the find field takes the keyboard";
    EXPECT_EQ(std::get<runtime::ActionItem>(focus.items[0]).action,
              (runtime::ToolkitAction{runtime::FocusTextInput{"velbrin-find-input", ""}}));
  }
}

TEST(NativeOverlayRequestsTest, ThePaneMenuIsOpenInItsWindowAndTheFindBarOnItsPane) {
  NativeDesk desk;
  desk.app.native_lifecycle = LifecycleIdle{};
  // The id passed along means different things: a window for the dialog kind and a pane for the
  // pane input kind.
  EXPECT_FALSE(app::focus_target_alive(desk.app, runtime::FocusTargetKind::WindowDialog, kMain.value));
  EXPECT_FALSE(app::focus_target_alive(desk.app, runtime::FocusTargetKind::PaneInput, desk.pane.value));
  desk.on_pane(runtime::terminal_event::ContextMenu{kMenuAt.x, kMenuAt.y});
  EXPECT_TRUE(app::focus_target_alive(desk.app, runtime::FocusTargetKind::WindowDialog, kMain.value));
  EXPECT_FALSE(app::focus_target_alive(desk.app, runtime::FocusTargetKind::WindowDialog, kOther.value))
      << "another window";
  // Asked for while the menu is still open, so the find bar has to come up from that state too.
  desk.on_pane(runtime::terminal_event::OpenFind{});
  EXPECT_TRUE(app::focus_target_alive(desk.app, runtime::FocusTargetKind::PaneInput, desk.pane.value));
  EXPECT_FALSE(app::focus_target_alive(desk.app, runtime::FocusTargetKind::PaneInput, desk.other_pane.value));
  // An unknown pane id gives false, so a target whose pane has gone can still be asked about.
  EXPECT_FALSE(app::focus_target_alive(desk.app, runtime::FocusTargetKind::PaneInput, 99)) << "no such pane";

  // For a find bar the window is the fourth field. Here the fields hold pane 0 and window 2, and
  // the answer is 2, although the pane sits in window 1: the request's own window counts.
  EXPECT_EQ(
      runtime::requested_window({runtime::FocusTargetKind::PaneInput, 0, desk.pane.value, kOther.value}),
      kOther);
  // For a menu the two ids are the other way round. With window 1 and pane 0 the answer is 1;
  // reading the fourth field would give 0.
  EXPECT_EQ(
      runtime::requested_window({runtime::FocusTargetKind::WindowDialog, 0, kMain.value, desk.pane.value}),
      kMain);
}

TEST(NativeOverlayRequestsTest, ARightClickDuringAHideTakesTheWaitingRequestBackAndWaitsItself) {
  // Half a unit to the right, at x 13 instead of 12.5, so the second menu can be told from the
  // first on the same pane.
  const element::Point second_at{kMenuAt.x + 0.5f, kMenuAt.y};
  struct Case {
    const char* name;
    runtime::AppMessage first;
  };
  // The first row shows that a second menu request replaces the first instead of toggling it off;
  // the second row does the same across two kinds of overlay.
  const std::vector<Case> cases = {
      {"a right click at another place",
       panes::PaneTerminalEvent{runtime::terminal_event::ContextMenu{kMenuAt.x, kMenuAt.y}, dock::PaneId{0}}},
      {"the palette", palette::TogglePalette{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NativeDesk desk;
    desk.send(c.first);
    const std::uint64_t first = desk.sequence();
    desk.on_pane(runtime::terminal_event::ContextMenu{second_at.x, second_at.y});
    ASSERT_TRUE(desk.app.pending_overlay_barrier);
    // The replacement gets a number of its own, which is what makes answers to the first request
    // recognisable as stale.
    EXPECT_NE(desk.sequence(), first);
    EXPECT_EQ(desk.app.pending_overlay_barrier->target.at, second_at);
    // The first claim ends with its barrier, so input held for the dropped overlay cannot be
    // replayed into the new menu.
    EXPECT_FALSE(desk.app.input_claims.contains(first));
    desk.send(NativeSurfaceHideFinished{HideWaitResult::Hidden, first});
    EXPECT_FALSE(desk.menu_of(kMain)) << "a late answer for the first request opens nothing";
    EXPECT_FALSE(desk.app.palette);
    // Answers the second barrier, since the sequence is read from the app at this point.
    desk.hidden(HideWaitResult::Hidden);
    EXPECT_EQ(desk.menu_of(kMain), (std::pair{desk.pane, second_at}));
    EXPECT_FALSE(desk.app.palette);
  }
}

TEST(NativeOverlayRequestsTest, ClosingThePaneMenuOrTheFindBarEndsItsClaim) {
  struct Case {
    const char* name;
    runtime::TerminalEvent open;
    runtime::AppMessage close;
    std::function<bool(const NativeDesk&)> closed;
  };
  const std::vector<Case> cases = {
      {"pane menu by Escape", runtime::terminal_event::ContextMenu{kMenuAt.x, kMenuAt.y},
       workspace::WindowEvent{runtime::KeyPressed{runtime::LogicalKey{runtime::NamedKey::Escape}}},
       [](const NativeDesk& d) { return !d.menu_of(kMain); }},
      {"pane menu by an action on the pane", runtime::terminal_event::ContextMenu{kMenuAt.x, kMenuAt.y},
       panes::PaneTerminalEvent{runtime::terminal_event::SelectAll{}, dock::PaneId{0}},
       [](const NativeDesk& d) { return !d.menu_of(kMain); }},
      {"find bar", runtime::terminal_event::OpenFind{},
       panes::PaneTerminalEvent{runtime::terminal_event::CloseFind{}, dock::PaneId{0}},
       [](const NativeDesk& d) { return !d.find_of(d.pane); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NativeDesk desk;
    // Opened through the barrier on purpose: an overlay that opens at once has no claim to end.
    desk.on_pane(c.open);
    const std::uint64_t sequence = desk.sequence();
    desk.hidden(HideWaitResult::Hidden);
    ASSERT_TRUE(desk.app.input_claims.contains(sequence));
    // Makes sure the overlay is really open, as otherwise the closed check further down would pass
    // without the close doing anything.
    ASSERT_FALSE(c.closed(desk));
    // Taken after opening, so the increase checked below comes from closing.
    const std::uint64_t epoch = runtime::window_input_epoch(desk.app, kMain);
    desk.send(c.close);
    EXPECT_TRUE(c.closed(desk));
    EXPECT_FALSE(desk.app.input_claims.contains(sequence));
    // The focus target recorded for the claim has to go with it, or the closed overlay would leave
    // an entry behind.
    EXPECT_TRUE(desk.app.claim_focus_targets.empty());
    EXPECT_GT(runtime::window_input_epoch(desk.app, kMain), epoch)
        << "input stamped under the claim is stale";
  }
}

TEST(NativeOverlayRequestsTest, WithoutASurfaceOrInAnotherWindowThePaletteOpensAtOnce) {
  {
    NativeDesk desk;
    desk.app.native_lifecycle = LifecycleIdle{};
    desk.send(palette::TogglePalette{});
    EXPECT_TRUE(desk.app.palette);
    EXPECT_FALSE(desk.app.pending_overlay_barrier);
    EXPECT_TRUE(desk.app.input_claims.empty());
  }
  {
    NativeDesk desk;
    // The palette opens in the window focused last, so the main window's surface is not in its way
    // and can stay.
    desk.app.last_focused_window = kOther;
    desk.send(palette::TogglePalette{});
    ASSERT_TRUE(desk.app.palette);
    EXPECT_EQ(desk.app.palette->window, kOther);
    EXPECT_FALSE(desk.app.pending_overlay_barrier);
  }
}

TEST(NativeOverlayRequestsTest, ASecondPaletteRequestOrItsChordDuringTheHideTakesTheRequestBack) {
  const std::vector<std::function<void(NativeDesk&)>> second_requests = {
      [](NativeDesk& desk) { desk.send(palette::TogglePalette{}); },
      // The chord reaches the claim, which holds the keys while the palette waits.
      [](NativeDesk& desk) {
        // The chord carries no text, just the letter with Ctrl and Shift, so it is taken as a
        // command and not held as typing for the palette.
        const runtime::OverlayInputClaim& claim = *desk.app.overlay_input_claim;
        desk.send(panes::ClaimedPaneKeyPressed{
            runtime::ClaimedKeyInput{std::nullopt, runtime::LogicalKey{std::string("P")},
                                     runtime::kCtrl | runtime::kShift, runtime::KeyLocation::Standard, kMain},
            claim.claim_id, runtime::window_input_epoch(desk.app, kMain)});
      },
  };
  for (const auto& second : second_requests) {
    NativeDesk desk;
    desk.send(palette::TogglePalette{});
    // Read before the second request, which removes the barrier that sequence() depends on.
    const std::uint64_t sequence = desk.sequence();
    second(desk);
    EXPECT_FALSE(desk.app.pending_overlay_barrier);
    EXPECT_FALSE(desk.app.input_claims.contains(sequence));
    // With the claim gone, keys are no longer held back for an overlay that will not open.
    EXPECT_FALSE(desk.app.overlay_input_claim);
    desk.send(NativeSurfaceHideFinished{HideWaitResult::Hidden, sequence});
    EXPECT_FALSE(desk.app.palette) << "a late answer for the dropped barrier opens nothing";
  }
}

TEST(NativeOverlayRequestsTest, EscapeOrAClickDuringTheHideCancelsTheOverlay) {
  struct Case {
    const char* name;
    runtime::AppMessage request;
    std::function<bool(const NativeDesk&)> open;
  };
  const std::vector<Case> cases = {
      {"settings", settings_dialog::OpenSettings{},
       [](const NativeDesk& d) { return d.app.settings_editor.has_value(); }},
      {"pane menu",
       panes::PaneTerminalEvent{runtime::terminal_event::ContextMenu{kMenuAt.x, kMenuAt.y}, dock::PaneId{0}},
       [](const NativeDesk& d) { return d.menu_of(kMain).has_value(); }},
      {"find bar", workspace::WindowEvent{ctrl_key("f")},
       [](const NativeDesk& d) { return d.find_of(d.pane).has_value(); }},
  };
  // The release the claim's filter reports, and Escape reaching the window before that filter.
  const std::vector<std::function<void(NativeDesk&)>> cancels = {
      [](NativeDesk& d) { d.send(panes::InputClaimEnded{d.sequence()}); },
      [](NativeDesk& d) {
        // Sent as an ordinary window event, without the claim's id, so cancelling has to work from
        // the window's side as well.
        d.send(workspace::WindowEvent{runtime::KeyPressed{runtime::LogicalKey{runtime::NamedKey::Escape}}});
      },
  };
  for (const Case& c : cases) {
    // Both ways of cancelling are tried on each overlay, six combinations in all, each on a fresh
    // desk.
    for (const auto& cancel : cancels) {
      SCOPED_TRACE(c.name);
      NativeDesk desk;
      desk.send(c.request);
      const std::uint64_t sequence = desk.sequence();
      cancel(desk);
      EXPECT_FALSE(desk.app.pending_overlay_barrier);
      EXPECT_FALSE(desk.app.input_claims.contains(sequence));
      EXPECT_FALSE(desk.app.overlay_input_claim);
      // The hide was already under way when the overlay was cancelled, so its answer can still
      // arrive and must find nothing to open.
      desk.send(NativeSurfaceHideFinished{HideWaitResult::Hidden, sequence});
      EXPECT_FALSE(c.open(desk));
    }
  }
}

TEST(NativeOverlayRequestsTest, AnExitedWorkerStopsTheSurfaceAndThePaletteOpensOnceItHasStopped) {
  NativeDesk desk;
  desk.send(palette::TogglePalette{});
  desk.type("ls");
  // The task returned here stops the surface; it is kept so that more can be typed before its job
  // runs.
  const runtime::Task stop = desk.hidden(HideWaitResult::WorkerExited);
  ASSERT_TRUE(desk.app.status_notice);
  EXPECT_EQ(desk.app.status_notice->text,
            "Native terminal surface exited; switching to the portable renderer before opening the overlay");
  EXPECT_TRUE(std::holds_alternative<LifecycleStopping>(desk.app.native_lifecycle));
  EXPECT_FALSE(desk.app.window_states.at(kMain).native_surface) << "the window gave its surface up";
  EXPECT_FALSE(desk.app.palette);
  // The request has moved from the barrier to the deferred step, which runs when the stop is
  // reported.
  ASSERT_TRUE(desk.app.deferred_step);
  EXPECT_TRUE(native_surface::surface_held_for_overlay(desk.app));

  // Works because the input claim survives the move from barrier to deferred step; type() reads
  // that claim.
  desk.type(" -l");  // still held while the surface stops
  // Running the stop job and sending its message back is what moves the lifecycle to idle and
  // releases the deferred step.
  desk.send(run_job(stop));
  EXPECT_TRUE(std::holds_alternative<LifecycleIdle>(desk.app.native_lifecycle));
  EXPECT_FALSE(desk.app.deferred_step);
  ASSERT_TRUE(desk.app.palette);
  // "ls" was typed before the worker's exit was known and " -l" after it; both parts arrive, in
  // order.
  EXPECT_EQ(desk.app.palette->query, "ls -l");
}

TEST(NativeOverlayRequestsTest, TheAboutSectionOpensWithTheEditorOverTheSurfaceOrWithoutOne) {
  for (const bool native : {true, false}) {
    NativeDesk desk;
    if (!native) desk.app.native_lifecycle = LifecycleIdle{};
    desk.send(settings_dialog::OpenSettingsAbout{});
    // Just the case with a surface has a barrier to answer; without one the editor is open
    // already.
    if (native) {
      EXPECT_FALSE(desk.app.settings_editor);
      desk.hidden(HideWaitResult::Hidden);
    }
    ASSERT_TRUE(desk.app.settings_editor);
    // The requested section has to survive the wait, so that the editor does not open on another
    // one.
    EXPECT_EQ(desk.app.settings_editor->section, settings_dialog::kSettingsAboutSection);
  }
}

TEST(NativeOverlayRequestsTest, AnOverlayRequestedWhileTheSurfaceStopsOpensAfterTheStop) {
  NativeDesk desk;
  // Set up by hand as a stop already in progress, with the same window and generation as the
  // attached surface had.
  desk.app.native_lifecycle = LifecycleStopping{kMain, 1, desk.surface};
  desk.send(settings_dialog::OpenSettings{});
  EXPECT_FALSE(desk.app.settings_editor);
  // A stopping surface needs no hide, so the request goes straight to the deferred step, yet it
  // still gets a claim that holds the typing below.
  ASSERT_TRUE(desk.app.deferred_step);
  desk.type("font");
  // Window and generation match the stopping lifecycle, so this counts as the end of that stop.
  desk.send(NativeSurfaceStopFinished{NativeStopKind::Lifecycle, kMain, std::nullopt, 1});
  ASSERT_TRUE(desk.app.settings_editor);
  EXPECT_EQ(desk.app.settings_editor->search_text, "font");
}

TEST(NativeOverlayRequestsTest, AWindowWhoseSurfaceIsAttachedClosesOnceTheSurfaceHasStopped) {
  NativeDesk desk;
  EXPECT_TRUE(
      closes(native_surface::close_window_after_native_stop(desk.app, desk.app, desk.app, kOther), kOther))
      << "a window without the surface closes at once";

  const runtime::Task stop =
      native_surface::close_window_after_native_stop(desk.app, desk.app, desk.app, kMain);
  // The first task just stops the surface; closing the window now would take it away while its
  // surface is still attached.
  EXPECT_FALSE(closes(stop, kMain));
  ASSERT_TRUE(std::holds_alternative<LifecycleStopping>(desk.app.native_lifecycle));
  // A palette asked for meanwhile is outranked by the close.
  desk.send(palette::TogglePalette{});
  // One deferred step is kept at a time, and the close holds its place against the later palette
  // request.
  EXPECT_TRUE(std::holds_alternative<native_surface::CloseWindowStep>(*desk.app.deferred_step));
  // The outranked palette gets no claim, so no keys are held for an overlay that is not going to
  // open.
  EXPECT_TRUE(desk.app.input_claims.empty());

  // The close action comes out of handling the stop's answer, not out of the stop task itself.
  const runtime::Task after = desk.send(run_job(stop));
  EXPECT_TRUE(closes(after, kMain));
  EXPECT_FALSE(desk.app.deferred_step);
  EXPECT_FALSE(desk.app.palette);
}

TEST(NativeOverlayRequestsTest, AnAttachWhileAStepWaitsIsStoppedAtOnce) {
  NativeDesk desk;
  // Generation 2 stands for an attach still in progress, so the window's surface is cleared on the
  // next line to match.
  desk.app.native_lifecycle = native_surface::LifecycleAttaching{kMain, 2};
  desk.app.window_states.at(kMain).native_surface.reset();
  desk.send(palette::TogglePalette{});
  EXPECT_TRUE(desk.app.palette) << "an attaching surface shows nothing yet";
  // Placed directly to have a step waiting when the attach completes; it concerns the other
  // window, so a step need not be about the attaching one to count.
  desk.app.deferred_step = native_surface::CloseWindowStep{kOther};
  // Window and generation match the attach in progress, so the result is accepted as current and
  // the stop that follows is due to the waiting step.
  desk.send(NativeSurfaceAttachFinished{runtime::NativeSurface{native_surface::running_surface(), 77, true},
                                        kMain, 2});
  EXPECT_TRUE(std::holds_alternative<LifecycleStopping>(desk.app.native_lifecycle));
  // The new surface is not left with the window, so nothing can be drawn on it while it stops.
  EXPECT_FALSE(desk.app.window_states.at(kMain).native_surface);
}

}  // namespace
}  // namespace velbrin::native_surface
