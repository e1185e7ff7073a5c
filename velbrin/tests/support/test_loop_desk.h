/*
 * Builds an app whose panes have a terminal and a writer but no process. add() gives the writer
 * and the typed map one shared buffer, so what a handler run through send() writes to a pane can
 * be read with input_of(). select() and bracketed_paste() set pane state directly, ahead of the
 * message that needs it.
 */
#pragma once

// Panes without programs whose input the test reads, and a hint store in a temporary folder: the
// test loop's handlers run against them without a display or a child process.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "app/app_update.h"
#include "session/terminal.h"
#include "testing/temp_folder.h"
#include "vt/shared_screen.h"

namespace velbrin::test_support {

struct TestLoopDesk {
  // Declared before app, so the folder outlives the app that holds a path into it.
  testing_support::TempFolder temp;
  app::App app;
  std::map<std::uint64_t, std::shared_ptr<std::string>> typed;

  TestLoopDesk() { app.testloop_hint_store = temp.path() / "testloop_hints.json"; }

  dock::PaneId add(pane_table::SessionKind kind, std::optional<std::string> cwd,
                   std::optional<pane_table::LaunchTarget> target = std::nullopt) {
    auto input = std::make_shared<std::string>();
    const dock::PaneId pane =
        app.panes.insert({.label = "pane",
                          .cwd = std::move(cwd),
                          .kind = kind,
                          .launch_target = std::move(target),
                          .terminal = session::new_terminal(vt::make_locked_screen(80, 24)),
                          .writer = std::make_shared<session::SessionWriter>(
                              [input](std::string_view bytes) { input->append(bytes); })});
    typed[pane.value] = input;
    return pane;
  }
  void select(dock::PaneId pane, std::string text) {
    pane_table::PaneSession& session = *app.panes.find(pane);
    std::lock_guard lock(session.view->lock);
    // Fills only the cached text; view->selection keeps whatever it had.
    session.view->selection_text_cache = std::move(text);
  }
  void bracketed_paste(dock::PaneId pane) {
    const auto& screen = app.panes.find(pane)->terminal->screen();
    std::lock_guard lock(screen->mutex);
    // Set by hand, as no program runs here to print the escape sequence for it.
    screen->screen.bracketed_paste = true;
  }
  runtime::Task send(runtime::AppMessage message) { return app::app_update(app, std::move(message), {}); }
  // Throws std::out_of_range for a pane that add() did not make.
  const std::string& input_of(dock::PaneId pane) { return *typed.at(pane.value); }
  std::string notice() const { return app.status_notice ? app.status_notice->text : ""; }
};

}  // namespace velbrin::test_support
