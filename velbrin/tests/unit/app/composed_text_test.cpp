// Text an input method composes (a dead key's letter, a word chosen from its list) goes where a
// letter typed on a key of its own goes: to the dialog, card or menu holding the keys, or else to
// the shell of the pane with the keyboard, whichever surface composed it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "../../support/message_printer.h"
#include "../../support/shell_pane.h"
#include "panes/file_open_messages.h"
#include "testing/temp_folder.h"

namespace velbrin {
namespace {

namespace fs = std::filesystem;
using test_support::ShellPane;
using testing_support::TempFolder;

constexpr runtime::WindowId kWindow{1};  // the shell pane's window

struct Case {
  const char* holder;
  std::function<void(ShellPane&)> open;
  bool reaches_shell;
};

TEST(ComposedText, GoesToWhatHoldsTheKeysElseToTheShellWithTheKeyboard) {
  const Case cases[] = {
      {"nothing", [](ShellPane&) {}, true},
      {"the open question",
       [](ShellPane& shell) {
         shell.send(panes::AskOpenFile{
             {.title = "page.html", .message = "why", .path = "/tmp/page.html", .window = kWindow}});
       },
       false},
      {"the shortcuts card", [](ShellPane& shell) { shell.app.shortcut_help_visible = true; }, false},
      {"the launcher menu",
       [](ShellPane& shell) { shell.app.launcher.visible = agent_state::LauncherKind::New; }, false},
      {"the pane's menu",
       [](ShellPane& shell) {
         shell.send(panes::PaneTerminalEvent{runtime::terminal_event::ContextMenu{10, 10}, shell.pane});
         ASSERT_TRUE(shell.app.window_states.at(kWindow).context_menu);
       },
       false},
      // A pop-up, not a dialog: keys go on past it.
      {"the session actions menu",
       [](ShellPane& shell) { shell.app.session_palette.emplace().window = kWindow; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holder);
    ShellPane shell;
    TempFolder folder;
    const fs::path composed = folder.path() / "composed-é";
    const fs::path later = folder.path() / "later";
    c.open(shell);
    shell.send(workspace::WindowEvent{runtime::ImeCommit{"touch '" + composed.string() + "'"}});
    // Ends the line the commit typed; the shell has read it once it runs the next one.
    shell.run("");
    shell.run("touch " + later.string());
    ASSERT_TRUE(test_support::eventually([&] { return fs::exists(later); }, std::chrono::seconds(20)));
    EXPECT_EQ(fs::exists(composed), c.reaches_shell);
  }
}

}  // namespace
}  // namespace velbrin
