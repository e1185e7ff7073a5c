// When an overlay request may open its overlay: only in the window the user works in, never
// while windows are being closed, and an open palette answers a repeated request without
// being closed and opened again.

#include <gtest/gtest.h>

#include "app/overlay_opening.h"
#include "app/update_scope.h"
#include "app/window_bookkeeping.h"
#include "testing/temp_folder.h"

namespace velbrin::app {
namespace {

using native_surface::ApplyOutcome;

constexpr runtime::WindowId kFirst{1};
constexpr runtime::WindowId kSecond{2};

// The target names its window by raw value; the two remaining numbers are left at 0.
runtime::FocusTarget palette_in(runtime::WindowId window) {
  return {runtime::FocusTargetKind::CommandPalette, 0, window.value, 0};
}
runtime::FocusTarget shortcuts_in(runtime::WindowId window) {
  return {runtime::FocusTargetKind::ShortcutOverlay, 0, window.value, 0};
}

// Two open windows, the first one focused last.
struct TwoWindows {
  // Declared first and so destroyed last, after the App whose store paths point into it.
  testing_support::TempFolder folder;
  App app;
  UpdateContext context;
  TwoWindows() {
    // Both stores are redirected before a window opens, which keeps the test's files inside the
    // temporary folder.
    app.recent_location_store = folder.path() / "recent_locations.json";
    app.recent_launch_store = folder.path() / "recent_sessions.json";
    handle_window_opened(app, runtime::WindowOpened{std::nullopt, kFirst, runtime::WindowKind::Main});
    handle_window_opened(app, runtime::WindowOpened{std::nullopt, kSecond, runtime::WindowKind::Detached});
    // Set after both windows are opened, so the first one has the focus whatever the openings left
    // there.
    app.last_focused_window = kFirst;
  }
  // Each request gets its own UpdateScope over the same App, so state carries over from one call
  // to the next; only the outcome is returned.
  ApplyOutcome open(const runtime::FocusTarget& target) {
    UpdateScope scope(app, context);
    return open_focus_target(scope, target).second;
  }
};

// The shutdown rows aim at the focused window and the window rows have no shutdown, so each
// refusal has a single cause.
TEST(OverlayOpening, RequestsAreRefusedDuringAShutdownAndOutsideTheTargetWindow) {
  struct Case {
    std::string name;
    std::function<void(App&)> arrange;
    runtime::FocusTarget target;
  };
  const std::vector<Case> cases = {
      {"a palette while a shutdown is pending", [](App& a) { a.pending_shutdown.emplace(); },
       palette_in(kFirst)},
      {"the shortcuts while a shutdown is pending", [](App& a) { a.pending_shutdown.emplace(); },
       shortcuts_in(kFirst)},
      {"a palette in a window the user is not in", [](App&) {}, palette_in(kSecond)},
      {"the shortcuts in a window the user is not in", [](App&) {}, shortcuts_in(kSecond)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoWindows windows;
    c.arrange(windows.app);
    EXPECT_EQ(windows.open(c.target), ApplyOutcome::NotApplied);
    // A refusal must also leave the state alone: neither overlay may have been opened.
    EXPECT_FALSE(windows.app.palette);
    EXPECT_FALSE(windows.app.shortcut_help_visible);
  }
}

TEST(OverlayOpening, AnOpenPaletteIsAdoptedInItsWindowAndRefusedElsewhere) {
  TwoWindows windows;
  ASSERT_EQ(windows.open(palette_in(kFirst)), ApplyOutcome::CreatedOrReplaced);
  ASSERT_TRUE(windows.app.palette);
  // Typed text and the generation act as markers: reopening the palette would show up as a change
  // in them.
  windows.app.palette->query = "typed so far";
  const std::uint64_t generation = windows.app.palette->generation;

  EXPECT_EQ(windows.open(palette_in(kFirst)), ApplyOutcome::AdoptedVisible);
  EXPECT_EQ(windows.app.palette->generation, generation) << "the palette was not opened again";
  EXPECT_EQ(windows.app.palette->query, "typed so far");

  // The request now matches the focused window, so the refusal comes from the palette being open
  // in the first one. It must neither move nor be replaced.
  windows.app.last_focused_window = kSecond;
  EXPECT_EQ(windows.open(palette_in(kSecond)), ApplyOutcome::NotApplied);
  EXPECT_EQ(windows.app.palette->window, kFirst);
  EXPECT_EQ(windows.app.palette->generation, generation);
}

}  // namespace
}  // namespace velbrin::app
