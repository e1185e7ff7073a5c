// A user closes a tab while an editor runs in it: the window asks first, naming the program;
// Escape keeps the tab and its program, which still gets what the user types, and Enter closes
// it. A tab whose shell waits at its prompt closes at once, with no question. An agent's tab asks
// the same while the agent works, and closes at once once it waits for its user.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/journey_names.h"

namespace {

bool alive(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }

TEST(CloseBusyPaneJourney, ClosingATabAsksWhileAProgramRunsInItAndNotAtThePrompt) {
  TempFolder scratch;
  const std::filesystem::path started = scratch.path() / "started";
  const std::filesystem::path typed = scratch.path() / "typed";
  // Notes its process id, then reads two lines as an editor waits for its user.
  const std::filesystem::path editor =
      write_program(scratch.path() / "busy-editor", "#!/bin/sh\necho $$ > '" + started.string() +
                                                        "'\nread line\necho \"$line\" > '" + typed.string() +
                                                        "'\nread line\n");
  Journey journey;
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") > 0; })) << journey.log();
  journey.settled_shot();
  journey.type(editor.string() + "\n");
  ASSERT_TRUE(eventually([&] { return !file_bytes(started).empty(); }, kHangDeadline)) << journey.log();
  const pid_t program = std::stoi(file_bytes(started));

  const std::optional<Rect> window = journey.geometry();
  ASSERT_TRUE(window);
  const Rect dialog{window->width / 2 - 320, window->height / 2 - 100, 640, 200};
  const auto question_shown = [&] {
    return says(read_text(journey.shot(), dialog), "busy-editor is still running");
  };

  journey.chord({XK_Control_L, XK_Shift_L, XK_w});
  ASSERT_TRUE(eventually(question_shown, kHangDeadline))
      << read_text(journey.shot("close-busy-pane"), dialog);
  journey.tap(XK_Escape);
  ASSERT_TRUE(eventually([&] { return !question_shown(); }, kHangDeadline));
  // The tab stayed, and Escape went to the question, not to the program.
  journey.type("kept\n");
  ASSERT_TRUE(eventually([&] { return file_bytes(typed) == "kept\n"; }, kHangDeadline))
      << escaped(file_bytes(typed));
  EXPECT_TRUE(alive(program));

  journey.chord({XK_Control_L, XK_Shift_L, XK_w});
  ASSERT_TRUE(eventually(question_shown, kHangDeadline));
  journey.tap(XK_Return);
  EXPECT_TRUE(eventually([&] { return !alive(program); }, kHangDeadline));
  EXPECT_TRUE(eventually([&] { return journey.children_named("sh") == 0; }, kHangDeadline));

  // At its prompt the shell is closed without a word.
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") > 0; })) << journey.log();
  journey.settled_shot();
  journey.chord({XK_Control_L, XK_Shift_L, XK_w});
  EXPECT_TRUE(eventually([&] { return journey.children_named("sh") == 0; }, kHangDeadline)) << journey.log();
}

// A stand-in for Codex that notes its process id, works (a spinner in its title, as Codex shows)
// until it reads a line, then waits for its user with a plain title.
std::string working_codex(const std::filesystem::path& started) {
  return "#!/bin/sh\necho $$ > '" + started.string() +
         "'\nprintf '\\033]0;\342\240\213 Working\\007'\nread line\n"
         "printf '\\033]0;codex\\007\\342\\200\\272 '\nwhile read line; do :; done\n";
}

// The main window's title as the window system has it: it begins with the focused agent's state.
std::string window_title(Journey& journey) {
  const std::optional<Window> window = journey.window();
  if (!window) return {};
  return velbrin::test_support::utf8_property(journey.display(), *window, "_NET_WM_NAME").value_or("");
}

TEST(CloseBusyPaneJourney, ClosingAnAgentsTabAsksWhileTheAgentWorksAndNotOnceItWaits) {
  TempFolder scratch;
  const auto bin = scratch.path() / "bin";
  std::filesystem::create_directories(bin);
  const std::filesystem::path started = scratch.path() / "started";
  write_program(bin / "codex", working_codex(started));
  Journey journey(JourneyOptions{.config_files = notes_last_started_with("codex"),
                                 .environment = {{"PATH", search_path_with(bin)}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") == 1; })) << journey.log();
  journey.click(velbrin::journeys::kViewStripWidth + 90, 196);  // the project's row in the Projects view
  ASSERT_TRUE(eventually([&] { return file_bytes(started).ends_with("\n"); }, kHangDeadline))
      << journey.log();
  const pid_t agent = std::stoi(file_bytes(started));
  journey.click(700, 400);  // keys go to the agent's pane
  std::string title;
  ASSERT_TRUE(eventually([&] { return (title = window_title(journey)).starts_with("\u25CF Running"); },
                         kHangDeadline))
      << "the window is titled \"" << title << "\"";

  const std::optional<Rect> window = journey.geometry();
  ASSERT_TRUE(window);
  const Rect dialog{window->width / 2 - 320, window->height / 2 - 100, 640, 200};
  const auto question_shown = [&] {
    return says(read_text(journey.shot(), dialog), "Codex is still running");
  };
  journey.chord({XK_Control_L, XK_Shift_L, XK_w});
  ASSERT_TRUE(eventually(question_shown, kHangDeadline))
      << read_text(journey.shot(), dialog) << journey.log();
  journey.shot("close-busy-agent");
  journey.tap(XK_Escape);
  ASSERT_TRUE(eventually([&] { return !question_shown(); }, kHangDeadline));
  EXPECT_TRUE(alive(agent));

  // The agent finishes and waits for its user: Ctrl+Shift+W ends it without a question.
  journey.type("done\n");
  ASSERT_TRUE(
      eventually([&] { return (title = window_title(journey)).starts_with("\u25CB Idle"); }, kHangDeadline))
      << "the window is titled \"" << title << "\"";
  journey.chord({XK_Control_L, XK_Shift_L, XK_w});
  EXPECT_TRUE(eventually([&] { return !alive(agent); }, kHangDeadline)) << journey.log();
  EXPECT_FALSE(question_shown());
}

}  // namespace
