// The "Open this file?" question holds the keyboard: what is typed while it waits never reaches
// the shell of the pane behind it, Escape cancels it, Enter opens the file and Tab moves between
// its buttons.

#include "panes/open_confirmation_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../support/message_printer.h"
#include "../../support/shell_pane.h"
#include "panes/file_open_messages.h"
#include "testing/temp_folder.h"

namespace velbrin {
namespace {

namespace fs = std::filesystem;
using runtime::KeyPressed;
using test_support::ShellPane;
using testing_support::TempFolder;

constexpr runtime::WindowId kWindow{1};  // the shell pane's window

const KeyPressed kEscape{.key = runtime::LogicalKey(runtime::NamedKey::Escape), .text = "\x1b"};
const KeyPressed kEnter{.key = runtime::LogicalKey(runtime::NamedKey::Enter), .text = "\r"};
const KeyPressed kTab{.key = runtime::LogicalKey(runtime::NamedKey::Tab), .text = "\t"};
const KeyPressed kShiftTab{.key = runtime::LogicalKey(runtime::NamedKey::Tab), .modifiers = runtime::kShift};

void type(ShellPane& shell, std::string_view text) {
  for (const char c : text) {
    const std::string key(1, c);
    shell.send(workspace::WindowEvent{KeyPressed{.key = runtime::LogicalKey(key), .text = key}});
  }
}

// A page the desktop would hand to a browser, and the question about it in the shell's window.
struct Asked {
  TempFolder folder;
  fs::path page = folder.path() / "page.html";
  fs::path typed = folder.path() / "typed";  // made by the command typed while the question waits
  fs::path later = folder.path() / "later";  // made by a command run once it is answered

  explicit Asked(ShellPane& shell) {
    std::ofstream(page) << "<p>hi</p>";
    shell.send(panes::AskOpenFile{
        {.title = "page.html", .message = "why", .path = page.string(), .window = kWindow}});
  }
  // Once the shell has run a later command, it has read everything typed before it.
  ::testing::AssertionResult shell_caught_up(ShellPane& shell) {
    shell.run("touch " + later.string());
    if (!test_support::eventually([&] { return fs::exists(later); }, std::chrono::seconds(20)))
      return ::testing::AssertionFailure() << "the shell never ran the later command";
    return ::testing::AssertionSuccess();
  }
};

TEST(OpenQuestionKeys, WhatIsTypedWhileTheQuestionWaitsNeverReachesTheShellAndEnterOpensTheFile) {
  ShellPane shell;
  Asked asked(shell);
  type(shell, "touch " + asked.typed.string());
  shell.send(workspace::WindowEvent{kTab});
  shell.send(workspace::WindowEvent{kShiftTab});
  EXPECT_TRUE(shell.app.pending_open_file) << "letters and Tab leave the question waiting";
  shell.send_and_settle(workspace::WindowEvent{kEnter});
  EXPECT_FALSE(shell.app.pending_open_file);
  EXPECT_EQ(shell.opener.opened, std::vector<std::string>{"file://" + asked.page.string()});

  ASSERT_TRUE(asked.shell_caught_up(shell));
  EXPECT_FALSE(fs::exists(asked.typed)) << "the command typed under the question ran";
}

TEST(OpenQuestionKeys, EscapeCancelsTheQuestionAndTheKeysAfterItReachTheShell) {
  ShellPane shell;
  Asked asked(shell);
  type(shell, "zq");
  shell.send_and_settle(workspace::WindowEvent{kEscape});
  EXPECT_FALSE(shell.app.pending_open_file);
  EXPECT_TRUE(shell.opener.opened.empty());

  // Nothing of the question is left at the prompt: not the letters, not an Escape that would
  // take the first letter typed next.
  type(shell, "touch " + asked.typed.string());
  shell.send(workspace::WindowEvent{kEnter});
  EXPECT_TRUE(test_support::eventually([&] { return fs::exists(asked.typed); }, std::chrono::seconds(20)))
      << "the command typed after the question did not run";
}

TEST(OpenQuestionKeys, TabMovesBetweenTheButtonsOnlyInTheQuestionsWindowAndNotWhileSessionsClose) {
  ShellPane shell;
  Asked asked(shell);
  const runtime::PickerKey tab = panes::open_question_key(shell.app, shell.app, kTab);
  EXPECT_TRUE(tab.taken);
  EXPECT_EQ(tab.tab_forward, std::optional(true));
  EXPECT_EQ(panes::open_question_key(shell.app, shell.app, kShiftTab).tab_forward, std::optional(false));
  const KeyPressed shift_enter{.key = runtime::LogicalKey(runtime::NamedKey::Enter),
                               .modifiers = runtime::kShift};
  const runtime::PickerKey held = panes::open_question_key(shell.app, shell.app, shift_enter);
  EXPECT_TRUE(held.taken);
  EXPECT_FALSE(held.message) << "only a plain Enter opens the file";

  shell.app.pending_open_file->window = runtime::WindowId{7};
  EXPECT_FALSE(panes::open_question_key(shell.app, shell.app, kEscape).taken)
      << "a question shown in another window leaves this one's keys alone";
  shell.app.pending_open_file->window = kWindow;
  shell.app.pending_shutdown = runtime::PendingShutdown{{}, runtime::ExitAfterShutdown{}};
  EXPECT_FALSE(panes::open_question_key(shell.app, shell.app, kEscape).taken)
      << "the question is not shown while sessions close";
}

}  // namespace
}  // namespace velbrin
