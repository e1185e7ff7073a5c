// An agent session's task title from the keys, pastes and Enter written to a real session, settled
// by the status polls and shown on its Agent Dock card and in its recent launch.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <mutex>

#include "../../support/recording_programs.h"
#include "agents/dock_panel.h"
#include "agents/status/agent_status_stream.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "app_boot/boot_catalog.h"
#include "element/probe.h"
#include "stores/recent_sessions.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"
#include "vt/screen_text.h"

namespace velbrin {
namespace {

using testing_support::eventually;
using testing_support::RecordingPrograms;
using testing_support::TempFolder;

// The tests send window, key, paste and status messages through app_update and read back what they
// leave: the pane's entries in prompt_titles and typed_inputs, the text on the dock card and the
// saved recent launch. Desk opens a window, resumes one stored session and keeps its pane id,
// which the helpers use to address that session. Text is typed or pasted first, Enter turns it
// into the pending line, and the polls after that settle the shown title.
constexpr runtime::WindowId kWindow{1};
constexpr std::int64_t kSecond = 10'000'000;  // in 100 ns units

// A resumed Codex session whose stand-in turns bracketed paste on and then echoes what it reads,
// in a catalog project, with the Agent Dock shown.
struct Desk {
  RecordingPrograms programs{
      {"codex"}, "true", [](std::string_view) { return "printf '\\033[?2004hready\\n'; exec cat"; }};
  TempFolder data;
  TempFolder work;
  app::App app;
  app::UpdateContext context;
  dock::PaneId pane;
  std::deque<runtime::AppElement> views;

