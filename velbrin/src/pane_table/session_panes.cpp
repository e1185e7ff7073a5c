/*
 * Starts a plain shell as a new pane and drops a pane's session again. A start runs in a fixed
 * order: spawn the shell, set up its screen, start the reader, arm the exit watch, insert the pane
 * into the table. A failed spawn or reader ends the start with a log line and a status notice, and
 * the pane never reaches the table.
 */
#include "pane_table/session_panes.h"

#include <chrono>
#include <mutex>

#include "base/log.h"
#include "pane_table/initial_size.h"
#include "pane_table/terminal_settings.h"
#include "session/session_reader.h"
#include "session/session_spawn.h"

namespace velbrin::pane_table {

std::optional<dock::PaneId> SessionPanes::start_default_shell(app::App& app) {
  const pane_state::GridSize grid = initial_terminal_size(app);
  auto spawn = session::spawn_terminal_session(shell_, "shell", grid.columns, grid.rows);
  if (!spawn) {
    log::write_line(log::kApp, "terminal start failed: " + spawn.error());
    app.status_notice = app::StatusNotice{spawn.error(), std::chrono::steady_clock::now()};
    return std::nullopt;
  }
  {
    // The screen is set up before the reader below starts, so the shell's first output is not read
    // into a screen that still lacks its limit and colours.
    std::lock_guard lock(spawn->screen->mutex);
    apply_terminal_settings(spawn->screen->screen, app.scrollback_rows, app.theme);
  }
  PaneSession pane{.label = spawn->label,
                   .cwd = spawn->cwd,
                   .terminal = session::new_terminal(spawn->screen),
                   .writer = spawn->writer,
                   .child = std::make_shared<os::ChildProcessHandle>(std::move(spawn->handle))};
  auto reading = session::start_session_reader(*pane.child, {.terminal = pane.terminal,
                                                             .scanner = nullptr,
                                                             .writer = pane.writer,
                                                             .exited = pane.exited,
                                                             .bell = pane.bell,
                                                             .exit_notice = std::nullopt});
  if (!reading) {
    // The handle ends the child as it goes.
    log::write_line(log::kApp, "terminal start failed: " + reading.error());
    app.status_notice = app::StatusNotice{reading.error(), std::chrono::steady_clock::now()};
    return std::nullopt;
  }
  // A missing exit watch does not fail the start: it is logged, exit_watch_armed is left as it was
  // and the pane is still inserted.
  if (auto watching = session::watch_session_exit(*pane.child, pane.exited)) {
    pane.exit_watch_armed = true;
  } else {
    log::write_line(log::kApp, "native child exit watcher unavailable: " + watching.error());
  }
  return app.panes.insert(std::move(pane));
}

void SessionPanes::close_session_of_pane(app::App& app, dock::PaneId pane) {
  // Dropping the last handle hangs the child up (and kills it after the grace period).
  app.panes.remove(pane);
}

// The shell command is chosen from the theme's appearance at the time of this call.
SessionPanes default_session_panes(const app::App& app) {
  return SessionPanes(session::default_shell_command(app.theme.appearance));
}

}  // namespace velbrin::pane_table
