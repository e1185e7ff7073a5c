// The project session history dialog driven through the update function: listing a catalog
// project's past sessions from real transcripts, and resuming or revealing one.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../../support/blocking_jobs.h"
#include "../../support/claude_home.h"
#include "../../support/message_printer.h"
#include "agents/session_history_update.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "app_boot/boot_catalog.h"
#include "testing/eventually.h"
#include "testing/scoped_variable.h"

namespace velbrin::agents {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedVariable;

constexpr std::string_view kRecordingClaude =
    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\"\nmv \"$0.tmp\" \"$0.args\"\nexec cat\n";

// A focused main window, a catalog project "app" in a temporary folder whose Claude Code
// transcripts lie in a temporary home, and a claude stand-in first on PATH that records its
// arguments and then waits on its input.
struct HistoryDesk : test_support::ClaudeHome {
  ScopedVariable codex_home{"CODEX_HOME", std::nullopt};
  app::App app;

  HistoryDesk() : ClaudeHome(kRecordingClaude) {
    fs::create_directories(work);
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
    app::handle_window_focused(app, runtime::WindowId{1});
    app.project_catalog.projects = {{projects::catalog_target::Local{}, "p1", "app", work}};
    app.project_entries = app_boot::project_entries(app.project_catalog);
    for (int i = 0; i < 12; ++i) {
      const fs::path file = transcripts / ("s-" + std::to_string(i) + ".jsonl");
      std::ofstream(file)
          << R"({"type":"user","timestamp":"2025-05-01T10:00:00Z","message":{"role":"user","content":"task )"
          << i << "\"}}\n";
      fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(i));
    }
  }
  runtime::Task send(runtime::AppMessage message) { return app::app_update(app, std::move(message), {}); }
  agent_state::SessionHistoryPalette& dialog() { return *app.session_history_palette; }
  // Opens the dialog and runs its listing.
  void open_listed() { test_support::settle(app, send(OpenProjectSessions{"p1"}), {}); }
};

TEST(ProjectSessionsDialog, ListsTheProjectsTranscriptsAndDropsStaleListings) {
  HistoryDesk d;
  const runtime::Task listing = d.send(OpenProjectSessions{"p1"});
  ASSERT_TRUE(d.app.session_history_palette);
  EXPECT_TRUE(d.dialog().loading);
  EXPECT_EQ(d.dialog().project.path, d.work);
  const std::uint64_t first = d.dialog().request_id;

  d.send(ProjectSessionsLoaded{"p1", {agent_state::SessionGroup{}}, first + 7});
  d.send(ProjectSessionsLoaded{"p2", {agent_state::SessionGroup{}}, first});
  EXPECT_TRUE(d.dialog().loading) << "another request or project leaves it loading";

  test_support::settle(d.app, listing, {});
  EXPECT_FALSE(d.dialog().loading);
  ASSERT_EQ(d.dialog().groups.size(), 1u);
  const agent_state::SessionGroup& group = d.dialog().groups[0];
  EXPECT_EQ(group.agent, session::AgentKind::ClaudeCode);
  ASSERT_EQ(group.sessions.size(), 12u);
  EXPECT_EQ(group.sessions[0].id, "s-0") << "newest first";
  EXPECT_EQ(group.sessions[0].title, "task 0");
  EXPECT_TRUE(group.expanded);

  // Reopening takes a new request: the first listing, arriving late, is dropped.
  d.send(OpenProjectSessions{"p1"});
  EXPECT_GT(d.dialog().request_id, first);
  test_support::settle(d.app, listing, {});
  EXPECT_TRUE(d.dialog().loading);
  EXPECT_TRUE(d.dialog().groups.empty());
}

TEST(ProjectSessionsDialog, UnknownProjectsAndTheIsolatedGuiOpenNothing) {
  HistoryDesk d;
  d.open_listed();
  const agent_state::SessionHistoryPalette before = d.dialog();
  EXPECT_TRUE(d.send(OpenProjectSessions{"gone"}).empty());
  ASSERT_TRUE(d.app.status_notice);
  EXPECT_EQ(d.app.status_notice->text, "Project no longer exists");
  EXPECT_EQ(d.dialog().request_id, before.request_id) << "the open dialog stays as it was";

  d.send(CloseProjectSessions{});
  EXPECT_FALSE(d.app.session_history_palette);
  app::UpdateContext isolated;
  isolated.isolated = true;
  EXPECT_TRUE(app::app_update(d.app, OpenProjectSessions{"p1"}, isolated).empty());
  EXPECT_FALSE(d.app.session_history_palette);
}

