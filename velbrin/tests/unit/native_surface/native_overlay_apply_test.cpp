/*
 * Exercises what happens to an overlay and its input claim once the surface is out of the way. A
 * claim is installed under a sequence number and holds the keys typed so far; applying the overlay
 * then calls an opener and replays those keys into what it opened. On success the claim becomes
 * ready and later keys pass straight through. If the opener applies nothing or the replay is
 * refused, the claim is removed.
 */
#include "native_surface/overlay_apply.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/claimed_input.h"
#include "app/overlay_opening.h"
#include "runtime/input_claims.h"
#include "runtime/input_epochs.h"

namespace velbrin::native_surface {
namespace {

using runtime::FocusTarget;
using runtime::FocusTargetKind;

const runtime::WindowId kWindow{1};
// The third field is the owner, which open_palette turns back into a window id.
const FocusTarget kPalette{FocusTargetKind::CommandPalette, 0, kWindow.value, 0};
const FocusTarget kShortcuts{FocusTargetKind::ShortcutOverlay, 0, kWindow.value, 0};

app::App one_window() {
  app::App app;
  app.window_states[kWindow] = runtime::WindowState{};
  return app;
}

// Opens the palette of the target's window, as the palette's own opening would.
std::pair<runtime::Task, ApplyOutcome> open_palette(app::App& app, const FocusTarget& target) {
  // Read before emplace, after which the palette is always present. The outcome tells the caller
  // whether this request created the palette or found one already showing.
  const bool shown = app.palette.has_value();
  app.palette.emplace();
  app.palette->window = runtime::WindowId{target.owner};
  return {runtime::Task{}, shown ? ApplyOutcome::AdoptedVisible : ApplyOutcome::CreatedOrReplaced};
}

TEST(OverlayApplyTest, TextTypedWhileTheSurfaceHidReachesThePaletteInTypingOrder) {
  app::App app = one_window();
  runtime::install_input_claim(app, app, 4, kPalette, kWindow);
  // Replayed in order, "ab" loses its last letter to the backspace and "c" is added, giving "ac".
  // Any other order would give a different text.
  for (const runtime::QueuedInput& input :
       {runtime::QueuedInput("ab"), runtime::QueuedInput(runtime::QueuedBackspace{}),
        runtime::QueuedInput("c")})
    app::advance_input_claim(app, 4, kWindow, input);
  // Three entries, so the backspace is kept as input of its own and not applied to the text still
  // waiting.
  ASSERT_EQ(app.input_claims.at(4).held_input.size(), 3u);

  // std::ref lets the opener work on this app; bind_front would otherwise store a copy of it.
  apply_overlay_after_barrier(app, app, 4, kPalette,
                              app::claimed_overlay_opener(app, std::bind_front(open_palette, std::ref(app))));
  ASSERT_TRUE(app.palette);
  EXPECT_EQ(app.palette->query, "ac");
  const runtime::InputClaim& claim = app.input_claims.at(4);
  EXPECT_TRUE(claim.ready);
  EXPECT_TRUE(claim.held_input.empty());
  // The byte count must go back to zero together with the held input, or later typing would be
  // measured against keys already delivered.
  EXPECT_EQ(claim.queued_bytes, 0u);
  EXPECT_EQ(app.claim_focus_targets.at(4), kPalette) << "a later cancel closes exactly this palette";

  // Once active, typing goes straight to the palette.
  app::advance_input_claim(app, 4, kWindow, std::string("d"));
  EXPECT_EQ(app.palette->query, "acd");
}

TEST(OverlayApplyTest, AnOverlayThatCannotOpenEndsItsClaim) {
  app::App app = one_window();
  runtime::install_input_claim(app, app, 4, kPalette, kWindow);
  // Read after the claim is installed, so the comparison below measures only what ending the claim
  // does.
  const std::uint64_t epoch = runtime::window_input_epoch(app, kWindow);
  apply_overlay_after_barrier(app, app, 4, kPalette, app::claimed_overlay_opener(app, [](const FocusTarget&) {
                                return std::pair{runtime::Task{}, ApplyOutcome::NotApplied};
                              }));
  EXPECT_FALSE(app.input_claims.contains(4));
  EXPECT_FALSE(app.claim_focus_targets.contains(4));
  EXPECT_GT(runtime::window_input_epoch(app, kWindow), epoch) << "input stamped under the claim is refused";
}

TEST(OverlayApplyTest, TheOpenedOverlaySupersedesOlderClaimsOfItsKindOnly) {
  app::App app = one_window();
  runtime::install_input_claim(app, app, 2, kPalette, kWindow);
  runtime::install_input_claim(app, app, 3, kShortcuts, kWindow);
  // Written by hand, as claim 2 has not gone through an opening here. It gives the test a recorded
  // target that must disappear with the claim.
  app.claim_focus_targets[2] = kPalette;
  runtime::install_input_claim(app, app, 4, kPalette, kWindow);
  const std::uint64_t epoch = runtime::window_input_epoch(app, kWindow);

  apply_overlay_after_barrier(app, app, 4, kPalette,
                              app::claimed_overlay_opener(app, std::bind_front(open_palette, std::ref(app))));
  EXPECT_FALSE(app.input_claims.contains(2));
  EXPECT_FALSE(app.claim_focus_targets.contains(2));
  // Claim 3 is older than 4 too, but waits for the shortcuts overlay, so opening a palette must
  // not touch it.
  EXPECT_TRUE(app.input_claims.contains(3));
  EXPECT_TRUE(app.input_claims.at(4).ready);
  EXPECT_EQ(runtime::window_input_epoch(app, kWindow), epoch + 1) << "one move for the dropped claims";
}

TEST(OverlayApplyTest, AnAdoptedOverlayIsNotRecordedAndARefusedReplayEndsTheClaim) {
  app::App app = one_window();
  // Already showing before the claim exists, so open_palette reports it as adopted, not created.
  app.palette.emplace();
  app.palette->window = kWindow;
  runtime::install_input_claim(app, app, 4, kPalette, kWindow);
  apply_overlay_after_barrier(app, app, 4, kPalette,
                              app::claimed_overlay_opener(app, std::bind_front(open_palette, std::ref(app))));
  EXPECT_TRUE(app.input_claims.at(4).ready);
  EXPECT_FALSE(app.claim_focus_targets.contains(4)) << "the palette was open before the barrier";

  // The palette showing belongs to another window: the replayed text is refused.
  const runtime::WindowId other{2};
  app.window_states[other] = runtime::WindowState{};
  const FocusTarget other_palette{FocusTargetKind::CommandPalette, 0, other.value, 0};
  runtime::install_input_claim(app, app, 5, other_palette, other);
  app::advance_input_claim(app, 5, other, std::string("x"));
  apply_overlay_after_barrier(app, app, 5, other_palette,
                              app::claimed_overlay_opener(app, [](const FocusTarget&) {
                                // Reports success without changing the palette, which still
                                // belongs to kWindow. The held "x" is meant for window 2, so the
                                // replay finds no matching palette.
                                return std::pair{runtime::Task{}, ApplyOutcome::AdoptedVisible};
                              }));
  EXPECT_FALSE(app.input_claims.contains(5));
  // The refused text must not end up in the palette of the wrong window.
  EXPECT_EQ(app.palette->query, "");
}

TEST(OverlayApplyTest, ClosingAnOverlayRemovesOnlyTheActiveClaimsOfItsKindAndKey) {
  app::App app = one_window();
  // Both menus share the kind and the last field and differ only in the owning window, so the
  // removal has to compare the owner too.
  const FocusTarget menu_here{FocusTargetKind::WindowDialog, 0, kWindow.value, 7};
  const FocusTarget menu_there{FocusTargetKind::WindowDialog, 0, 2, 7};
  runtime::install_input_claim(app, app, 1, menu_here, kWindow);
  runtime::install_input_claim(app, app, 2, menu_there, runtime::WindowId{2});
  runtime::install_input_claim(app, app, 3, menu_here, kWindow);
  // Claims 1 and 2 are made active by hand. Claim 3 has the same target as claim 1 but stays
  // unready, which is the only thing that saves it.
  app.input_claims.at(1).ready = true;
  app.input_claims.at(2).ready = true;
  app.claim_focus_targets[1] = menu_here;
  app.claim_focus_targets[2] = menu_there;

  runtime::remove_input_claims_of_kind(app, app, FocusTargetKind::WindowDialog, kWindow.value);
  EXPECT_FALSE(app.input_claims.contains(1));
  EXPECT_FALSE(app.claim_focus_targets.contains(1));
  EXPECT_TRUE(app.input_claims.contains(2)) << "another window's menu";
  EXPECT_TRUE(app.claim_focus_targets.contains(2));
  EXPECT_TRUE(app.input_claims.contains(3)) << "still waiting for its overlay";
}

TEST(OverlayApplyTest, TargetsAreWrittenInTheirDiagnosticForm) {
  EXPECT_EQ(focus_target_text(kPalette), "Palette { window: Id(1) }");
  // The second field selects the menu for a launcher; 1 is written as New.
  EXPECT_EQ(focus_target_text({FocusTargetKind::LauncherOverlay, 1, 2, 0}),
            "Launcher { window: Id(2), menu: New }");
  // For a pane the third field is the session and the fourth the window. The context menu below
  // has them the other way round.
  EXPECT_EQ(focus_target_text({FocusTargetKind::PaneInput, 0, 9, 1}),
            "Find { window: Id(1), session_idx: 9 }");
  // Coordinates are written without padding: 12.5 keeps its fraction, while 40 appears without a
  // decimal point.
  EXPECT_EQ(focus_target_text({FocusTargetKind::WindowDialog, 0, 1, 7, {12.5f, 40}}),
            "ContextMenu { window: Id(1), session_idx: 7, x: 12.5, y: 40 }");
}

}  // namespace
}  // namespace velbrin::native_surface
