#pragma once

// A focused main window whose one pane runs /bin/sh on a real pseudo-terminal, driven through the
// update function, with a desktop that records what it was asked to open.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/app_update.h"
#include "app/bound_session_panes.h"
#include "app/window_bookkeeping.h"
#include "blocking_jobs.h"
#include "desktop/desktop_opener.h"
#include "panes/session_panes.h"
#include "runtime/dock_actions.h"
#include "testing/eventually.h"
#include "vt/screen_text.h"

namespace velbrin::test_support {

using velbrin::testing_support::eventually;

struct RecordingOpener : desktop::DesktopOpener {
  std::vector<std::string> opened;
  bool accept = true;
  bool open_url(const std::string& url) override {
    opened.push_back(url);
    return accept;
  }
};

struct ShellPane {
  app::App app;
  panes::SessionPanes shells = app::bound_session_panes(app, session::PtyCommand{.program = "/bin/sh"});
  RecordingOpener opener;
  app::UpdateContext context{.panes = &shells, .desktop = &opener};
  dock::PaneId pane;

  ShellPane() {
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
    app::handle_window_focused(app, runtime::WindowId{1});
    (void)app::app_update(app, workspace::OpenNewTab{}, context);
    pane = runtime::focused_pane_id(app).value();
  }
  const pane_table::PaneSession& session() { return *app.panes.find(pane); }
  void send(runtime::AppMessage message) { (void)app::app_update(app, std::move(message), context); }
  // The answer's blocking jobs run here at once.
  void send_and_settle(runtime::AppMessage message) {
    settle(app, app::app_update(app, std::move(message), context), context);
  }
  void run(const std::string& line) { session().writer->write(line + "\n"); }
  // The row and column where the text starts on a row that is not the command that printed it.
  std::optional<std::pair<std::uint16_t, std::uint16_t>> find(std::string_view text) {
    auto screen = session().terminal->screen();
    std::lock_guard lock(screen->mutex);
    for (std::uint16_t row = 0; row < screen->screen.rows; ++row) {
      const std::string line = vt::screen_row_text(screen->screen, row);
      if (const auto at = line.find(text);
          at != std::string::npos && line.find("printf") == std::string::npos)
        return std::pair{row, static_cast<std::uint16_t>(at)};
    }
    return std::nullopt;
  }
};

}  // namespace velbrin::test_support
