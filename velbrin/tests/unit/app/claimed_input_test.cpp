// Input claims through the update function: what a claim covers, its queue and its limits, the
// replay into an open overlay, its release, and the input epochs that drop stale pane events.

#include <gtest/gtest.h>

#include <string>

#include "../../support/message_printer.h"
#include "app/app_update.h"
#include "app/claimed_input.h"
#include "app/claimed_overlays.h"
#include "app/window_bookkeeping.h"
#include "runtime/input_claims.h"
#include "runtime/input_epochs.h"
#include "testing/temp_folder.h"
#include "vt/shared_screen.h"

namespace velbrin::app {
namespace {

// Ids the tests share. The fixture opens both windows under these ids, so a claim or event naming
// either one refers to an open window.
constexpr runtime::WindowId kFirst{1};
constexpr runtime::WindowId kSecond{2};

// A focus target names one overlay by kind and window. The release cases below also show the
// second value carrying the launcher's menu and the last one a pane id; both stay 0 where they do
// not matter.
const runtime::FocusTarget kPalette{runtime::FocusTargetKind::CommandPalette, 0, kFirst.value, 0};
const runtime::FocusTarget kShortcuts{runtime::FocusTargetKind::ShortcutOverlay, 0, kFirst.value, 0};

// Two open windows; the first holds one group with two panes, `back` behind `front`.
struct Claims {
  // Declared before `app`, so it is destroyed after it and the store paths set below stay inside a
  // folder that exists for the app's whole life.
  testing_support::TempFolder folder;
  App app;
  dock::PaneId back;
  dock::PaneId front;
  Claims() {
    app.recent_location_store = folder.path() / "recent_locations.json";
    app.recent_launch_store = folder.path() / "recent_sessions.json";
    handle_window_opened(app, runtime::WindowOpened{std::nullopt, kFirst, runtime::WindowKind::Main});
    handle_window_opened(app, runtime::WindowOpened{std::nullopt, kSecond, runtime::WindowKind::Detached});
    back = add_pane();
    front = add_pane();
    dock::DockTree& tree = app.window_states.at(kFirst).dock;
    // Tab 0 is `back` and tab 1 is `front`, and after both inserts tab 1 is the active one. The
    // epoch test depends on this: it recognises an event that acted by the active tab going from 1
    // to 0.
    tree.insert_tab(tree.root, 0, back);
    tree.insert_tab(tree.root, 1, front);
  }
  dock::PaneId add_pane() {
    return app.panes.insert(
        {.label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  }
  // Runs one message through the real update function and hands back the task it produced. Most
  // tests look only at the state left in `app`.
  runtime::Task send(runtime::AppMessage message) { return app_update(app, std::move(message), {}); }
  // A key typed in the window as a claim's filter reports it, under the window's current epoch.
  void type(std::uint64_t claim, std::string text, runtime::WindowId window = kFirst) {
    send(panes::ClaimedPaneKeyPressed{runtime::ClaimedKeyInput{std::move(text), runtime::LogicalKey{}, 0,
                                                               runtime::KeyLocation::Standard, window},
                                      claim, runtime::window_input_epoch(app, window)});
  }
  // Backspace arrives as a named key with no text, unlike typed letters, which carry their text
  // and an empty logical key.
  void backspace(std::uint64_t claim, runtime::WindowId window = kFirst) {
    send(panes::ClaimedPaneKeyPressed{runtime::ClaimedKeyInput{std::nullopt, runtime::NamedKey::Backspace, 0,
                                                               runtime::KeyLocation::Standard, window},
                                      claim, runtime::window_input_epoch(app, window)});
  }
  // Uses `at`, so asking for a claim that is not installed throws instead of quietly creating one.
  const runtime::InputClaim& claim(std::uint64_t sequence) { return app.input_claims.at(sequence); }
  // Index of the active tab in the first window's only group: 0 for `back`, 1 for `front`.
  std::size_t active_tab() {
    return app.window_states.at(kFirst).dock.tabs_of(app.window_states.at(kFirst).dock.root)->active;
  }
};

// Copies the queue into a vector so that a test can compare contents and order in one expectation.
std::vector<runtime::QueuedInput> queued(const runtime::InputClaim& claim) {
  return {claim.held_input.begin(), claim.held_input.end()};
}

TEST(InputClaims, APaletteClaimCoversItsWindowAndAShortcutsClaimEveryWindow) {
  Claims c;
  runtime::install_input_claim(c.app, c.app, 5, kPalette, kFirst);
  EXPECT_EQ(c.claim(5).windows, (std::vector{kFirst}));
  EXPECT_FALSE(c.claim(5).ready) << "a new claim waits for its overlay";
  // Installing a claim moves on the epochs of the windows it covers and no others, so the second
  // window still reads 0 here.
  EXPECT_EQ(runtime::window_input_epoch(c.app, kFirst), 1u);
  EXPECT_EQ(runtime::window_input_epoch(c.app, kSecond), 0u);

  runtime::install_input_claim(c.app, c.app, 6, kShortcuts, kFirst);
  EXPECT_EQ(c.claim(6).windows, (std::vector{kFirst, kSecond}));
  EXPECT_EQ(runtime::window_input_epoch(c.app, kFirst), 2u);
  // The epochs come from one shared counter: the palette claim took 1 for the first window, and
  // the shortcuts claim then takes 2 for the first and 3 for the second.
  EXPECT_EQ(runtime::window_input_epoch(c.app, kSecond), 3u);

  // Claim 5 still covers its window after claim 6 was installed over it. Window 9 was never
  // opened, so even the claim on every window does not cover it.
  const struct {
    std::uint64_t sequence;
    runtime::WindowId window;
    bool covered;
  } cases[] = {{5, kFirst, true},
               {5, kSecond, false},
               {6, kFirst, true},
               {6, kSecond, true},
               {6, runtime::WindowId{9}, false}};
  for (const auto& k : cases)
    EXPECT_EQ(runtime::claim_covers_window(c.app, c.claim(k.sequence), k.window), k.covered)
        << k.sequence << " " << k.window.value;
}

TEST(InputClaims, AWaitingClaimQueuesTypingInOrderBackspacesIncluded) {
  Claims c;
  runtime::install_input_claim(c.app, c.app, 5, kPalette, kFirst);
  c.type(5, "ab");
  c.backspace(5);
  c.type(5, "ç");
  c.type(5, "x", kSecond);  // not covered
  // The Backspace stays in the queue as an entry of its own and does not erase the "ab" before it,
  // so a replay can apply the inputs in the order they were typed.
  EXPECT_EQ(queued(c.claim(5)), (std::vector<runtime::QueuedInput>{"ab", runtime::QueuedBackspace{}, "ç"}));
  // Bytes are counted, not characters: "ab" is 2, "ç" is 2 in UTF-8 and the Backspace is 0, which
  // makes 4.
  EXPECT_EQ(c.claim(5).queued_bytes, 4u);
}

TEST(InputClaims, QueueingStopsAtTheInputThatWouldPassTheByteLimitButLaterSmallerInputsFit) {
  Claims c;
  runtime::install_input_claim(c.app, c.app, 5, kPalette, kFirst);
  // Each input repeats a different letter. Eight of them make 8000 bytes; the ninth would make
  // 9000, so it is dropped whole and not cut to fit.
  for (int i = 0; i < 9; ++i) c.type(5, std::string(1000, 'a' + i));
  EXPECT_EQ(c.claim(5).held_input.size(), 8u) << "the ninth 1000 bytes would pass 8192";
  EXPECT_EQ(c.claim(5).queued_bytes, 8000u);
  // 8000 + 192 is exactly 8192, which is still allowed. The "!" after it would make 8193 and is
  // dropped, so the run of z stays the last entry.
  c.type(5, std::string(192, 'z'));
  c.type(5, "!");
  EXPECT_EQ(c.claim(5).queued_bytes, 8192u);
  ASSERT_EQ(c.claim(5).held_input.size(), 9u);
  EXPECT_EQ(c.claim(5).held_input.back(), runtime::QueuedInput(std::string(192, 'z')));
  c.backspace(5);
  EXPECT_EQ(c.claim(5).held_input.size(), 10u) << "a Backspace takes no bytes";
}

TEST(InputClaims, AWaitingClaimHoldsAtMost128Inputs) {
  Claims c;
  runtime::install_input_claim(c.app, c.app, 5, kPalette, kFirst);
  // Even turns type one byte and odd turns send a Backspace. The first 128 of the 130 inputs are
  // kept, 64 letters and 64 Backspaces, so 64 bytes are queued and the count limit applies long
  // before the byte limit.
  for (int i = 0; i < 130; ++i) (i % 2 ? c.backspace(5) : c.type(5, "k"));
  EXPECT_EQ(c.claim(5).held_input.size(), 128u);
  EXPECT_EQ(c.claim(5).queued_bytes, 64u);
}

TEST(InputClaims, OverlaysWithoutTextAndStaleKeysQueueNothing) {
  Claims c;
  runtime::install_input_claim(c.app, c.app, 6, kShortcuts, kFirst);
  c.type(6, "a");
  EXPECT_TRUE(c.claim(6).held_input.empty()) << "the shortcuts overlay takes no text";

  // The palette does take text, so from here on an empty queue can only come from the stale epoch
  // or the modifiers, not from the kind of overlay.
  runtime::install_input_claim(c.app, c.app, 5, kPalette, kFirst);
  // Made before the last claim moved the window's epoch on.
  c.send(panes::ClaimedPaneKeyPressed{
      runtime::ClaimedKeyInput{"a", runtime::LogicalKey{}, 0, runtime::KeyLocation::Standard, kFirst}, 5,
      runtime::window_input_epoch(c.app, kFirst) - 1});
  // Chords type nothing into the field the claim waits for.
  for (const runtime::Modifiers chord :
       {runtime::Modifiers{runtime::kCtrl}, runtime::Modifiers{runtime::kAlt},
        runtime::Modifiers{runtime::kAlt | runtime::kShift}})
    c.send(panes::ClaimedPaneKeyPressed{
        runtime::ClaimedKeyInput{"c", runtime::LogicalKey{}, chord, runtime::KeyLocation::Standard, kFirst},
        5, runtime::window_input_epoch(c.app, kFirst)});
  EXPECT_TRUE(c.claim(5).held_input.empty());
}

TEST(InputClaims, AnActiveClaimTypesIntoTheOpenPalette) {
  Claims c;
  c.app.palette.emplace();
  // The palette has to be open in the window the claim was made for, since the keys below arrive
  // from that window.
  c.app.palette->window = kFirst;
  c.app.palette->query = "ab";
  runtime::install_input_claim(c.app, c.app, 5, kPalette, kFirst);
  // A ready claim passes keys straight to its overlay instead of queueing them. The flag is set by
  // hand because this test opens the palette directly.
  c.app.input_claims.at(5).ready = true;
  c.type(5, "cé");
  c.backspace(5);
  c.backspace(5);
  c.type(5, "d");
  // "ab" becomes "abcé", the two Backspaces remove "é" and "c", and "d" gives "abd". Backspace
  // takes a whole character: removing single bytes would spend both on "é" and end in "abcd".
  EXPECT_EQ(c.app.palette->query, "abd");
  EXPECT_TRUE(c.claim(5).held_input.empty());
}

TEST(InputClaims, ReleasingAClaimClosesItsOverlayAndMovesTheEpochsOfItsWindowsOn) {
  Claims c;
  c.app.shortcut_help_visible = true;
  runtime::install_input_claim(c.app, c.app, 6, kShortcuts, kFirst);
  c.app.input_claims.at(6).ready = true;
  // This entry ties the claim to the overlay opened for it, and the release uses it to know what
  // to close. The next test leaves it out and the overlay stays open.
  c.app.claim_focus_targets[6] = kShortcuts;
  c.app.overlay_input_claim =
      runtime::OverlayInputClaim{6, kFirst, runtime::window_input_epoch(c.app, kFirst)};
  // Read after the install, which already moved both epochs, so the increase checked at the end
  // comes from the release alone. Pane events stamped while the claim was held are stale from then
  // on.
  const std::uint64_t first = runtime::window_input_epoch(c.app, kFirst);
  const std::uint64_t second = runtime::window_input_epoch(c.app, kSecond);

  EXPECT_TRUE(c.send(panes::InputClaimEnded{6}).empty());
  EXPECT_FALSE(c.app.shortcut_help_visible);
  EXPECT_FALSE(c.app.input_claims.contains(6));
  EXPECT_FALSE(c.app.claim_focus_targets.contains(6));
  EXPECT_FALSE(c.app.overlay_input_claim);
  EXPECT_GT(runtime::window_input_epoch(c.app, kFirst), first);
  EXPECT_GT(runtime::window_input_epoch(c.app, kSecond), second);
}

TEST(InputClaims, CancellingAClaimWithoutARecordedOverlayLeavesOverlaysAlone) {
  Claims c;
  c.app.shortcut_help_visible = true;
  runtime::install_input_claim(c.app, c.app, 6, kShortcuts, kFirst);
  c.send(panes::InputClaimEnded{6});
  EXPECT_TRUE(c.app.shortcut_help_visible) << "no overlay was opened for this claim";
  EXPECT_FALSE(c.app.input_claims.contains(6));
}

TEST(InputClaims, ReleasingAFocusTargetClosesOnlyTheOverlayItNames) {
  struct Case {
    const char* name;
    runtime::FocusTarget target;
    bool palette_open, launcher_open, menu_open;
  };
  // A focus target stores the launcher's menu as a plain byte, hence the casts.
  const auto recent = static_cast<std::uint8_t>(agent_state::LauncherKind::Recent);
  const auto fresh = static_cast<std::uint8_t>(agent_state::LauncherKind::New);
  const Case cases[] = {
      {"the palette of its window", kPalette, false, true, true},
      {"a palette of another window",
       {runtime::FocusTargetKind::CommandPalette, 0, kSecond.value, 0},
       true,
       true,
       true},
      {"the launcher showing its menu",
       {runtime::FocusTargetKind::LauncherOverlay, recent, kFirst.value, 0},
       true,
       false,
       true},
      {"the launcher's other menu",
       {runtime::FocusTargetKind::LauncherOverlay, fresh, kFirst.value, 0},
       true,
       true,
       true},
      {"the context menu of its pane",
       {runtime::FocusTargetKind::WindowDialog, 0, kFirst.value, 1},
       true,
       true,
       false},
      {"a context menu of another pane",
       {runtime::FocusTargetKind::WindowDialog, 0, kFirst.value, 0},
       true,
       true,
       true},
  };
  for (const Case& k : cases) {
    // Every case starts with the palette, the Recent launcher and the front pane's menu all open,
    // so closing one overlay too many shows up as clearly as closing none.
    Claims c;
    c.app.palette.emplace();
    c.app.palette->window = kFirst;
    c.app.launcher.visible = agent_state::LauncherKind::Recent;
    c.app.window_states.at(kFirst).context_menu = runtime::PaneContextMenu{c.front, {3, 4}};
    // The table writes pane ids as plain numbers: 1 has to be the pane whose menu is open, and 0
    // some other pane.
    ASSERT_EQ(c.front, dock::PaneId{1});
    release_focus_target(c.app, k.target);
    EXPECT_EQ(c.app.palette.has_value(), k.palette_open) << k.name;
    EXPECT_EQ(c.app.launcher.shown(), k.launcher_open) << k.name;
    EXPECT_EQ(c.app.window_states.at(kFirst).context_menu.has_value(), k.menu_open) << k.name;
  }
}

TEST(InputEpochs, PaneEventsActOnlyUnderTheirWindowsCurrentEpochAndInTheWindowHoldingThePane) {
  struct Case {
    const char* name;
    runtime::WindowId window;
    bool stale;
    bool browser_holds_keyboard;
    bool acts;
  };
  const Case cases[] = {
      {"current epoch, pane's window", kFirst, false, false, true},
      {"stamped before a claim came and went", kFirst, true, false, false},
      {"another window than the pane's", kSecond, false, false, false},
      {"a click takes the keyboard back from the records browser", kFirst, false, true, true},
  };
  for (const Case& k : cases) {
    Claims c;
    // Taken before the claim exists. For the first window the claim moves the epoch on, so this
    // value is stale by the time the event is sent.
    const std::uint64_t before = runtime::window_input_epoch(c.app, k.window);
    runtime::install_input_claim(c.app, c.app, 5, kPalette, kFirst);
    // The claim is gone before the event is sent, so only the epoch or the window can stop the
    // event, not a claim still in force.
    runtime::remove_input_claim(c.app, c.app, 5);
    runtime::WindowState& first = c.app.window_states.at(kFirst);
    if (k.browser_holds_keyboard) {
      first.side_panel_collapsed = false;
      first.side_panel_view = runtime::SidePanelView::Managers;
      first.manager_browser.active = true;
      first.orchestrator_keyboard_mode = true;
    }
    // The palette claim never covered the second window, so that case carries a current epoch and
    // fails only because the pane is not in that window.
    const std::uint64_t epoch = k.stale ? before : runtime::window_input_epoch(c.app, k.window);
    ASSERT_EQ(c.active_tab(), 1u);
    // A click on the background tab's terminal would bring it forward.
    c.send(panes::WindowTerminalEvent{runtime::terminal_event::Focus{}, k.window, c.back, epoch});
    EXPECT_EQ(c.active_tab(), k.acts ? 0u : 1u) << k.name;
    // Only the last case turns this mode on, so there the check proves that the click cleared it.
    EXPECT_FALSE(c.app.window_states.at(kFirst).orchestrator_keyboard_mode) << k.name;
  }
}

TEST(InputEpochs, EachNewEpochComesFromTheOneCounter) {
  App app;
  runtime::bump_native_input_epoch(app, kSecond);
  runtime::bump_native_input_epoch(app, kFirst);
  runtime::bump_native_input_epoch(app, kSecond);
  // The first window was bumped once yet reads 2, because the second window had already taken 1. A
  // window that was never bumped reads 0.
  EXPECT_EQ(runtime::window_input_epoch(app, kFirst), 2u);
  EXPECT_EQ(runtime::window_input_epoch(app, kSecond), 3u);
  EXPECT_EQ(runtime::window_input_epoch(app, runtime::WindowId{8}), 0u);
}

}  // namespace
}  // namespace velbrin::app
