#pragma once

// A window with real agent panes (a shell standing in for the agent) and a scheduled-input store
// in a temporary folder, for the scheduled-input tests.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "app/app_update.h"
#include "app/bound_session_panes.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "pane_table/session_token.h"
#include "panes/session_panes.h"
#include "runtime/dock_actions.h"
#include "scheduled_input/local_time.h"
#include "scheduled_input/scheduled_binding.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"
#include "vt/screen_text.h"

namespace velbrin::scheduled_input::testing {

struct AgentWindow {
  app::App app;
  testing_support::TempFolder folder;
  runtime::WindowId window{1};
  panes::SessionPanes shells = app::bound_session_panes(app, session::PtyCommand{.program = "/bin/sh"});
  app::UpdateContext context{.panes = &shells};

  AgentWindow() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, window, runtime::WindowKind::Main});
    app::handle_window_focused(app, window);
    app.scheduled_input_store = folder.path() / "scheduled_inputs.json";
  }

  // A docked agent pane whose child prints "ready" once its input is raw, then copies every byte
  // it receives into `name` in the temporary folder.
  dock::PaneId start_recorder(const std::string& name,
                              session::AgentKind agent = session::AgentKind::ClaudeCode,
                              const std::string& before = "") {
    const std::string script =
        "stty raw -echo; " + before + "echo ready; exec cat > '" + (folder.path() / name).string() + "'";
    auto pane = panes::start_pane_session(app, app, app, app, app::window_content(app),
                                          session::PtyCommand{.program = "/bin/sh", .args = {"-c", script}},
                                          "agent", {}, agent);
    EXPECT_TRUE(pane.has_value());
    app.panes.find(*pane)->cwd = folder.path().string();
    EXPECT_TRUE(runtime::dock_as_new_tab(app, *pane));
    EXPECT_TRUE(testing_support::eventually([&] { return shows(*pane, "ready"); }));
    return *pane;
  }

  bool shows(dock::PaneId pane, std::string_view text) {
    const pane_table::PaneSession* session = app.panes.find(pane);
    if (!session) return false;
    std::lock_guard lock(session->terminal->screen()->mutex);
    return vt::screen_contains_text(session->terminal->screen()->screen, text);
  }

  std::string received(const std::string& name) const {
    std::ifstream in(folder.path() / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // A one-off bound to the pane's current session, due at `due`.
  stores::ScheduledInput bound(dock::PaneId pane, std::string id, std::string text, std::int64_t due) {
    const pane_table::PaneSession& session = *app.panes.find(pane);
    stores::ScheduledInput record;
    record.id = std::move(id);
    record.session_idx = pane.value;
    record.session_token = pane_table::session_token(session);
    record.tool = std::string(pane_table::session_kind_word(session.kind));
    record.target_label = session_project_label(session);
    record.text = std::move(text);
    record.submit = true;
    record.due_at_ms = due;
    record.created_at_ms = unix_now_ms();
    return record;
  }

  // The same as a plan of `interval_ms`, bound now.
  stores::ScheduledInput bound_plan(dock::PaneId pane, std::string id, std::string text, std::int64_t due,
                                    std::int64_t interval_ms) {
    stores::ScheduledInput record = bound(pane, std::move(id), std::move(text), due);
    record.repeat = stores::RepeatSchedule{interval_ms, due, record.created_at_ms, 0, 0};
    return record;
  }

  // Dispatches the message and every ready message its task answers with; returns the rest.
  std::vector<runtime::TaskItem> send(runtime::AppMessage message) {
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
};

}  // namespace velbrin::scheduled_input::testing
