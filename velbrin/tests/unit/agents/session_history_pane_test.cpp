// The command palette and the session actions menu over a pane that runs a real shell, made to
// look like a Claude Code session of a project whose history lies in a temporary home folder.

#include <gtest/gtest.h>

#include <fstream>

#include "../../support/claude_home.h"
#include "../../support/message_printer.h"
#include "../../support/shell_pane.h"

namespace velbrin::agents {
namespace {

namespace fs = std::filesystem;

// The ClaudeHome base is built before the shell member and the constructor body, so the folders it
// names are there when the files are written. Destruction runs the other way round: the shell goes
// first, then the home.
struct ClaudeShell : test_support::ClaudeHome {
  test_support::ShellPane shell;

  ClaudeShell() : ClaudeHome("#!/bin/sh\n") {
    std::ofstream(transcripts / "past-1.jsonl")
        << R"({"type":"user","timestamp":"2025-05-01T10:00:00Z","message":{"role":"user","content":"earlier work"}})"
        << "\n";
    std::ofstream history(home / ".claude" / "history.jsonl");
    // "echo two" is written twice, which gives the menu a usage count of 2 and a ranking to show.
    for (const char* prompt : {"echo one", "echo two", "echo two"})
      history << R"({"display":")" << prompt << R"(","project":")" << work << R"(","timestamp":1})"
              << "\n";
    history.close();
    // The pane's record alone is changed to look like a local Claude Code session. The process
    // behind it is still the shell, so a pasted prompt arrives at a real command line.
    pane_table::PaneSession& session = *shell.app.panes.find(shell.pane);
    session.kind = pane_table::SessionKind::ClaudeCode;
    session.agent = session::AgentKind::ClaudeCode;
    session.launch_target = pane_table::launch_target::Local{};
    session.cwd = work;
    session.project = pane_table::PaneProject{"app", work, projects::target::Local{}};
  }
  // Dispatches the task's ready messages and runs its jobs, following what they answer.
  void follow(runtime::Task task) {
    // Works depth first: the task that answers one item is followed to its end before the next
    // item. The task is taken by value because its messages are moved out. Items of other kinds
    // are passed over.
    for (runtime::TaskItem& item : task.items) {
      if (auto* ready = std::get_if<runtime::ReadyMessage>(&item))
        follow(app::app_update(shell.app, std::move(ready->message), shell.context));
      else if (auto* job = std::get_if<runtime::BlockingJob>(&item))
        follow(app::app_update(shell.app, job->run(), shell.context));
    }
  }
};

TEST(SessionHistoryPane, ThePaletteListsTheSessionsPromptsAndItsProjectsPastSessions) {
  ClaudeShell c;
  // The task is held back at first, so that both loading flags can be seen set before the jobs run
  // and clear them.
  const runtime::Task opened = app::app_update(c.shell.app, palette::TogglePalette{}, c.shell.context);
  ASSERT_TRUE(c.shell.app.palette);
  EXPECT_TRUE(c.shell.app.palette->history_loading);
  EXPECT_TRUE(c.shell.app.palette->sessions_loading);
  c.follow(opened);
  const palette::CommandPalette& open = *c.shell.app.palette;
  EXPECT_FALSE(open.history_loading);
  EXPECT_FALSE(open.sessions_loading);
  std::vector<std::string> titles;
  for (const palette::PaletteEntry& entry : open.entries) titles.push_back(entry.title);
  EXPECT_NE(std::ranges::find(titles, "earlier work"), titles.end());
  EXPECT_NE(std::ranges::find(titles, "echo two"), titles.end());
}

TEST(SessionHistoryPane, AMenuPromptIsPastedIntoTheSession) {
  ClaudeShell c;
  c.follow(
      app::app_update(c.shell.app, OpenSessionPalette{runtime::WindowId{1}, c.shell.pane}, c.shell.context));
  ASSERT_TRUE(c.shell.app.session_palette);
  const std::vector<agent_state::CommonPrompt>& entries = c.shell.app.session_palette->entries;
  // Three history lines become two entries, with the prompt used twice ahead of the one used once.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].text, "echo two");
  EXPECT_EQ(entries[0].usage, "Used 2 times");
  c.follow(app::app_update(c.shell.app, UsePalettePrompt{0}, c.shell.context));
  c.shell.run("");
  EXPECT_TRUE(test_support::eventually([&] { return c.shell.find("two").has_value(); }));
}

}  // namespace
}  // namespace velbrin::agents
