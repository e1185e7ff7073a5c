/*
 * Checks which input claims survive when the app handles a window or tab message: a claim ends or
 * stays by the window its focus target lies in. The tests start from two_windows(), plant claims
 * by hand, pass messages to app_update and read the same App back. The number that keys
 * input_claims is repeated in the overlay claim, the focus claim and claim_focus_targets, so a
 * test must keep these in step.
 */
#include <gtest/gtest.h>

#include "app/app_update.h"
#include "runtime/input_claims.h"

namespace velbrin::app {
namespace {

// Claims not yet ready stay whatever their target, so the frame's own pruning leaves them.
runtime::InputClaim pending(runtime::FocusTarget target, std::vector<dock::PaneId> covered = {}) {
  return runtime::InputClaim{target, std::move(covered), {"held"}, false};
}

// The third field holds the window number here but the pane number in pane_input, so the target's
// kind decides how it is read.
runtime::FocusTarget dialog_in(std::uint64_t window) {
  return {runtime::FocusTargetKind::WindowDialog, 0, window, 5};
}
runtime::FocusTarget pane_input(dock::PaneId pane) {
  return {runtime::FocusTargetKind::PaneInput, 0, pane.value, 0};
}

// Windows 1 and 2, pane 7 shown in window 1.
App two_windows() {
  App app;
  app.window_states[{1}] = runtime::WindowState{};
  app.window_states[{2}] = runtime::WindowState{};
  runtime::WindowState& first = app.window_states[{1}];
  // A default WindowState already has a focused group, which is why focused is dereferenced
  // without a check.
  first.dock.insert_tab(*first.dock.focused, 0, dock::PaneId{7});
  return app;
}

TEST(WindowClaims, FocusTargetsLieInTheirOwnersWindowOrThePanesWindow) {
  const App app = two_windows();
  EXPECT_EQ(runtime::focus_target_window(app, dialog_in(2)), runtime::WindowId{2});
  // Pane 7 names no window itself, so the answer 1 has to come from finding the pane in a window's
  // dock.
  EXPECT_EQ(runtime::focus_target_window(app, pane_input(dock::PaneId{7})), runtime::WindowId{1});
  EXPECT_EQ(runtime::focus_target_window(app, pane_input(dock::PaneId{8})), std::nullopt)
      << "a pane no window shows";
}

TEST(WindowClaims, ATabPressEndsTheOverlayClaimsOfItsWindowOnly) {
  App app = two_windows();
  app.input_claims[1] = pending(pane_input(dock::PaneId{7}), {dock::PaneId{7}});
  app.input_claims[2] = pending(dialog_in(2));
  app.overlay_input_claim = runtime::OverlayInputClaim{1, {1}, 0};
  app.focus_input_claim = runtime::FocusInputClaim{2, runtime::WindowId{2}, 0};

  // Window 2 is pressed first, while claim 1 still exists to show that it is left alone.
  app_update(app, panes::TabPressed{{2}, dock::NodeId{0}, 0}, {});
  EXPECT_TRUE(app.overlay_input_claim) << "held in the other window";
  EXPECT_FALSE(app.focus_input_claim);
  EXPECT_FALSE(app.input_claims.contains(2));

  app_update(app, panes::TabPressed{{1}, dock::NodeId{0}, 0}, {});
  EXPECT_FALSE(app.overlay_input_claim);
  EXPECT_TRUE(app.input_claims.empty());
  // Claim 1 listed pane 7 as covered, so its end moves that pane's epoch to 1. Without the covered
  // list there would be no pane to stamp.
  EXPECT_EQ(app.session_input_epochs.at(dock::PaneId{7}), 1u)
      << "input stamped before the claim ended is refused";
}

TEST(WindowClaims, AFocusedWindowEndsTheOverlayClaimsOfOtherWindows) {
  App app = two_windows();
  app.input_claims[1] = pending(pane_input(dock::PaneId{7}));
  app.input_claims[2] = pending(dialog_in(2));
  app.overlay_input_claim = runtime::OverlayInputClaim{1, {1}, 0};
  app.focus_input_claim = runtime::FocusInputClaim{2, runtime::WindowId{2}, 0};
  // Both flags are set beforehand so that the checks below can see the focus message clear them.
  app.window_states[{2}].minimized = true;
  app.window_states[{2}].covered = true;

  app_update(app, workspace::WindowFocused{{2}}, {});
  EXPECT_FALSE(app.overlay_input_claim) << "held in window 1";
  EXPECT_FALSE(app.input_claims.contains(1));
  EXPECT_TRUE(app.focus_input_claim) << "held in the focused window";
  EXPECT_EQ(app.last_focused_window, runtime::WindowId{2});
  EXPECT_FALSE(app.window_states[{2}].minimized);
  EXPECT_FALSE(app.window_states[{2}].covered);
}

TEST(WindowClaims, AClosedWindowTakesEveryClaimMadeInItAlong) {
  App app = two_windows();
  // Claims 1 and 2 reach window 1 by different routes, one through the shown pane and one through
  // the dialog's own window number. Claim 3 is the control in window 2.
  app.input_claims[1] = pending(pane_input(dock::PaneId{7}));
  app.input_claims[2] = pending(dialog_in(1));
  app.input_claims[3] = pending(dialog_in(2));
  app.claim_focus_targets[2] = dialog_in(1);
  app.claim_focus_targets[3] = dialog_in(2);
  app.window_states[{2}].context_menu =
      runtime::PaneContextMenu{dock::PaneId{5}, {}};  // the menu recorded for 3
  app.focus_input_claim = runtime::FocusInputClaim{2, runtime::WindowId{1}, 0};

  app_update(app, workspace::WindowClosed{{1}}, {});
  EXPECT_FALSE(app.window_states.contains({1}));
  EXPECT_FALSE(app.focus_input_claim);
  EXPECT_EQ(app.input_claims.size(), 1u);
  EXPECT_TRUE(app.input_claims.contains(3));
  EXPECT_FALSE(app.claim_focus_targets.contains(2));
  EXPECT_TRUE(app.claim_focus_targets.contains(3));
}

TEST(WindowClaims, AGroupPressEndsLeftoverDragsOfItsWindow) {
  App app = two_windows();
  // This reference is read again after app_update, so handling the press must leave window 1's
  // entry in place.
  runtime::WindowState& first = app.window_states[{1}];
  const dock::NodeId group = *first.dock.focused;
  first.drag = dock::DividerDrag{};
  first.divider_drag = true;
  first.drop_preview = runtime::DropPreview{group, dock::DropTarget{}};
  // Window 2 gets a leftover of its own, so clearing drags across windows would be noticed.
  app.window_states[{2}].divider_drag = true;

  app_update(app, panes::TabGroupPressed{{1}, group}, {});
  EXPECT_FALSE(first.drag);
  EXPECT_FALSE(first.divider_drag);
  EXPECT_FALSE(first.drop_preview);
  EXPECT_TRUE(app.window_states[{2}].divider_drag) << "another window";
  EXPECT_TRUE(app.pane_drag) << "the press still arms a drag";
}

}  // namespace
}  // namespace velbrin::app