TEST(ProjectSessionsDialog, GroupsToggleAndSearchClearsWhenHidden) {
  HistoryDesk d;
  d.open_listed();
  d.send(ToggleSessionGroup{1});
  EXPECT_TRUE(d.dialog().groups[0].expanded) << "no Codex group to toggle";
  d.send(ToggleSessionGroup{0});
  EXPECT_FALSE(d.dialog().groups[0].expanded);
  d.send(ToggleSessionGroupShowAll{0});
  EXPECT_TRUE(d.dialog().groups[0].show_all);

  d.send(ProjectSessionSearchChanged{"typed while hidden"});
  d.send(ToggleProjectSessionSearch{});
  EXPECT_TRUE(d.dialog().search_visible);
  EXPECT_EQ(d.dialog().search_text, "typed while hidden");
  d.send(ToggleProjectSessionSearch{});
  EXPECT_FALSE(d.dialog().search_visible);
  EXPECT_EQ(d.dialog().search_text, "");
}

TEST(ProjectSessionsDialog, OpeningResumesInTheProjectOnceThenRevealsThatPane) {
  HistoryDesk d;
  d.open_listed();
  const agent_state::AgentSession chosen = d.dialog().groups[0].sessions[3];
  d.send(OpenProjectSession{chosen});
  EXPECT_FALSE(d.app.session_history_palette) << "opening a session closes the dialog";
  ASSERT_EQ(d.app.panes.live_count(), 1u);
  const dock::PaneId pane = d.app.panes.live_panes()[0];
  EXPECT_EQ(d.app.panes.find(pane)->launch_session_id, "s-3");
  EXPECT_EQ(d.app.panes.find(pane)->cwd, d.work);
  ASSERT_TRUE(testing_support::eventually([&] { return fs::exists(d.bin / "claude.args"); }));
  std::stringstream args;
  args << std::ifstream(d.bin / "claude.args").rdbuf();
  EXPECT_EQ(args.str(), "--resume\ns-3\n");

  d.open_listed();
  d.send(OpenProjectSession{chosen});
  EXPECT_FALSE(d.app.session_history_palette);
  EXPECT_EQ(d.app.panes.live_count(), 1u) << "the running session is brought forward, never started twice";
}

// Claude Code's folder comes from the environment and maybe the password database, so only
// opening a session, which asks whether a pane already runs it, looks it up.
TEST(ProjectSessionsDialog, OnlyOpeningASessionLooksUpClaudeCodesFolder) {
  HistoryDesk d;
  d.open_listed();
  const agent_state::AgentSession chosen = d.dialog().groups[0].sessions[0];
  const std::vector<agent_state::SessionGroup> groups = d.dialog().groups;
  int lookups = 0;
  const SessionHistoryContext context{false,
                                      [&] {
                                        ++lookups;
                                        return std::optional(d.home / ".claude");
                                      },
                                      app::window_content(d.app)};
  const auto update = [&](runtime::AppMessage message) {
    runtime::FamilyMessage<SessionHistoryMessages> family(message);
    return update_session_history(d.app, d.app, d.app, d.app, d.app, d.app, family, context);
  };
  update(OpenProjectSessions{"p1"});
  update(ProjectSessionsLoaded{"p1", groups, d.dialog().request_id});
  update(ToggleSessionGroup{0});
  update(ToggleSessionGroupShowAll{0});
  update(ToggleProjectSessionSearch{});
  update(ProjectSessionSearchChanged{"task"});
  EXPECT_EQ(lookups, 0);
  EXPECT_EQ(d.dialog().search_text, "task") << "the messages reached the dialog";
  update(OpenProjectSession{chosen});
  EXPECT_EQ(lookups, 1);
  EXPECT_EQ(d.app.panes.live_count(), 1u);
  update(CloseProjectSessions{});
  EXPECT_EQ(lookups, 1);
}

}  // namespace
}  // namespace velbrin::agents