  // The order matters: window_states.at throws until the window has been opened, and the launch
  // must be in the store before ResumeRecentLaunch asks for s-1.
  Desk() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    app.window_states.at(kWindow).side_panel_view = runtime::SidePanelView::AgentDock;
    app.window_states.at(kWindow).side_panel_collapsed = false;
    app.recent_launch_store = data.path() / "recent_sessions.json";
    std::filesystem::create_directories(work.path() / "alpha");
    app.project_catalog.projects = {
        {projects::catalog_target::Local{}, "id-a", "Alpha", (work.path() / "alpha").string()}};
    app.project_entries = app_boot::project_entries(app.project_catalog);
    stores::add_recent_launch(app.recent_launch_store,
                              {.project_name = "Alpha", .agent = "codex", .session_id = "s-1", .ts_ms = 1});
    send(agents::ResumeRecentLaunch{"s-1"});
    const runtime::WindowState& window = app.window_states.at(kWindow);
    pane = window.dock.tabs_of(*window.dock.focused)->panes[0];
  }
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), context);
  }

  // Searches row by row, so text that wraps onto a second row is not found. The lock is held for
  // the whole scan, so the rows belong to one state of the screen.
  bool screen_shows(std::string_view text) {
    const auto& screen = app.panes.find(pane)->terminal->screen();
    std::lock_guard lock(screen->mutex);
    for (std::uint16_t row = 0; row < screen->screen.rows; ++row) {
      if (vt::screen_row_text(screen->screen, row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The paste test waits for this mode first: a line break stays in the typed line between paste
  // markers, and a terminal sends those markers when the mode is on.
  bool bracketed_paste() {
    const auto& screen = app.panes.find(pane)->terminal->screen();
    std::lock_guard lock(screen->mutex);
    return screen->screen.bracketed_paste;
  }

  void type(std::string_view text) {
    // One key press per byte, which suits ASCII text; a two-byte character would arrive as two
    // broken presses.
    for (const char c : text) {
      const std::string key(1, c);
      send(workspace::WindowEvent{runtime::KeyPressed{.key = runtime::LogicalKey(key), .text = key}});
    }
  }
  void enter() {
    send(workspace::WindowEvent{
        runtime::KeyPressed{.key = runtime::LogicalKey(runtime::NamedKey::Enter), .text = "\r"}});
  }
  void paste(std::string text) {
    send(panes::PaneTerminalEvent{runtime::terminal_event::Text{std::move(text)}, pane});
  }

  // One local status poll that found the agent's latest task, or none.
  void poll(std::optional<std::string> task) {
    agent_state::AgentLiveStatus status;
    if (task) status.activity = agent_state::SessionActivity{.task = std::move(task)};
    // Taking a new sequence number here makes two polls with the same task two separate reports.
    send(agents::LocalAgentStatusLoaded{
        {{pane.value, status}}, std::nullopt, {}, agents::next_remote_status_sequence()});
  }

  // at() throws when the pane has no title state, so once the tab is closed the test asks contains
  // instead.
  const agent_state::PromptTitleState& title() const { return app.prompt_titles.at(pane); }

  bool card_shows(const std::string& text) {
    views.push_back(agents::agent_dock_panel(app, app, app, kWindow, app.window_states.at(kWindow), 300, 0));
    return !element::Probe<runtime::AppMessage>(views.back(), {300, 900}).find_text(text).empty();
  }
};

// The agent's wording differs from the typed line in its capital and its ending, so one report is
// not enough and a second equal one settles it.
TEST(TaskTitle, ALineTypedIntoTheSessionSettlesWhenTheAgentReportsItsPromptTwice) {
  Desk desk;
  ASSERT_TRUE(eventually([&] { return desk.screen_shows("ready"); }));
  desk.type("fix the build");
  ASSERT_TRUE(eventually([&] { return desk.screen_shows("fix the build"); }))
      << "the keys reached the session";
  desk.enter();
  EXPECT_EQ(desk.title().pending, "fix the build");
  EXPECT_EQ(desk.app.typed_inputs.at(desk.pane).line, "");

  desk.poll("Fix the build, please");
  EXPECT_FALSE(desk.title().shown) << "reported once";
  desk.poll("Fix the build, please");
  EXPECT_EQ(desk.title().shown, "Fix the build, please");
  EXPECT_FALSE(desk.title().pending_set);

  // Nothing is pending by now, so a different task must leave the settled title alone.
  desk.poll("a later prompt");
  EXPECT_TRUE(desk.card_shows("Fix the build, please")) << "the card shows the title";
  EXPECT_FALSE(desk.card_shows("a later prompt")) << "not the agent's newer task";
}

// Here the report equals the pending line exactly, line break included, and one poll does what
// took two in the test before.
TEST(TaskTitle, APastedLineTheAgentReportsAsTypedSettlesAtOnce) {
  Desk desk;
  ASSERT_TRUE(eventually([&] { return desk.bracketed_paste(); }));
  desk.paste("add tests\nfor the parser");
  desk.enter();
  EXPECT_EQ(desk.title().pending, "add tests\nfor the parser") << "the paste's line break stayed in the line";
  desk.poll("add tests\nfor the parser");
  EXPECT_EQ(desk.title().shown, "add tests\nfor the parser");
}

TEST(TaskTitle, ALineTheAgentNeverReportsSettlesThirtySecondsAfterEnterAndGoesWithTheSession) {
  Desk desk;
  desk.type("fix the build");
  desk.enter();
  desk.poll("fix the build");
  ASSERT_EQ(desk.title().shown, "fix the build");

  desk.type("add tests");
  desk.enter();
  EXPECT_FALSE(desk.title().shown);
  EXPECT_EQ(desk.title().history, (std::vector<std::string>{"fix the build"}));
  // The agent has not taken the new line yet: it still names the one before, over and over.
  desk.poll("fix the build");
  // Two equal reports can settle a title, as the first test shows, so the repeat proves that a
  // replaced title is passed over.
  desk.poll("fix the build");
  EXPECT_FALSE(desk.title().shown) << "the line Enter replaced is not the title again";

  agent_state::PromptTitleState& waiting = desk.app.prompt_titles.at(desk.pane);
  // Moving the stamp back replaces a real wait. The time the test itself takes since Enter adds to
  // it, and 29 leaves about a second to spare.
  waiting.pending_stamp -= 29 * kSecond;
  desk.poll("fix the build");
  EXPECT_FALSE(desk.title().shown) << "29 seconds after Enter";
  // 29 + 2 = 31 seconds puts Enter past the limit, so the pending line itself becomes the title
  // although the poll still names the old one.
  waiting.pending_stamp -= 2 * kSecond;
  desk.poll("fix the build");
  EXPECT_EQ(desk.title().shown, "add tests");
  EXPECT_TRUE(desk.card_shows("add tests"));

  // Copied before the close, which changes the dock it is read from.
  const dock::NodeId group = *desk.app.window_states.at(kWindow).dock.focused;
  desk.send(panes::CloseTab{kWindow, group, 0});
  EXPECT_FALSE(desk.app.prompt_titles.contains(desk.pane));
  EXPECT_FALSE(desk.app.typed_inputs.contains(desk.pane));
  // Read from the file rather than from app, so the title must have been saved by the time the tab
  // is closed.
  const auto launches = stores::load_recent_launches(desk.app.recent_launch_store);
  ASSERT_FALSE(launches.empty());
  EXPECT_EQ(launches[0].session_id, "s-1");
  EXPECT_EQ(launches[0].task, "add tests") << "the closing session keeps its task title";
}

}  // namespace
}  // namespace velbrin
