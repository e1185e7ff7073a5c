// The command palette over a window whose pane runs a real shell.

#include <gtest/gtest.h>

#include <iterator>
#include <mutex>
#include <vector>

#include "app/app_update.h"
#include "app/bound_session_panes.h"
#include "app/window_bookkeeping.h"
#include "panes/session_panes.h"
#include "runtime/dock_actions.h"
#include "session/session_spawn.h"
#include "testing/eventually.h"
#include "vt/screen_text.h"

namespace velbrin::palette {
namespace {

using velbrin::testing_support::eventually;

// Members are initialised in declaration order, and the wiring depends on it: shells is built from
// app, and context then holds the address of shells. Moving app or shells further down would hand
// out objects that are not constructed yet.
struct ShellWindow {
  app::App app;
  panes::SessionPanes shells = app::bound_session_panes(app, session::PtyCommand{.program = "/bin/sh"});
  app::UpdateContext context{.panes = &shells};
  runtime::WindowId window{1};

  ShellWindow() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, window, runtime::WindowKind::Main});
    app::handle_window_focused(app, window);
  }
  // Dispatches the message and every ready message its task answers with; returns the rest.
  std::vector<runtime::TaskItem> send(runtime::AppMessage message) {
    // Works depth first: the ready messages an answer brings are dispatched before the next item
    // of the same task. Items of other kinds, such as toolkit actions, are not run; they come back
    // in the order they were met.
    std::vector<runtime::TaskItem> rest;
    for (runtime::TaskItem& item : app::app_update(app, std::move(message), context).items) {
      if (auto* ready = std::get_if<runtime::ReadyMessage>(&item)) {
        std::vector<runtime::TaskItem> more = send(std::move(ready->message));
        rest.insert(rest.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
      } else {
        rest.push_back(std::move(item));
      }
    }
    return rest;
  }
  std::vector<runtime::TaskItem> key(runtime::LogicalKey key, runtime::Modifiers modifiers = 0) {
    return send(workspace::WindowEvent{runtime::KeyPressed{.key = std::move(key), .modifiers = modifiers}});
  }
  bool shows(dock::PaneId pane, std::string_view text) {
    // A pane that is gone shows nothing, so a caller that polls gets false, not a null
    // dereference.
    const pane_table::PaneSession* session = app.panes.find(pane);
    if (!session) return false;
    // The shell's output can change the screen while the test reads it, so the mutex is held for
    // the whole search.
    std::lock_guard lock(session->terminal->screen()->mutex);
    return vt::screen_contains_text(session->terminal->screen()->screen, text);
  }
};

TEST(PalettePane, ListsTheRunningShellAndSendsAChosenPromptIntoIt) {
  ShellWindow w;
  w.key(std::string("t"), runtime::kCtrl | runtime::kShift);
  const std::optional<dock::PaneId> pane = runtime::focused_pane_id(w.app);
  ASSERT_TRUE(pane);

  w.key(std::string("P"), runtime::kCtrl | runtime::kShift);
  ASSERT_TRUE(w.app.palette);
  EXPECT_EQ(w.app.palette->origin_pane, pane);
  const palette::PaletteEntry& live = w.app.palette->entries.front();
  EXPECT_EQ(live.action, palette::PaletteAction(palette::action::LiveSession{pane->value}));
  EXPECT_EQ(live.subtitle, "Shell");

  // send runs no jobs, so the history is supplied by hand, stamped with the window and the
  // generation of the palette now open.
  w.send(PalettePromptHistoryLoaded{{{.text = "echo $((4000+2))"}}, w.window, w.app.palette->generation});
  w.send(PaletteQueryChanged{"4000+2"});
  // Must be the only result: Enter runs the highlighted row, and the live session row would not
  // type anything.
  ASSERT_EQ(w.app.palette->results.size(), 1u);
  const std::vector<runtime::TaskItem> shown = w.key(runtime::NamedKey::Enter);
  EXPECT_FALSE(w.app.palette);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(std::get<runtime::ActionItem>(shown[0]).action,
            runtime::ToolkitAction(runtime::FocusWindow{w.window}));
  // The prompt is typed, not run: the shell answers only after Enter.
  ASSERT_TRUE(eventually([&] { return w.shows(*pane, "echo $((4000+2))"); }));
  // The typed line holds 4000+2 but nowhere 4002, so that number on the screen can only be the
  // shell's own answer.
  EXPECT_FALSE(w.shows(*pane, "4002"));
  w.key(runtime::NamedKey::Enter);
  EXPECT_TRUE(eventually([&] { return w.shows(*pane, "4002"); }));
}

}  // namespace
}  // namespace velbrin::palette
