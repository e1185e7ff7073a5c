// The native pane probe's overlay: once the probe window's surface is Active the chosen overlay
// is requested through the overlay barrier, once.

#include <gtest/gtest.h>

#include <string>

#include "../idle_native_device.h"
#include "agent_state/launcher_state.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "native_surface/probe_overlay.h"
#include "testing/count_lines.h"
#include "testing/temp_folder.h"

namespace velbrin::native_surface {
namespace {

constexpr runtime::WindowId kWindow{3};

// Checks both mappings of the enum: to the name used in the log line, and to the focus target that
// the barrier waits to open.
TEST(NativeProbeOverlay, EachChoiceNamesItsOverlayInTheWindow) {
  using runtime::FocusTarget;
  using runtime::FocusTargetKind;
  struct Case {
    ProbeOverlay overlay;
    std::string_view name;
    std::optional<FocusTarget> target;
  };
  // Both launcher choices share one target kind, so the launcher kind is carried as a number in
  // the second field to tell them apart.
  const std::uint8_t launcher_new = static_cast<std::uint8_t>(agent_state::LauncherKind::New);
  const std::uint8_t launcher_recent = static_cast<std::uint8_t>(agent_state::LauncherKind::Recent);
  // The 3 in each target is the value of kWindow. None still has a name but gives no target, so
  // there is nothing to request.
  const Case cases[] = {
      {ProbeOverlay::Shortcuts, "shortcuts", FocusTarget{FocusTargetKind::ShortcutOverlay, 0, 3, 0}},
      {ProbeOverlay::LauncherNew, "launcher-new",
       FocusTarget{FocusTargetKind::LauncherOverlay, launcher_new, 3, 0}},
      {ProbeOverlay::LauncherRecent, "launcher-recent",
       FocusTarget{FocusTargetKind::LauncherOverlay, launcher_recent, 3, 0}},
      {ProbeOverlay::None, "none", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(probe_overlay_name(c.overlay), c.name);
    EXPECT_EQ(probe_overlay_target(c.overlay, kWindow), c.target) << c.name;
  }
}

TEST(NativeProbeOverlay, TheActiveProbeSurfaceHidesForTheChosenOverlayOnce) {
  testing_support::TempFolder folder;
  app::App app;
  // Both store paths point into the temporary folder, so whatever goes through them stays inside
  // this test.
  app.recent_location_store = folder.path() / "recent_locations.json";
  app.recent_launch_store = folder.path() / "recent_sessions.json";
  app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
  app.native_probe = NativeProbeConfig{.profile = "probe", .overlay = ProbeOverlay::Shortcuts};
  // Window 3 and generation 1 must agree here, in the attaching state and in the finished event
  // below, for the result to be taken as the awaited one.
  app.lifecycle_generation = 1;
  app.native_lifecycle = LifecycleAttaching{kWindow, 1};

  // Capturing has to start before the update, because the scheduling line is written to stderr
  // during it.
  testing::internal::CaptureStderr();
  const runtime::Task task = app_update(
      app, NativeSurfaceAttachFinished{runtime::NativeSurface{running_surface(), 77, true}, kWindow, 1}, {});
  const std::string_view scheduled =
      "[velbrin] native terminal surface Phase 0 overlay trigger shortcuts scheduled for Id(3) after worker "
      "start";
  EXPECT_EQ(testing_support::count_lines(testing::internal::GetCapturedStderr(), scheduled), 1u);
  // The lifecycle reaches Active with the same window and generation, which is the condition for
  // triggering the overlay.
  EXPECT_EQ(app.native_lifecycle, (NativeSurfaceLifecycle{LifecycleActive{kWindow, 1}}));
  // An assertion that stops the test, since the next check dereferences the optional.
  ASSERT_TRUE(app.pending_overlay_barrier) << "the surface hides before the overlay opens";
  EXPECT_EQ(app.pending_overlay_barrier->target,
            (runtime::FocusTarget{runtime::FocusTargetKind::ShortcutOverlay, 0, kWindow.value, 0}));
  // The overlay is still closed at this point: it waits behind the barrier until the surface is
  // hidden.
  EXPECT_FALSE(app.shortcut_help_visible);
  EXPECT_FALSE(task.empty()) << "the hide wait";
  // Resetting the stored choice to None is what makes the trigger fire once; the configuration
  // itself stays in place.
  EXPECT_EQ(app.native_probe->overlay, ProbeOverlay::None) << "the choice is taken";

  // Reading the captured text ended the first capture, so a second one is needed to see this
  // call's output alone.
  testing::internal::CaptureStderr();
  // Calls the trigger directly for the same window. With the choice already None it returns an
  // empty task and logs nothing.
  EXPECT_TRUE(probe_overlay_trigger(app, app, app, kWindow, no_overlay_opener()).empty());
  EXPECT_EQ(testing_support::count_lines(testing::internal::GetCapturedStderr(), scheduled), 0u)
      << "asked for once";
}

}  // namespace
}  // namespace velbrin::native_surface
