#include <gtest/gtest.h>

#include "app/icon_pixels.h"
#include "app/window_bookkeeping.h"
#include "workspace/window_title.h"

namespace velbrin::app {
namespace {

TEST(AppTitle, MarksStatusAndProject) {
  struct Case {
    std::optional<AgentAttention> attention;
    std::string folder;
    std::string session;
    std::string title;
  };
  const std::vector<Case> cases = {
      {AgentAttention::Running, "/home/u/shop", "s", "\u25CF Running \u2014 shop \u2014 Velbrin"},
      {std::nullopt, "/home/u/shop/", "s", "\u25CB Idle \u2014 shop \u2014 Velbrin"},
      {AgentAttention::Idle, "shop", "s", "\u25CB Idle \u2014 shop \u2014 Velbrin"},
      {AgentAttention::Waiting, "D:\\work\\shop", "s", "\u25D0 Waiting \u2014 shop \u2014 Velbrin"},
      {AgentAttention::WaitingForShell, "/p", "s", "\u25CF Waiting for Shell \u2014 p \u2014 Velbrin"},
      {AgentAttention::Completed, "/p", "s", "\u25CB Completed \u2014 p \u2014 Velbrin"},
      {AgentAttention::Error, "/p", "s", "\u25C9 Error \u2014 p \u2014 Velbrin"},
      {AgentAttention::Running, "/", "session-7", "\u25CF Running \u2014 session-7 \u2014 Velbrin"},
      {AgentAttention::Running, "", "", "\u25CF Running \u2014  \u2014 Velbrin"},
      {AgentAttention::Running, "D:\\", "", "\u25CF Running \u2014 D: \u2014 Velbrin"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_title(false, FocusedAgentPane{c.attention, c.folder, c.session}), c.title) << c.folder;
  }
  EXPECT_EQ(format_title(false, std::nullopt), "Velbrin");
  EXPECT_EQ(format_title(true, FocusedAgentPane{AgentAttention::Running, "/p", "s"}),
            "Velbrin \u2014 isolated");
  EXPECT_EQ(app_title(App{}, App{}, App{}, false), "Velbrin");
  EXPECT_EQ(app_title(App{}, App{}, App{}, true), "Velbrin \u2014 isolated");
}

TEST(AppTitle, TheFocusedAgentPanesStateAndFolder) {
  App app;
  handle_window_opened(app, WindowOpened{std::nullopt, WindowId{1}, WindowKind::Main});
  handle_window_focused(app, WindowId{1});
  const PaneId shell = app.panes.insert(pane_table::PaneSession{.label = "sh", .cwd = "/home/u/notes"});
  WindowState& window = app.window_states.at(WindowId{1});
  const NodeId group = *window.dock.focused;
  window.dock.insert_tab(group, 0, shell);
  EXPECT_EQ(app_title(app, app, app, false), "Velbrin") << "a shell";

  const PaneId agent = app.panes.insert(
      pane_table::PaneSession{.label = "codex", .agent = AgentKind::Codex, .cwd = "/home/u/shop"});
  window.dock.insert_tab(group, 1, agent);
  EXPECT_EQ(app_title(app, app, app, false), "\u25CB Idle \u2014 shop \u2014 Velbrin") << "no state yet";
  struct Case {
    std::uint16_t code;
    const char* title;
  };
  for (const Case& c : {Case{attention_code::kWorking, "\u25CF Running \u2014 shop \u2014 Velbrin"},
                        Case{attention_code::kNeedsAttention, "\u25D0 Waiting \u2014 shop \u2014 Velbrin"},
                        Case{attention_code::kReady, "\u25CB Idle \u2014 shop \u2014 Velbrin"},
                        Case{attention_code::kExitedClean, "\u25CB Completed \u2014 shop \u2014 Velbrin"},
                        Case{attention_code::kExitedWithCode, "\u25C9 Error \u2014 shop \u2014 Velbrin"}}) {
    app.attention_states[agent] = {c.code, 0, 0};
    EXPECT_EQ(app_title(app, app, app, false), c.title) << c.code;
  }
  EXPECT_EQ(app_title(app, app, app, true), "Velbrin \u2014 isolated");
}

// An agent on an SSH host is named by the folder on that host, not by the local folder its ssh
// client runs in.
TEST(AppTitle, AnAgentOnAnSshHostIsNamedByTheRemoteFolder) {
  App app;
  handle_window_opened(app, WindowOpened{std::nullopt, WindowId{1}, WindowKind::Main});
  handle_window_focused(app, WindowId{1});
  const PaneId agent = app.panes.insert(pane_table::PaneSession{
      .label = "claude",
      .agent = AgentKind::ClaudeCode,
      .cwd = "/home/u",
      .launch_target = pane_table::launch_target::Ssh{"me@build-box", "/srv/app", 2222}});
  WindowState& window = app.window_states.at(WindowId{1});
  window.dock.insert_tab(*window.dock.focused, 0, agent);
  EXPECT_EQ(app_title(app, app, app, false), "\u25CB Idle \u2014 app \u2014 Velbrin");
}

TEST(IconPixels, StraightAlpha) {
  std::vector<std::uint8_t> rgba = {64, 32, 0, 128, 10, 20, 30, 0, 1, 2, 3, 255, 200, 200, 200, 100};
  unpremultiply_rgba(rgba);
  EXPECT_EQ(rgba, (std::vector<std::uint8_t>{128, 64, 0, 128, 0, 0, 0, 0, 1, 2, 3, 255, 255, 255, 255, 100}));
}

}  // namespace
}  // namespace velbrin::app
