// A user closes a tab while an editor runs in it: the window asks first, naming the program;
// Escape keeps the tab and its program, which still gets what the user types, and Enter closes
// it. A tab whose shell waits at its prompt closes at once, with no question.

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
  ASSERT_TRUE(eventually(question_shown, kHangDeadline)) << read_text(journey.shot("close-busy-pane"), dialog);
  journey.tap(XK_Escape);
  ASSERT_TRUE(eventually([&] { return !question_shown(); }, kHangDeadline));
  // The tab stayed, and Escape went to the question, not to the program.
  journey.type("kept\n");
  ASSERT_TRUE(eventually([&] { return file_bytes(typed) == "kept\n"; }, kHangDeadline)) << escaped(file_bytes(typed));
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

}  // namespace
