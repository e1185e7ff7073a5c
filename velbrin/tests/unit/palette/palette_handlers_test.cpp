/*
 * Drives the command palette through app_update, with the messages and key presses the app would
 * receive, and then looks at the app state and the returned task. Toggling builds the entries; a
 * query or category fills results with indexes into entries, and selected is a position in
 * results. Running a row closes the palette, and commands leave as ready messages in the task,
 * which have to be sent back through app_update to take effect. Lists loaded later carry the
 * window and generation they were made for, and a load that matches the open palette rebuilds the
 * entries.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "../../support/blocking_jobs.h"
#include "../../support/message_printer.h"
#include "app/app_update.h"
#include "app/claim_liveness.h"
#include "app/window_bookkeeping.h"
#include "runtime/input_claims.h"
#include "stores/recent_locations.h"
#include "testing/temp_folder.h"

namespace velbrin::palette {
namespace {

using testing_support::TempFolder;
namespace act = palette::action;

// Rows of the fixed commands while the stores are empty. A recent location or a loaded session is
// listed ahead of them and shifts these numbers.
constexpr std::size_t kJoin = 0, kBridge = 1, kSettings = 2;

// One window, empty stores, no panes: the palette lists only the three fixed commands.
struct PaletteFixture {
  // Declared before the app so that it is destroyed after it: members go in reverse order, and the
  // app's store paths point into this folder.
  TempFolder folder;
  app::App app;
  PaletteFixture() {
    app.main_window = runtime::WindowId{1};
    app.window_states[{1}] = runtime::WindowState{};
    // A test that wants recent rows must save them here before it toggles the palette, since they
    // are read at opening.
    app.recent_location_store = folder.path() / "recent_locations.json";
    app.recent_launch_store = folder.path() / "recent_sessions.json";
  }
  runtime::Task run(runtime::AppMessage message) { return app::app_update(app, std::move(message), {}); }
  // Valid only while the palette is open. A reference kept across a message that closes it would
  // dangle.
  palette::CommandPalette& open() { return *app.palette; }
};

// Gives nothing unless the task is exactly one ready message, so comparing the result also catches
// extra work in the task.
std::optional<runtime::AppMessage> only_message(const runtime::Task& task) {
  if (task.items.size() != 1 || !std::holds_alternative<runtime::ReadyMessage>(task.items[0]))
    return std::nullopt;
  return std::get<runtime::ReadyMessage>(task.items[0]).message;
}

TEST(PaletteToggle, OpensOverTheTargetWindowWithTheFixedCommandsAndFocusesItsInput) {
  PaletteFixture f;
  const runtime::Task task = f.run(TogglePalette{});
  ASSERT_TRUE(f.app.palette);
  EXPECT_EQ(f.open().window, runtime::WindowId{1});
  EXPECT_EQ(f.open().generation, 1u);
  EXPECT_EQ(f.open().category, palette::kAllCategories);
  EXPECT_EQ(f.open().origin_pane, std::nullopt);
  ASSERT_EQ(f.open().entries.size(), 3u);
  EXPECT_EQ(f.open().entries[kSettings].title, "Settings");
  // These are positions in entries, not rows; without a query they run in list order.
  EXPECT_EQ(f.open().results, (std::vector<std::size_t>{0, 1, 2}));
  ASSERT_EQ(task.items.size(), 1u);
  // std::get throws if the item is of another kind, which fails the test.
  const auto& focus = std::get<runtime::ActionItem>(task.items[0]);
  EXPECT_EQ(std::get<runtime::FocusTextInput>(focus.action).widget_id, "velbrin-palette-input");

  // Toggling again closes it and ends the palette's claims only.
  f.app.input_claims[1] =
      runtime::InputClaim{{runtime::FocusTargetKind::CommandPalette, 0, 1, 0}, std::nullopt, {}, false};
  // A claim of another kind, there to show that closing the palette picks its claims by kind and
  // does not clear the whole table.
  f.app.input_claims[2] =
      runtime::InputClaim{{runtime::FocusTargetKind::LauncherOverlay, 1, 1, 0}, std::nullopt, {}, false};
  EXPECT_TRUE(f.run(TogglePalette{}).empty());
  EXPECT_FALSE(f.app.palette);
  EXPECT_FALSE(f.app.input_claims.contains(1));
  EXPECT_TRUE(f.app.input_claims.contains(2));

  // The count goes on after a close, so a list loaded for the first opening cannot pass for one
  // made for the second.
  f.run(TogglePalette{});
  EXPECT_EQ(f.open().generation, 2u) << "each opening takes a new generation";
}

// The last argument is a window id: the target counts as alive only for the window the palette was
// opened over.
TEST(PaletteToggle, ThePalettesFocusTargetLivesWhileItIsOpenInThatWindow) {
  PaletteFixture f;
  EXPECT_FALSE(app::focus_target_alive(f.app, runtime::FocusTargetKind::CommandPalette, 1));
  f.run(TogglePalette{});
  EXPECT_TRUE(app::focus_target_alive(f.app, runtime::FocusTargetKind::CommandPalette, 1));
  EXPECT_FALSE(app::focus_target_alive(f.app, runtime::FocusTargetKind::CommandPalette, 2))
      << "another window";
  f.run(ClosePalette{});
  EXPECT_FALSE(app::focus_target_alive(f.app, runtime::FocusTargetKind::CommandPalette, 1));

  // The second window exists only so that closing it can be shown to leave the palette alone.
  f.app.window_states[{2}] = runtime::WindowState{};
  f.run(TogglePalette{});
  app::handle_window_closed(f.app, runtime::WindowId{2});
  EXPECT_TRUE(f.app.palette) << "another window closed";
  app::handle_window_closed(f.app, runtime::WindowId{1});
  EXPECT_FALSE(f.app.palette) << "its window closed";
}

TEST(PaletteToggle, DoesNothingWithoutAWindowAndClosesTheJoinDialog) {
  PaletteFixture f;
  // Both the window table and the main window are emptied, which leaves the palette no window to
  // open over.
  f.app.window_states.clear();
  f.app.main_window.reset();
  f.app.join_dialog = live_share::JoinDialog{};
  EXPECT_TRUE(f.run(TogglePalette{}).empty());
  EXPECT_FALSE(f.app.palette);
  // The join dialog is closed even though no palette takes its place.
  EXPECT_FALSE(f.app.join_dialog);
}

TEST(PaletteQuery, FiltersRanksAndResetsTheSelection) {
  PaletteFixture f;
  f.run(TogglePalette{});
  // Moved off the first row so that the reset by the query can be seen.
  f.open().selected = 2;
  f.run(PaletteQueryChanged{"set"});
  EXPECT_EQ(f.open().query, "set");
  EXPECT_EQ(f.open().selected, 0u);
  ASSERT_FALSE(f.open().results.empty());
  // Ranking reorders results and leaves entries in place, so Settings is still found by its own
  // index, 2.
  EXPECT_EQ(f.open().results[0], kSettings);

  f.run(PaletteQueryChanged{"zzzz"});
  EXPECT_TRUE(f.open().results.empty());

  f.run(PaletteQueryChanged{""});
  // Category 2 shows prompts, which arrive with a load this test does not send; category 1 shows
  // the three fixed commands.
  f.run(PaletteCategoryChosen{2});
  EXPECT_TRUE(f.open().results.empty()) << "no prompts loaded";
  f.run(PaletteCategoryChosen{1});
  EXPECT_EQ(f.open().results.size(), 3u);
}

// Such messages can arrive after a close. Each must neither touch the missing palette nor open a
// new one.
TEST(PaletteQuery, MessagesForAClosedPaletteAreDropped) {
  PaletteFixture f;
  f.run(PaletteQueryChanged{"set"});
  f.run(PaletteCategoryChosen{1});
  f.run(MovePaletteSelection{true});
  EXPECT_TRUE(f.run(RunPaletteSelection{}).empty());
  EXPECT_FALSE(f.app.palette);
}

TEST(PaletteSelection, WrapsAtBothEndsAndIgnoresAnEmptyList) {
  struct Case {
    std::size_t from;
    bool forward;
    std::size_t to;
  };
  // With three rows, going back from 0 lands on 2 and going forward from 2 lands on 0; the other
  // cases are plain steps. Each case gets a fresh app.
  for (const Case c : {Case{0, false, 2}, Case{2, true, 0}, Case{1, true, 2}, Case{1, false, 0}}) {
    PaletteFixture f;
    f.run(TogglePalette{});
    f.open().selected = c.from;
    f.run(MovePaletteSelection{c.forward});
    EXPECT_EQ(f.open().selected, c.to) << c.from << (c.forward ? " forward" : " backward");
  }
  PaletteFixture f;
  f.run(TogglePalette{});
  f.run(PaletteQueryChanged{"settings"});
  ASSERT_EQ(f.open().results.size(), 1u);
  // With one row, the step back wraps onto the same row.
  f.run(MovePaletteSelection{false});
  EXPECT_EQ(f.open().selected, 0u);
  f.run(PaletteQueryChanged{"zzzz"});
  // An empty list has no length to wrap by, so the selection must simply stay at 0.
  f.run(MovePaletteSelection{true});
  EXPECT_EQ(f.open().selected, 0u);
}

TEST(PaletteKeys, TheShortcutTogglesAndTheNamedKeysDriveTheOpenPalette) {
  PaletteFixture f;
  // Sends the press as a window event, so the app's own key handling decides whether it is the
  // shortcut or belongs to the palette.
  const auto key = [&](runtime::LogicalKey pressed, runtime::Modifiers modifiers = 0) {
    return f.run(
        workspace::WindowEvent{runtime::KeyPressed{.key = std::move(pressed), .modifiers = modifiers}});
  };
  key(std::string("P"), runtime::kCtrl | runtime::kShift);
  ASSERT_TRUE(f.app.palette);
  key(runtime::NamedKey::ArrowDown);
  key(runtime::NamedKey::ArrowDown);
  // The selection goes 0, 1, 2 and then back to 1, which is the bridge row that the Enter below
  // runs.
  EXPECT_EQ(f.open().selected, 2u);
  key(runtime::NamedKey::ArrowUp);
  EXPECT_EQ(f.open().selected, 1u);
  // Alt+Enter on a row without a secondary action keeps the palette open.
  EXPECT_TRUE(key(runtime::NamedKey::Enter, runtime::kAlt).empty());
  ASSERT_TRUE(f.app.palette);
  const runtime::Task ran = key(runtime::NamedKey::Enter);  // "Test Agent Bridge"
  // Just the first item is examined, because this command puts more than one message in its task.
  ASSERT_FALSE(ran.items.empty());
  ASSERT_TRUE(std::holds_alternative<runtime::ReadyMessage>(ran.items[0]));
  EXPECT_EQ(std::get<runtime::ReadyMessage>(ran.items[0]).message,
            runtime::AppMessage(bridge::OpenAgentBridgeDialog{}));
  EXPECT_FALSE(f.app.palette);

  key(std::string("P"), runtime::kCtrl | runtime::kShift);
  key(runtime::NamedKey::Escape);
  EXPECT_FALSE(f.app.palette);
  key(std::string("P"), runtime::kCtrl | runtime::kShift);
  key(std::string("P"), runtime::kCtrl | runtime::kShift);
  EXPECT_FALSE(f.app.palette) << "the shortcut closes an open palette";
}

TEST(PaletteRun, RunsTheFixedCommandsThroughTheirMessages) {
  // The bridge command is left out: it answers with two messages, for which only_message gives
  // nothing.
  const std::vector<std::pair<std::size_t, runtime::AppMessage>> cases{
      {kJoin, live_share::OpenJoinDialog{}}, {kSettings, settings_dialog::OpenSettings{}}};
  for (const auto& [row, message] : cases) {
    PaletteFixture f;
    f.run(TogglePalette{});
    // The agent bridge dialog must not open here: only the task is looked at.
    const runtime::Task task = f.run(RunPaletteEntry{row});
    EXPECT_EQ(only_message(task), message) << row;
    EXPECT_FALSE(f.app.palette) << row;
  }
  PaletteFixture f;
  f.run(TogglePalette{});
  // Settings becomes result 0, so running the selection must go through results; taking entry 0
  // directly would run the join command.
  f.run(PaletteQueryChanged{"settings"});
  EXPECT_EQ(only_message(f.run(RunPaletteSelection{})), runtime::AppMessage(settings_dialog::OpenSettings{}));
}

// With no pane at all, "Test Agent Bridge" opens the dialog and runs the route self-test in it.
TEST(PaletteRun, TestAgentBridgeRunsTheSelfTestInTheDialog) {
  PaletteFixture f;
  f.run(TogglePalette{});
  const runtime::Task task = f.run(RunPaletteEntry{kBridge});
  EXPECT_FALSE(f.app.palette);
  std::vector<runtime::AppMessage> messages;
  // Items of other kinds are passed over; the ready messages must match exactly and in this order,
  // as the self-test needs the dialog to be open.
  for (const runtime::TaskItem& item : task.items)
    if (const auto* ready = std::get_if<runtime::ReadyMessage>(&item)) messages.push_back(ready->message);
  ASSERT_EQ(messages, (std::vector<runtime::AppMessage>{
                          bridge::OpenAgentBridgeDialog{},
                          bridge::AgentBridgeDialogMessage{bridge::agent_bridge_message::RunSmokeTest{}}}));
  // Stands in for the app's loop: each message is sent and its task settled before the next one
  // follows.
  for (runtime::AppMessage& message : messages) test_support::settle(f.app, f.run(std::move(message)), {});
  ASSERT_TRUE(f.app.agent_bridge_dialog);
  EXPECT_FALSE(f.app.agent_bridge_dialog->smoke_running);
  // The failure text is read only when the check fails, that is when there is one, so the
  // dereference is not reached otherwise.
  EXPECT_FALSE(f.app.agent_bridge_dialog->smoke_failed) << *f.app.agent_bridge_dialog->smoke_failed;
  EXPECT_TRUE(f.app.agent_bridge_dialog->smoke_passed);
}

TEST(PaletteRun, ARecentLocationIsListedAndTypingThenEnterLaunchesThere) {
  PaletteFixture f;
  // Saved before the toggle, because the palette takes its launcher rows at opening.
  stores::save_recent_locations(f.app.recent_location_store,
                                {{projects::target::Local{}, "/work/velbrin", "codex", 1}});
  f.run(TogglePalette{});
  EXPECT_FALSE(f.app.launcher.rows) << "the closed launcher keeps no rows";
  // The location comes ahead of the three commands and is titled with the last part of its path.
  ASSERT_EQ(f.open().entries.size(), 4u);
  EXPECT_EQ(f.open().entries[0].title, "velbrin");
  EXPECT_EQ(f.open().entries[0].subtitle, "/work/velbrin");
  // This text occurs in the path and not in the title "velbrin", so the match has to come from the
  // subtitle.
  f.run(PaletteQueryChanged{"work/v"});
  ASSERT_EQ(f.open().results, (std::vector<std::size_t>{0}));
  const std::optional<runtime::AppMessage> launch = only_message(f.run(
      workspace::WindowEvent{runtime::KeyPressed{.key = runtime::LogicalKey(runtime::NamedKey::Enter)}}));
  EXPECT_FALSE(f.app.palette);
  // Stops the test here if the message is absent or of another kind, which the pointer reads below
  // rely on.
  ASSERT_TRUE(launch && launch->holds<agents::LaunchAgentInFolder>());
  EXPECT_EQ(launch->get_if<agents::LaunchAgentInFolder>()->path, "/work/velbrin");
  EXPECT_EQ(launch->get_if<agents::LaunchAgentInFolder>()->location,
            agent_state::AgentLocation{projects::target::Local{}});
}

TEST(PaletteRun, AnUnrunnableRowLeavesThePaletteOpen) {
  PaletteFixture f;
  f.run(TogglePalette{});
  // The number is a position in results, which hold three rows here.
  EXPECT_TRUE(f.run(RunPaletteEntry{7}).empty());
  ASSERT_TRUE(f.app.palette) << "a row past the results runs nothing";
  EXPECT_TRUE(f.run(RunPaletteEntryAlternate{kSettings}).empty());
  EXPECT_TRUE(f.app.palette) << "the row has no secondary action";
  // The same refusal through the selection: the first row, the join command, has no secondary
  // action either.
  f.open().selected = 0;
  EXPECT_TRUE(f.run(RunPaletteSelectionAlternate{}).empty());
  EXPECT_TRUE(f.app.palette);
}

// A palette holding the given rows, all shown in list order.
void show_rows(app::App& app, std::vector<palette::PaletteEntry> entries,
               std::optional<dock::PaneId> origin = {}) {
  // Puts a palette straight into the app without toggling, so a test can choose rows that the
  // stores would not produce. The selection and generation keep their defaults.
  palette::CommandPalette shown;
  shown.window = runtime::WindowId{1};
  shown.origin_pane = origin;
  // Has to come before the entries are moved away, since their count is needed here.
  for (std::size_t i = 0; i < entries.size(); ++i) shown.results.push_back(i);
  shown.entries = std::move(entries);
  app.palette = std::move(shown);
}

// Tests that use this look at the actions, so the title is the same for each row.
palette::PaletteEntry row(palette::PaletteAction action, std::optional<palette::PaletteAction> second = {}) {
  return {.title = "row", .action = std::move(action), .secondary_action = std::move(second)};
}

TEST(PaletteRun, LaunchRowsBecomeTheLauncherMessages) {
  // A remote location, to show that it reaches the launch message unchanged and does not fall back
  // to the local machine.
  const agent_state::AgentLocation ssh = projects::target::Ssh{"box", "me", 2222};
  const std::vector<std::pair<palette::PaletteAction, runtime::AppMessage>> cases{
      {act::RecentSession{"s9"}, agents::ResumeRecentLaunch{"s9"}},
      {act::ProjectLaunch{"p1", session::AgentKind::Codex},
       agents::LaunchAgentInProject{"p1", session::AgentKind::Codex}},
      {act::LocationLaunch{"/src", ssh, session::AgentKind::OpenCode},
       agents::LaunchAgentInFolder{"/src", ssh, session::AgentKind::OpenCode}},
  };
  for (const auto& [action, message] : cases) {
    PaletteFixture f;
    // The single row is also the default selection, so RunPaletteSelection runs it.
    show_rows(f.app, {row(action)});
    EXPECT_EQ(only_message(f.run(RunPaletteSelection{})), message);
    EXPECT_FALSE(f.app.palette);
  }
}

TEST(PaletteRun, SessionRowsWithoutARunningSessionOrOriginPaneSayWhy) {
  PaletteFixture f;
  // No pane runs the session "gone" and the palette has no origin pane, so there is neither a pane
  // to reveal nor one to open from.
  show_rows(f.app, {row(act::PromptText{"hello"}, act::PromptSession{"gone"})});
  EXPECT_TRUE(f.run(RunPaletteSelectionAlternate{}).empty());
  EXPECT_FALSE(f.app.palette);
  ASSERT_TRUE(f.app.status_notice);
  EXPECT_EQ(f.app.status_notice->text, "no focused session to open from");

  // Inserting a prompt needs the pane the palette was opened from: without one the palette
  // still closes.
  f.app.status_notice.reset();
  // The earlier notice was cleared first, so the last check shows that this refusal is silent,
  // unlike the one above.
  show_rows(f.app, {row(act::PromptText{"hello"})});
  EXPECT_TRUE(f.run(RunPaletteSelection{}).empty());
  EXPECT_FALSE(f.app.palette);
  EXPECT_FALSE(f.app.status_notice);
}

// A past session or a prompt's session that a pane still runs is shown in that pane: its
// background tab in another window is selected and that window comes to the front.
TEST(PaletteRun, ASessionRowRevealsThePaneRunningItsSession) {
  // The first pass runs the main action, a history session, and the second the alternate one, a
  // prompt's session; both name "s-1" and must end the same way.
  for (const bool secondary : {false, true}) {
    PaletteFixture f;
    app::handle_window_opened(
        f.app, runtime::WindowOpened{std::nullopt, runtime::WindowId{2}, runtime::WindowKind::Detached});
    // Focus goes back to window 1, so a last focused window of 2 at the end can only come from
    // running the row.
    app::handle_window_focused(f.app, runtime::WindowId{1});
    pane_table::PaneSession running{.label = "agent", .kind = pane_table::SessionKind::Codex};
    // The pane is found by this launch session id; the pane labelled "shell" has none.
    running.launch_session_id = "s-1";
    const dock::PaneId wanted = f.app.panes.insert(std::move(running));
    const dock::PaneId front = f.app.panes.insert({.label = "shell"});
    // A reference into the app's own table, so the checks after the run see the updated tabs.
    runtime::WindowState& detached = f.app.window_states.at(runtime::WindowId{2});
    const dock::NodeId group = *detached.dock.focused;
    // The wanted pane gets tab 0 and the other tab 1, so an active index of 0 later means the
    // session's tab was selected.
    detached.dock.insert_tab(group, 0, wanted);
    detached.dock.insert_tab(group, 1, front);
    show_rows(f.app, {row(act::HistorySession{"s-1", session::AgentKind::Codex}, act::PromptSession{"s-1"})});

    // One branch is wrapped as an AppMessage because the two message types have no common type of
    // their own.
    const runtime::Task task =
        f.run(secondary ? runtime::AppMessage(RunPaletteSelectionAlternate{}) : RunPaletteSelection{});
    EXPECT_FALSE(f.app.palette) << secondary;
    EXPECT_EQ(detached.dock.tabs_of(group)->active, 0u) << secondary;
    EXPECT_EQ(f.app.last_focused_window, runtime::WindowId{2}) << secondary;
    ASSERT_EQ(task.items.size(), 1u) << secondary;
    EXPECT_EQ(std::get<runtime::ActionItem>(task.items[0]).action,
              runtime::ToolkitAction(runtime::FocusWindow{runtime::WindowId{2}}))
        << secondary;
    EXPECT_FALSE(f.app.status_notice) << secondary;
  }
}

TEST(PaletteLoads, TakesOnlyListsMadeForTheOpenPalette) {
  PaletteFixture f;
  f.run(TogglePalette{});
  // Set by hand, so that a dropped list can be seen to leave it standing and an accepted one to
  // clear it.
  f.open().history_loading = true;
  const std::vector<agent_state::PromptHistoryEntry> prompts{{.text = "fix the tests", .session_id = "s1"}};
  // Each of these two lists is wrong in one field: the first has an old generation, the second
  // another window.
  f.run(PalettePromptHistoryLoaded{prompts, runtime::WindowId{1}, 0});
  f.run(PalettePromptHistoryLoaded{prompts, runtime::WindowId{2}, 1});
  EXPECT_TRUE(f.open().history_loading);
  EXPECT_EQ(f.open().entries.size(), 3u);

  // Typed before the list arrives, so the rebuild has to apply the query again rather than show
  // each row.
  f.run(PaletteQueryChanged{"fix"});
  f.run(PalettePromptHistoryLoaded{prompts, runtime::WindowId{1}, 1});
  EXPECT_FALSE(f.open().history_loading);
  ASSERT_EQ(f.open().entries.size(), 4u);
  EXPECT_EQ(f.open().entries[3].secondary_action, palette::PaletteAction(act::PromptSession{"s1"}));
  EXPECT_EQ(f.open().results, (std::vector<std::size_t>{3})) << "the rebuilt rows are filtered for the query";

  const std::vector<agent_state::AgentSession> sessions{
      {.id = "h1", .title = "Old work", .agent = session::AgentKind::Codex}};
  // Sessions go in front of the commands while the prompt loaded earlier stays: 1 + 3 + 1 rows.
  f.run(PaletteSessionsLoaded{sessions, runtime::WindowId{1}, 1});
  ASSERT_EQ(f.open().entries.size(), 5u);
  EXPECT_EQ(f.open().entries[0].action,
            palette::PaletteAction(act::HistorySession{"h1", session::AgentKind::Codex}));
  EXPECT_EQ(f.open().entries[0].subtitle, "Codex") << "no time: no age";

  // The handler uses the real clock, so the test must as well. An age of 150 seconds is cut to 2
  // minutes and leaves about 30 seconds before it would read as 3.
  const std::int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
  f.run(PaletteSessionsLoaded{
      {{.id = "h2", .title = "Recent work", .updated_at_ms = now_ms - 150'000}}, runtime::WindowId{1}, 1});
  // The later list takes over from the earlier one: its session is now in the first row.
  ASSERT_EQ(f.open().entries[0].title, "Recent work");
  EXPECT_EQ(f.open().entries[0].subtitle, "Claude Code · 2分钟前");
}

}  // namespace
TEST(PaletteLoads, RebuildsReuseTheLauncherRowsTakenAtOpeningAndLeaveTheLauncherAlone) {
  PaletteFixture f;
  stores::save_recent_locations(f.app.recent_location_store,
                                {{projects::target::Local{}, "/work/one", "codex", 1}});
  f.run(TogglePalette{});
  ASSERT_EQ(f.open().entries.size(), 4u);
  // The store changes while the palette is open: a load answering rebuilds from the rows taken
  // when the palette opened, without reading the store again.
  stores::save_recent_locations(f.app.recent_location_store,
                                {{projects::target::Local{}, "/work/two", "codex", 2},
                                 {projects::target::Local{}, "/work/one", "codex", 1}});
  // An empty list for the right window and generation still triggers a rebuild, which is what this
  // test needs.
  f.run(PalettePromptHistoryLoaded{{}, runtime::WindowId{1}, f.open().generation});
  // One location and three commands. Reading the store again would give five rows, as it now holds
  // two locations.
  ASSERT_EQ(f.open().entries.size(), 4u);
  EXPECT_EQ(f.open().entries[0].subtitle, "/work/one");
  EXPECT_FALSE(f.app.launcher.rows) << "the palette keeps its own copy";
  EXPECT_FALSE(f.app.launcher.shown());
}

}  // namespace velbrin::palette
