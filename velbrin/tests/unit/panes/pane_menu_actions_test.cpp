#include <gtest/gtest.h>

#include "../../support/recording_clipboard.h"
#include "../../support/shell_pane.h"

namespace velbrin::panes {
namespace {

using test_support::eventually;
using test_support::ShellPane;

std::optional<std::string> selection_text(const pane_table::PaneSession& session) {
  std::lock_guard lock(session.view->lock);
  return session.view->selection_text_cache;
}

TEST(PaneMenuActions, SelectAllTakesHistoryAndScreenAndInsertSelectionPastesIt) {
  ShellPane shell;
  test_support::RecordingClipboard clipboard;
  shell.context.clipboard = &clipboard;
  // Enough lines that the first ones have gone into the history; the split word keeps the echoed
  // command line from matching before the output is there.
  shell.run("i=0; while [ $i -lt 80 ]; do echo line$i; i=$((i+1)); done; echo fini''shed");
  ASSERT_TRUE(eventually([&] { return shell.find("finished").has_value(); }));
  shell.send(PaneTerminalEvent{runtime::terminal_event::SelectAll{}, shell.pane});
  const std::optional<std::string> all = selection_text(shell.session());
  ASSERT_TRUE(all.has_value());
  EXPECT_NE(all->find("line0\n"), std::string::npos) << "the history's first line";
  EXPECT_NE(all->find("line79\nfinished"), std::string::npos) << "the screen";
  EXPECT_EQ(clipboard.primary, all) << "a selection is the primary selection, however it was made";
  EXPECT_TRUE(clipboard.copied.empty()) << "only copying fills the clipboard";

  // The selected text goes back into the session as one paste (the program shows what arrives).
  shell.run("printf '\\033[?2004h'; cat -v");
  ASSERT_TRUE(eventually([&] {
    const auto& screen = shell.session().terminal->screen();
    std::lock_guard lock(screen->mutex);
    return screen->screen.bracketed_paste;
  }));
  {
    std::lock_guard lock(shell.session().view->lock);
    shell.session().view->selection_text_cache = "picked words";
  }
  shell.send(PasteSelection{shell.pane});
  shell.session().writer->write("\n");
  EXPECT_TRUE(eventually([&] { return shell.find("^[[200~picked words^[[201~").has_value(); }));
}

TEST(PaneMenuActions, SelectAllJoinsAShellsWrappedRowsAndKeepsAnAgentsApart) {
  const struct Case {
    pane_table::SessionKind kind;
    const char* copied;
  } cases[] = {{pane_table::SessionKind::Shell, "ab-wrapped-line\nend"},
               {pane_table::SessionKind::Codex, "ab\n-wrapped-line\nend"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(pane_table::session_kind_word(c.kind));
    ShellPane shell;
    shell.app.panes.find(shell.pane)->kind = c.kind;
    // "ab" ends a row and the rest of the word wraps onto the next. The output starts on a row of
    // its own, after the prompt; the split words keep the echoed command line from matching
    // before the output is there.
    shell.run("w=$(stty size | cut -d' ' -f2); printf '\\n%*sab-wrap''ped-line\\nen''d\\n' $((w - 2)) ''");
    ASSERT_TRUE(
        eventually([&] { return shell.find("-wrapped-line").has_value() && shell.find("end").has_value(); }));
    shell.send(PaneTerminalEvent{runtime::terminal_event::SelectAll{}, shell.pane});
    const std::optional<std::string> all = selection_text(shell.session());
    ASSERT_TRUE(all.has_value());
    EXPECT_NE(all->find(c.copied), std::string::npos) << *all;
  }
}

TEST(PaneMenuActions, InsertingWithoutASelectionSendsNothing) {
  ShellPane shell;
  shell.run("printf '\\033[?2004h'; cat -v");
  ASSERT_TRUE(eventually([&] {
    const auto& screen = shell.session().terminal->screen();
    std::lock_guard lock(screen->mutex);
    return screen->screen.bracketed_paste;
  }));
  shell.send(PasteSelection{shell.pane});
  shell.session().writer->write("end\n");
  ASSERT_TRUE(eventually([&] { return shell.find("end").has_value(); }));
  EXPECT_FALSE(shell.find("^[[200~").has_value());
}

TEST(PaneMenuActions, ReformatNarrowsTheTerminalByOneColumnThenRestoresIt) {
  ShellPane shell;
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  {
    const auto& screen = shell.session().terminal->screen();
    std::lock_guard lock(screen->mutex);
    columns = screen->screen.cols;
    rows = screen->screen.rows;
  }
  const auto size_line = [&](std::uint16_t width) {
    return std::to_string(rows) + " " + std::to_string(width);
  };
  runtime::Task task = app::app_update(
      shell.app, PaneTerminalEvent{runtime::terminal_event::Refresh{}, shell.pane}, shell.context);
  shell.run("stty size");
  EXPECT_TRUE(eventually([&] { return shell.find(size_line(columns - 1)).has_value(); }));

  // The task answers after its pause with the old size.
  ASSERT_EQ(task.items.size(), 1u);
  auto* job = std::get_if<runtime::BlockingJob>(&task.items.front());
  ASSERT_NE(job, nullptr);
  const auto started = std::chrono::steady_clock::now();
  runtime::AppMessage restore = job->run();
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(50));
  shell.send(std::move(restore));
  shell.run("clear; stty size");
  EXPECT_TRUE(eventually([&] { return shell.find(size_line(columns)).has_value(); }));
}

}  // namespace
}  // namespace velbrin::panes
