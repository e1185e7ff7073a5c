// Ctrl+Shift+click shares a clicked file through the share sheet over the window that shows the
// pane; what cannot be shared says why.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../support/message_printer.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "session/terminal.h"
#include "share_engine/joined_share.h"
#include "testing/temp_folder.h"
#include "vt/shared_screen.h"

namespace velbrin::panes {
namespace {

namespace fs = std::filesystem;
namespace te = runtime::terminal_event;
using testing_support::TempFolder;

// The fixture opens only this window, and the expected actions carry its id, so a share sheet sent
// to another window fails the comparison.
constexpr runtime::WindowId kWindow{3};

// An app with one open, focused main window and no event loop: each test passes messages to
// `app_update` itself and reads the returned task and the notice. State carries over between calls
// on one fixture.
struct Fixture {
  app::App app;
  Fixture() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
  }
  // Stores the session under a new pane id, then docks that id in the window's focused group. Both
  // steps matter: a pane that is only in the table has no window to share over.
  dock::PaneId open_tab(pane_table::PaneSession session) {
    session.terminal = session::new_terminal(vt::make_locked_screen(80, 24));
    const dock::PaneId pane = app.panes.insert(std::move(session));
    auto& dock = app.window_states.at(kWindow).dock;
    dock.insert_tab(*dock.focused, 99, pane);
    return pane;
  }
  // Without `search`, a missing file is reported as not found at once; with it, a search job is
  // returned instead.
  runtime::Task share(dock::PaneId pane, pathlink::LinkTarget link,
                      std::optional<std::pair<std::string, std::string>> search = std::nullopt) {
    return app::app_update(
        app, PaneTerminalEvent{te::ShareFiles{std::move(link), std::move(search), 7, 9}, pane}, {});
  }
  // An absent notice reads as empty text, so a comparison fails cleanly instead of reading an
  // empty optional.
  std::string notice() const { return app.status_notice ? app.status_notice->text : ""; }
};

TEST(FileShare, AnExistingFileGoesToTheShareSheetOfItsWindowWhichAnswers) {
  TempFolder folder;
  const fs::path notes = folder.path() / "notes.txt";
  std::ofstream(notes) << "notes";
  Fixture f;
  const dock::PaneId pane = f.open_tab({.label = "shell"});
  runtime::Task task = f.share(pane, pathlink::LocalPath{notes, true});
  // This has to be an assertion that stops the test, since `front()` on an empty list is
  // undefined.
  ASSERT_EQ(task.items.size(), 1u);
  auto& item = std::get<runtime::WindowActionItem>(task.items.front());
  EXPECT_EQ(item.action, (runtime::WindowAction{kWindow, runtime::ShowShareSheet{notes}}));

  // This desktop has no share sheet: the window answers with its error, shown as the notice.
  const struct {
    runtime::WindowReply reply;
    std::string notice;
  } answers[] = {
      {runtime::Outcome<void>(fail(std::string("share: this system has no share sheet"))),
       "share failed: share: this system has no share sheet"},
      {runtime::Outcome<void>(), "shared notes.txt"},
  };
  for (const auto& answer : answers) {
    // The test plays the window's part: `reply` turns its answer into a message, and handling that
    // message sets the notice. Success names just the file, not its path.
    const runtime::AppMessage result = item.reply(answer.reply);
    EXPECT_TRUE(app::app_update(f.app, result, {}).empty());
    EXPECT_EQ(f.notice(), answer.notice);
  }
}

TEST(FileShare, WhatCannotBeSharedSaysWhy) {
  TempFolder folder;
  const fs::path missing = folder.path() / "gone.txt";
  Fixture f;
  const dock::PaneId shown = f.open_tab({.label = "shell"});
  // Never docked, so no window shows it. Its case links a folder, yet expects the window notice:
  // that check wins over the file check.
  const dock::PaneId hidden = f.app.panes.insert({.label = "hidden"});
  const struct {
    const char* name;
    dock::PaneId pane;
    pathlink::LinkTarget link;
    std::string notice;
  } cases[] = {
      {"no window", hidden, pathlink::LocalPath{folder.path(), true}, "can't share: no window for session"},
      {"web address", shown, pathlink::Url{"https://example.com/"}, "can only share files"},
      {"host's file", shown, pathlink::Unresolved{{"notes.txt", std::nullopt, pathlink::LinkKind::FileName}},
       "can't share files from a relayed session"},
      {"missing", shown, pathlink::LocalPath{missing, true}, "not found: " + missing.string()},
      {"folder", shown, pathlink::LocalPath{folder.path(), true}, "not found: " + folder.path().string()},
  };
  for (const auto& c : cases) {
    // An empty task means that neither a share sheet nor a search was started. The notice is
    // replaced by each case in turn.
    EXPECT_TRUE(f.share(c.pane, c.link).empty()) << c.name;
    EXPECT_EQ(f.notice(), c.notice) << c.name;
  }
}

// A name the terminal printed that is not there is looked for below the pane's folder, and a
// single match is shared rather than opened.
TEST(FileShare, AMissingFileIsSearchedForAndItsOneMatchShared) {
  TempFolder folder;
  // The expected path is compared exactly, so symbolic links in the temporary folder's path are
  // resolved first.
  const fs::path root = fs::canonical(folder.path());
  fs::create_directories(root / "docs");
  std::ofstream(root / "docs" / "guide.md") << "guide";
  Fixture f;
  const dock::PaneId pane = f.open_tab({.label = "shell", .cwd = root.string()});
  f.app.panes.find(pane)->exited->store(true);  // links resolve in the folder it started in
  // The link names `guide.md` directly under the root, but the file is in `docs`, so only the
  // search can find it.
  runtime::Task search = f.share(pane, pathlink::LocalPath{root / "guide.md", true},
                                 std::pair<std::string, std::string>{"guide.md", "guide.md"});
  EXPECT_EQ(f.notice(), "searching guide.md…");
  ASSERT_EQ(search.items.size(), 1u);
  // Runs the search on the test's own thread; its result does nothing until `app_update` receives
  // it and returns the share action.
  const runtime::AppMessage found = std::get<runtime::BlockingJob>(search.items.front()).run();
  runtime::Task shared = app::app_update(f.app, found, {});
  ASSERT_EQ(shared.items.size(), 1u);
  EXPECT_EQ(std::get<runtime::WindowActionItem>(shared.items.front()).action,
            (runtime::WindowAction{kWindow, runtime::ShowShareSheet{root / "docs" / "guide.md"}}));
}

}  // namespace
}  // namespace velbrin::panes
