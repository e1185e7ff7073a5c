// The command palette over a window whose pane runs a real shell.

#include <gtest/gtest.h>

#include <iterator>
#include <mutex>
#include <vector>

#include "app/app_update.h"
#include "app/bound_session_panes.h"
#include "app/window_bookkeeping.h"
#include "panes/session_panes.h"
#include "session/session_spawn.h"
#include "testing/eventually.h"
#include "vt/screen_text.h"
#include "workspace/dock_actions.h"

namespace velbrin::app {
namespace {

using velbrin::testing_support::eventually;

struct ShellWindow {
  App app;
  pane_table::SessionPanes shells =
      pane_table::bound_session_panes(app, session::PtyCommand{.program = "/bin/sh"});
  UpdateContext context{.panes = &shells};
  WindowId window{1};

  ShellWindow() {
    handle_window_opened(app, WindowOpened{std::nullopt, window, WindowKind::Main});
    handle_window_focused(app, window);
  }
  // Dispatches the message and every ready message its task answers with; returns the rest.
  std::vector<TaskItem> send(AppMessage message) {
    std::vector<TaskItem> rest;
    for (TaskItem& item : app_update(app, std::move(message), context).items) {
      if (auto* ready = std::get_if<ReadyMessage>(&item)) {
        std::vector<TaskItem> more = send(std::move(ready->message));
        rest.insert(rest.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
      } else {
        rest.push_back(std::move(item));
      }
    }
    return rest;
  }
  std::vector<TaskItem> key(LogicalKey key, Modifiers modifiers = 0) {
    return send(WindowEvent{KeyPressed{.key = std::move(key), .modifiers = modifiers}});
  }
  bool shows(dock::PaneId pane, std::string_view text) {
    const pane_table::PaneSession* session = app.panes.find(pane);
    if (!session) return false;
    std::lock_guard lock(session->terminal->screen()->mutex);
    return vt::screen_contains_text(session->terminal->screen()->screen, text);
  }
};

TEST(PalettePane, ListsTheRunningShellAndSendsAChosenPromptIntoIt) {
  ShellWindow w;
  w.key(std::string("t"), kCtrl | kShift);
  const std::optional<dock::PaneId> pane = actions::focused_pane_id(w.app);
  ASSERT_TRUE(pane);

  w.key(std::string("P"), kCtrl | kShift);
  ASSERT_TRUE(w.app.palette);
  EXPECT_EQ(w.app.palette->origin_pane, pane);
  const palette::PaletteEntry& live = w.app.palette->entries.front();
  EXPECT_EQ(live.action, palette::PaletteAction(palette::action::LiveSession{pane->value}));
  EXPECT_EQ(live.subtitle, "Shell");

  w.send(PalettePromptHistoryLoaded{{{.text = "echo $((4000+2))"}}, w.window, w.app.palette->generation});
  w.send(PaletteQueryChanged{"4000+2"});
  ASSERT_EQ(w.app.palette->results.size(), 1u);
  const std::vector<TaskItem> shown = w.key(NamedKey::Enter);
  EXPECT_FALSE(w.app.palette);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(std::get<ActionItem>(shown[0]).action, ToolkitAction(FocusWindow{w.window}));
  // The prompt is typed, not run: the shell answers only after Enter.
  ASSERT_TRUE(eventually([&] { return w.shows(*pane, "echo $((4000+2))"); }));
  EXPECT_FALSE(w.shows(*pane, "4002"));
  w.key(NamedKey::Enter);
  EXPECT_TRUE(eventually([&] { return w.shows(*pane, "4002"); }));
}

}  // namespace
}  // namespace velbrin::app
