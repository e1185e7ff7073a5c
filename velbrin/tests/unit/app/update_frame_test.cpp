/*
 * Sends messages through app_update and checks what happens around their handling. Ready input
 * claims whose focus target is gone are removed first, which raises the input epochs of the panes
 * they covered; then the message is dispatched, along with any message it builds in turn, and in
 * isolated mode certain actions write a trace line to stderr. The UiTrace tests call the line
 * formatter directly with fixed times.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../support/message_printer.h"

#include "app/app_update.h"
#include "runtime/input_claims.h"
#include "runtime/message_catalogue.h"
#include "runtime/ui_trace.h"

namespace velbrin::app {
namespace {

using namespace std::chrono_literals;

// The covered panes are passed as a present list, even when it is empty; a claim that has no list
// at all is built by hand further down.
runtime::InputClaim claim(runtime::FocusTarget target, bool ready, std::vector<dock::PaneId> covered) {
  return runtime::InputClaim{target, std::move(covered), {"held"}, ready};
}

TEST(UpdateFrame, ReadyClaimsOfGoneTargetsEndBeforeTheMessage) {
  App app;
  app.window_states[{1}] = runtime::WindowState{};
  app.window_states[{1}].context_menu = runtime::PaneContextMenu{dock::PaneId{5}, {}};
  app.window_states[{2}] = runtime::WindowState{};  // open, but without a menu
  // The two targets differ only in the third value, the window: window 2 is open but has no menu,
  // while window 1 has one for pane 5.
  const runtime::FocusTarget closed_dialog{runtime::FocusTargetKind::WindowDialog, 0, 2, 5};
  const runtime::FocusTarget open_dialog{runtime::FocusTargetKind::WindowDialog, 0, 1, 5};
  app.input_claims[10] = claim(closed_dialog, true, {dock::PaneId{3}, dock::PaneId{4}});
  app.input_claims[11] = claim(closed_dialog, false, {dock::PaneId{3}});
  app.input_claims[12] = claim(open_dialog, true, {dock::PaneId{3}});
  // Kept beside input_claims under the same ids, so ending a claim has to clear both maps.
  app.claim_focus_targets[10] = closed_dialog;
  app.claim_focus_targets[12] = open_dialog;
  app.session_input_epochs[dock::PaneId{3}] = 7;

  // An Ignored message changes nothing itself, so the differences below come from the step that
  // runs before it.
  app_update(app, runtime::Ignored{}, {});

  EXPECT_FALSE(app.input_claims.contains(10));
  EXPECT_TRUE(app.input_claims.contains(11));  // not ready yet: kept whatever its target
  EXPECT_TRUE(app.input_claims.contains(12));
  EXPECT_FALSE(app.claim_focus_targets.contains(10));
  EXPECT_TRUE(app.claim_focus_targets.contains(12));
  // Goes from 7 to 8, raised once for claim 10 alone; claims 11 and 12 cover pane 3 as well but
  // are still held. Pane 4 had no entry, so it counts from 0 to 1.
  EXPECT_EQ(app.session_input_epochs.at(dock::PaneId{3}), 8u);
  EXPECT_EQ(app.session_input_epochs.at(dock::PaneId{4}), 1u);
}

TEST(UpdateFrame, ShortcutOverlayClaimLivesAsLongAsTheOverlay) {
  App app;
  const runtime::FocusTarget overlay{runtime::FocusTargetKind::ShortcutOverlay, 0, 1, 0};
  app.shortcut_help_visible = true;
  app.input_claims[1] = claim(overlay, true, {});
  app_update(app, runtime::Ignored{}, {});
  EXPECT_TRUE(app.input_claims.contains(1));

  // The flag is the target's whole lifetime: the claim outlived the first update, and clearing the
  // flag ends it at the next one.
  app.shortcut_help_visible = false;
  app_update(app, runtime::Ignored{}, {});
  EXPECT_FALSE(app.input_claims.contains(1));
}

TEST(UpdateFrame, RemovingAClaimWithoutCoveredSessionsTouchesNoEpoch) {
  App app;
  // Covered panes are absent here, not merely empty, and removal has to cope with that without
  // creating epoch entries.
  app.input_claims[4] = runtime::InputClaim{runtime::FocusTarget{}, std::nullopt, {}, true};
  runtime::remove_input_claim(app, app, 4);
  // An id that is not in the map is ignored, so a claim can be removed twice without harm.
  runtime::remove_input_claim(app, app, 99);
  EXPECT_TRUE(app.input_claims.empty());
  EXPECT_TRUE(app.session_input_epochs.empty());
}

TEST(UpdateFrame, ChainedCasesDispatchTheMessageTheyBuild) {
  struct Case {
    runtime::AppMessage message;
    std::vector<std::uint16_t> dispatched;
  };
  // The numbers are listed in dispatch order, the received message before the one it builds: 244
  // then 242. OpenSettings builds none and appears alone.
  const std::vector<Case> cases = {
      {project_catalog::OpenProjectSubfolder{"src"}, {244, 242}},
      {project_catalog::ProjectFolderUp{}, {245, 242}},
      {project_catalog::OpenLocalLocationPicker{}, {260, 261}},
      {settings_dialog::OpenSettings{}, {182}},
  };
  for (const Case& c : cases) {
    App app;
    std::vector<std::uint16_t> seen;
    // The callback is told the number of each dispatched message, which makes the chained ones
    // visible too.
    const UpdateContext context{false, false, [&](std::uint16_t number) { seen.push_back(number); }};
    app_update(app, c.message, context);
    EXPECT_EQ(seen, c.dispatched) << runtime::message_name(c.message.number()).value_or("?");
  }
}

TEST(UpdateFrame, IsolatedModeTracesTheFourActions) {
  App app;
  app.window_states[{5}] = runtime::WindowState{};
  // ToggleSidePanelView names no window, so its trace line falls back to the main window, 5. The
  // second message carries its own window, 6.
  app.main_window = runtime::WindowId{5};
  const std::vector<runtime::AppMessage> messages = {
      workspace::ToggleSidePanelView{runtime::SidePanelView::AgentDock},
      workspace::ToggleWindowSidePanelView{{6}, runtime::SidePanelView::Managers},
      workspace::TitleBarDragStarted{{7}},
      workspace::StartWindowEdgeResize{{7}, 2},
      settings_dialog::OpenSettings{},
  };

  testing::internal::CaptureStderr();
  for (const runtime::AppMessage& message : messages)
    app_update(app, message, UpdateContext{false, false, {}});
  // Outside isolated mode the same messages must write nothing.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  testing::internal::CaptureStderr();
  for (const runtime::AppMessage& message : messages)
    app_update(app, message, UpdateContext{true, false, {}});
  const std::string written = testing::internal::GetCapturedStderr();
  // Five messages give four lines, because OpenSettings is not a traced action.
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 4);
  for (const std::string_view action :
       {"action=ToggleSidePanel window=Some(Id(5)) kind=AgentDock\n",
        "action=ToggleSidePanel window=Some(Id(6)) kind=Managers\n", "action=TitleBarDrag window=Id(7)\n",
        "action=WindowDragResize window=Id(7) direction=East\n"}) {
    EXPECT_NE(written.find(action), std::string::npos) << action;
  }
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // prefix of the first line.
  EXPECT_EQ(written.rfind("[isolated-gui-ui] seq=", 0), 0u);
}

TEST(UiTrace, LinesOfTheThreeActions) {
  // A fixed start makes the elapsed times exact: start + 1500us must print elapsed_us=1500.
  const runtime::UiTrace::Clock::time_point start{};
  runtime::TraceSequence sequence;
  runtime::UiTrace trace(start, sequence);
  EXPECT_EQ(trace.line(runtime::ui_trace_event::ToggleSidePanel{runtime::WindowId{3},
                                                                runtime::SidePanelView::AgentDock},
                       start + 1500us),
            "seq=1 elapsed_us=1500 action=ToggleSidePanel window=Some(Id(3)) kind=AgentDock");
  EXPECT_EQ(
      trace.line(runtime::ui_trace_event::ToggleSidePanel{std::nullopt, runtime::SidePanelView::Managers},
                 start + 2ms),
      "seq=2 elapsed_us=2000 action=ToggleSidePanel window=None kind=Managers");
  EXPECT_EQ(trace.line(runtime::ui_trace_event::TitleBarDrag{runtime::WindowId{4}}, start),
            "seq=3 elapsed_us=0 action=TitleBarDrag window=Id(4)");
  // An event time before the start gives 0 instead of a negative or wrapped number. The sequence
  // still moves on to 4, as it is shared by the different kinds of action.
  EXPECT_EQ(trace.line(runtime::ui_trace_event::WindowDragResize{runtime::WindowId{4}, 5}, start - 1s),
            "seq=4 elapsed_us=0 action=WindowDragResize window=Id(4) direction=NorthWest");
}

TEST(UiTrace, StopsAfter128Lines) {
  const runtime::UiTrace::Clock::time_point start{};
  runtime::TraceSequence sequence;
  runtime::UiTrace trace(start, sequence);
  // Counts from 1 so that i, printed on failure, is the number of the line that was refused too
  // early.
  for (std::uint64_t i = 1; i <= runtime::kUiTraceLineLimit; ++i) {
    ASSERT_TRUE(trace.line(runtime::ui_trace_event::TitleBarDrag{runtime::WindowId{1}}, start).has_value())
        << i;
  }
  // The first call past the limit yields no line, so a long session cannot flood the output.
  EXPECT_EQ(trace.line(runtime::ui_trace_event::TitleBarDrag{runtime::WindowId{1}}, start), std::nullopt);
}

}  // namespace
}  // namespace velbrin::app
