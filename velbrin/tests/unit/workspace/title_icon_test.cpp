/*
 * Checks the text of the window title and the conversion of icon pixels to straight alpha. The
 * title is tested at two levels: format_title gets a state, folder and session name directly,
 * while app_title has to find them in app state through the focused window, its focused group and
 * the tab in front. The app_title tests therefore open and focus a window before they dock a pane.
 */
#include <gtest/gtest.h>

#include "app/icon_pixels.h"
#include "app/window_bookkeeping.h"
#include "workspace/window_title.h"

namespace velbrin::workspace {
namespace {

TEST(AppTitle, MarksStatusAndProject) {
  struct Case {
    std::optional<agents::AgentAttention> attention;
    std::string folder;
    std::string session;
    std::string title;
  };
  // The folder shown is the last path component, with either slash as separator and a trailing one
  // ignored: "/home/u/shop/" and "D:\\work\\shop" both give shop. "/" has no component, so the
  // session name stands in; if that is empty too, the middle part stays empty between its two
  // dashes. A missing attention value reads as Idle.
  const std::vector<Case> cases = {
      {agents::AgentAttention::Running, "/home/u/shop", "s", "\u25CF Running \u2014 shop \u2014 Velbrin"},
      {std::nullopt, "/home/u/shop/", "s", "\u25CB Idle \u2014 shop \u2014 Velbrin"},
      {agents::AgentAttention::Idle, "shop", "s", "\u25CB Idle \u2014 shop \u2014 Velbrin"},
      {agents::AgentAttention::Waiting, "D:\\work\\shop", "s", "\u25D0 Waiting \u2014 shop \u2014 Velbrin"},
      {agents::AgentAttention::WaitingForShell, "/p", "s",
       "\u25CF Waiting for Shell \u2014 p \u2014 Velbrin"},
      {agents::AgentAttention::Completed, "/p", "s", "\u25CB Completed \u2014 p \u2014 Velbrin"},
      {agents::AgentAttention::Error, "/p", "s", "\u25C9 Error \u2014 p \u2014 Velbrin"},
      {agents::AgentAttention::Running, "/", "session-7", "\u25CF Running \u2014 session-7 \u2014 Velbrin"},
      {agents::AgentAttention::Running, "", "", "\u25CF Running \u2014  \u2014 Velbrin"},
      {agents::AgentAttention::Running, "D:\\", "", "\u25CF Running \u2014 D: \u2014 Velbrin"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_title(false, FocusedAgentPane{c.attention, c.folder, c.session}), c.title) << c.folder;
  }
  EXPECT_EQ(format_title(false, std::nullopt), "Velbrin");
  // The isolated flag wins over the pane: neither its state nor its folder reaches the title.
  EXPECT_EQ(format_title(true, FocusedAgentPane{agents::AgentAttention::Running, "/p", "s"}),
            "Velbrin \u2014 isolated");
  // An App without windows has nothing focused and must still give the plain title.
  EXPECT_EQ(app_title(app::App{}, app::App{}, app::App{}, false), "Velbrin");
  EXPECT_EQ(app_title(app::App{}, app::App{}, app::App{}, true), "Velbrin \u2014 isolated");
}

TEST(AppTitle, TheFocusedAgentPanesStateAndFolder) {
  app::App app;
  app::handle_window_opened(
      app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
  app::handle_window_focused(app, runtime::WindowId{1});
  const dock::PaneId shell = app.panes.insert(pane_table::PaneSession{.label = "sh", .cwd = "/home/u/notes"});
  runtime::WindowState& window = app.window_states.at(runtime::WindowId{1});
  const dock::NodeId group = *window.dock.focused;
  window.dock.insert_tab(group, 0, shell);
  EXPECT_EQ(app_title(app, app, app, false), "Velbrin") << "a shell";

  const dock::PaneId agent = app.panes.insert(
      pane_table::PaneSession{.label = "codex", .agent = session::AgentKind::Codex, .cwd = "/home/u/shop"});
  // Inserting the tab also brings it to the front: nothing else selects it before the title
  // changes from the shell's to the agent's.
  window.dock.insert_tab(group, 1, agent);
  EXPECT_EQ(app_title(app, app, app, false), "\u25CB Idle \u2014 shop \u2014 Velbrin") << "no state yet";
  struct Case {
    std::uint16_t code;
    const char* title;
  };
  for (const Case& c :
       {Case{agent_state::attention_code::kWorking, "\u25CF Running \u2014 shop \u2014 Velbrin"},
        Case{agent_state::attention_code::kNeedsAttention, "\u25D0 Waiting \u2014 shop \u2014 Velbrin"},
        Case{agent_state::attention_code::kReady, "\u25CB Idle \u2014 shop \u2014 Velbrin"},
        Case{agent_state::attention_code::kExitedClean, "\u25CB Completed \u2014 shop \u2014 Velbrin"},
        Case{agent_state::attention_code::kExitedWithCode, "\u25C9 Error \u2014 shop \u2014 Velbrin"}}) {
    // Each pass overwrites the state of the same pane, so the title has to follow the current
    // code, even from an exited state to another, and keep nothing from the pass before.
    app.attention_states[agent] = {c.code, 0, 0};
    EXPECT_EQ(app_title(app, app, app, false), c.title) << c.code;
  }
  EXPECT_EQ(app_title(app, app, app, true), "Velbrin \u2014 isolated");
}

// An agent on an SSH host is named by the folder on that host, not by the local folder its ssh
// client runs in.
TEST(AppTitle, AnAgentOnAnSshHostIsNamedByTheRemoteFolder) {
  app::App app;
  app::handle_window_opened(
      app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
  app::handle_window_focused(app, runtime::WindowId{1});
  const dock::PaneId agent = app.panes.insert(pane_table::PaneSession{
      .label = "claude",
      .agent = session::AgentKind::ClaudeCode,
      .cwd = "/home/u",
      .launch_target = pane_table::launch_target::Ssh{"me@build-box", "/srv/app", 2222}});
  runtime::WindowState& window = app.window_states.at(runtime::WindowId{1});
  window.dock.insert_tab(*window.dock.focused, 0, agent);
  // The launch target's "/srv/app" gives app; the local "/home/u" would have given u.
  EXPECT_EQ(app_title(app, app, app, false), "\u25CB Idle \u2014 app \u2014 Velbrin");
}

TEST(IconPixels, StraightAlpha) {
  std::vector<std::uint8_t> rgba = {64, 32, 0, 128, 10, 20, 30, 0, 1, 2, 3, 255, 200, 200, 200, 100};
  // Each colour becomes colour * 255 / alpha, rounded: at alpha 128, 64 gives 127.5 and so 128,
  // and 32 gives 63.75 and so 64. Alpha 0 has nothing to divide by, and its colour becomes 0.
  // Alpha 255 changes nothing. 200 at alpha 100 would be 510 and is capped at 255.
  app::unpremultiply_rgba(rgba);
  EXPECT_EQ(rgba, (std::vector<std::uint8_t>{128, 64, 0, 128, 0, 0, 0, 0, 1, 2, 3, 255, 255, 255, 255, 100}));
}

}  // namespace
}  // namespace velbrin::workspace
