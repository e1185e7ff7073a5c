/*
 * Follows a clicked link from a terminal pane to the desktop's opener. A click becomes an OpenLink
 * event, open_clicked_link decides whether the target may open, and the request itself runs in a
 * task, so nothing reaches the opener until that task is settled. The recording opener keeps what
 * it was handed, and the app's status notice tells the user how it went. Later tests use a real
 * shell, whose output and current folder arrive asynchronously and therefore have to be waited for
 * before a click is made.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <thread>

#include "../../support/shell_pane.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "app/window_view.h"
#include "element/probe.h"
#include "pane_pointer/pointer_input.h"
#include "pane_table/link_context.h"
#include "panes/link_open.h"
#include "panes/session_panes.h"
#include "panes/terminal_pane.h"
#include "runtime/dock_actions.h"
#include "testing/temp_folder.h"
#include "vt/screen_text.h"

namespace velbrin::panes {
namespace {

using namespace std::chrono_literals;
using test_support::eventually;
using test_support::RecordingOpener;
using test_support::ShellPane;
using testing_support::TempFolder;

// The stream is a temporary, so the file is written and closed before its mode is changed. chmod
// sets the mode exactly, whatever the umask is.
void write_file(const std::filesystem::path& path, bool executable = false) {
  std::ofstream(path) << "text\n";
  if (executable) ::chmod(path.c_str(), 0755);
}

// Gives an empty string when there is no notice, so a missing one shows up as a failed comparison
// and not as a bad dereference.
std::string notice_of(const app::App& app) { return app.status_notice ? app.status_notice->text : ""; }

runtime::terminal_event::OpenLink click(pathlink::LinkTarget link) {
  return {std::move(link), std::nullopt, 0, 0};
}

// A pane that no window shows: nothing asks first, so every file that may open opens at once.
TEST(LinkOpen, OnlyWebAddressesAndLocalFilesThatAreNoProgramsReachTheDesktop) {
  TempFolder folder;
  // The blank and the # check the escaping: they must become %20 and %23, since a bare # in a URL
  // would begin a fragment.
  const std::filesystem::path notes = folder.path() / "notes #1.txt";
  // Named like a document but marked executable, so the mode decides here. The launcher below is
  // the reverse: it has no executable bit and is refused for its name.
  const std::filesystem::path script = folder.path() / "run.txt";
  const std::filesystem::path launcher = folder.path() / "start.desktop";
  const std::filesystem::path data = folder.path() / "dump.dat";
  // Never created, for the "not found" case.
  const std::filesystem::path missing = folder.path() / "gone.txt";
  write_file(notes);
  write_file(script, true);
  write_file(launcher);
  write_file(data);
  // A FIFO is neither a regular file nor a folder, whatever its name ends in, and opening one for
  // reading can block until a writer comes.
  const std::filesystem::path pipe = folder.path() / "pipe.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const std::string base = "file://" + folder.path().string();
  const std::string folder_name = folder.path().filename().string();
  const struct {
    const char* name;
    pathlink::LinkTarget link;
    std::string opened;  // empty: nothing handed over
    std::string notice;
  } cases[] = {
      {"https", pathlink::Url{"https://example.com/a?b=1"}, "https://example.com/a?b=1",
       "opened https://example.com/a?b=1"},
      {"upper-case http", pathlink::Url{"HTTP://example.com/"}, "HTTP://example.com/",
       "opened HTTP://example.com/"},
      {"other scheme", pathlink::Url{"javascript:alert(1)"}, "", "can't open for this target"},
      {"ftp", pathlink::Url{"ftp://example.com/x"}, "", "can't open for this target"},
      {"document", pathlink::LocalPath{notes, true}, base + "/notes%20%231.txt", "opened notes #1.txt"},
      {"file url", pathlink::Url{base + "/notes #1.txt"}, base + "/notes%20%231.txt", "opened notes #1.txt"},
      {"folder", pathlink::LocalPath{folder.path(), true}, base, "opened " + folder_name},
      {"unknown type", pathlink::LocalPath{data, false}, base + "/dump.dat", "opened dump.dat"},
      {"executable", pathlink::LocalPath{script, true}, "", "won't run programs: run.txt"},
      {"launcher", pathlink::LocalPath{launcher, false}, "", "won't run programs: start.desktop"},
      {"missing", pathlink::LocalPath{missing, true}, "", "not found: " + missing.string()},
      {"pipe", pathlink::LocalPath{pipe, true}, "", "can't open for this target"},
  };
  for (const auto& c : cases) {
    app::App app;
    RecordingOpener opener;
    runtime::Task open = open_clicked_link(app, app, app, dock::PaneId{0}, click(c.link), &opener);
    // An empty task is how a refusal shows: the notice is set at once and there is no work left to
    // run.
    EXPECT_EQ(open.empty(), c.opened.empty()) << c.name;
    EXPECT_TRUE(opener.opened.empty()) << c.name << ": the desktop is asked on the blocking pool";
    // Runs the task to its end and feeds the results back to the app; for targets that open, this
    // is where the "opened" notice comes from.
    test_support::settle(app, std::move(open), {.desktop = &opener});
    EXPECT_EQ(opener.opened, c.opened.empty() ? std::vector<std::string>{} : std::vector{c.opened}) << c.name;
    EXPECT_EQ(notice_of(app), c.notice) << c.name;
    EXPECT_FALSE(app.pending_open_file) << c.name;
  }
}

TEST(LinkOpen, ADesktopThatRefusesLeavesANotice) {
  app::App app;
  RecordingOpener opener;
  opener.accept = false;
  test_support::settle(app,
                       open_clicked_link(app, app, app, dock::PaneId{0},
                                         click(pathlink::Url{"https://example.com/"}), &opener),
                       {.desktop = &opener});
  EXPECT_EQ(notice_of(app), "open failed: https://example.com/");
  // With no opener at all the outcome must read the same to the user as a refusal.
  app::App without;
  test_support::settle(without,
                       open_clicked_link(without, without, without, dock::PaneId{0},
                                         click(pathlink::Url{"https://example.com/"}), nullptr),
                       {});
  EXPECT_EQ(notice_of(without), "open failed: https://example.com/");
}

TEST(LinkOpen, LinksResolveAgainstTheFolderTheShellIsInNow) {
  TempFolder folder;
  ShellPane shell;
  // The shell runs the command in its own time, so the check below is repeated until the folder
  // has changed. The expected path is canonical because the temporary folder may be reached
  // through a symbolic link.
  shell.run("cd '" + folder.path().string() + "'");
  EXPECT_TRUE(eventually([&] {
    return pane_table::pane_link_context(shell.session()) ==
           pathlink::LinkContext(pathlink::LocalContext{std::filesystem::canonical(folder.path()).string()});
  }));
}

TEST(LinkOpen, AnExitedSessionFallsBackToItsStartFolderElseWebAddressesOnly) {
  pane_table::PaneSession session{.label = "gone", .cwd = "/srv/work"};
  // Once the session is marked as exited the recorded start folder is used; with that gone too,
  // local paths have nothing to resolve against.
  session.exited->store(true);
  EXPECT_EQ(pane_table::pane_link_context(session),
            pathlink::LinkContext(pathlink::LocalContext{"/srv/work"}));
  session.cwd.reset();
  EXPECT_EQ(pane_table::pane_link_context(session), pathlink::LinkContext(pathlink::UrlsOnlyContext{}));
}

// A plain click (press and release) on a cell of the shell's screen, and the messages the pane
// gives for it, as the pane widget would send them. Cells are 10 units; the window's scale is 1.
std::vector<runtime::AppMessage> click_cell(ShellPane& shell, std::uint16_t row, std::uint16_t column) {
  constexpr float kCell = 10;
  const pane_table::PaneSession& session = shell.session();
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  {
    // The lock is held just long enough to copy the size, and is released before the screen is
    // handed on through the context.
    std::lock_guard lock(session.terminal->screen()->mutex);
    columns = session.terminal->screen()->screen.cols;
    rows = session.terminal->screen()->screen.rows;
  }
  const pane_pointer::PointerContext context{
      .screen = session.terminal->screen().get(),
      .bounds = {0, 0, columns * kCell, rows * kCell},
      .cells = {kCell, kCell, columns, rows, 0, false},
      .now = std::chrono::steady_clock::now(),
      .link_context = pane_table::pane_link_context(session),
  };
  // Aims at the middle of the cell, away from its edges: row 0, column 12 gives the point (125,
  // 5).
  const pane_pointer::PointerPosition point{(column + 0.5f) * kCell, (row + 0.5f) * kCell};
  // Shared by both events, because a click is recognised from what the press left behind when the
  // release comes.
  pane_pointer::PaneInteraction interaction;
  std::vector<pane_pointer::PaneOutput> outputs;
  {
    std::lock_guard lock(session.view->lock);
    (void)pane_pointer::pane_pointer_event(*session.view, interaction, context,
                                           pane_pointer::pointer::Pressed{}, point);
    outputs = pane_pointer::pane_pointer_event(*session.view, interaction, context,
                                               pane_pointer::pointer::Released{}, point);
  }
  std::vector<runtime::AppMessage> messages;
  for (const pane_pointer::PaneOutput& output : outputs) {
    // A redraw is a matter for the widget and has no message for the app.
    if (std::holds_alternative<pane_pointer::pane_output::Redraw>(output)) continue;
    messages.push_back(pane_event_message(shell.pane, {kCell, kCell}, element::PanePointer{output}, 1));
  }
  return messages;
}

// The whole road: a URL the shell printed, a plain click on it in the pane, the pane's message
// through the update function, and the request the desktop receives.
TEST(LinkOpen, AClickOnAPrintedAddressOpensItThroughTheDesktop) {
  ShellPane shell;
  shell.run("printf 'see %s here\\n' https://example.com/docs");
  std::optional<std::pair<std::uint16_t, std::uint16_t>> at;
  ASSERT_TRUE(eventually([&] { return (at = shell.find("see https://example.com/docs")).has_value(); }));
  // On the "e" of "example".
  for (runtime::AppMessage& message : click_cell(shell, at->first, at->second + 12))
    shell.send_and_settle(std::move(message));
  EXPECT_EQ(shell.opener.opened, std::vector<std::string>{"https://example.com/docs"});
  EXPECT_EQ(notice_of(shell.app), "opened https://example.com/docs");
}

// A name the shell printed that is not in its folder: the click searches the folder, the list
// of matches appears at the click, the pick asks "Open this file?" for a file of unknown kind,
// and "Open anyway" hands it to the desktop.
TEST(LinkOpen, APrintedNameFoundElsewhereIsPickedConfirmedAndOpened) {
  TempFolder folder;
  // Made canonical up front, since it is compared with the folder the shell reports.
  const std::filesystem::path root = std::filesystem::canonical(folder.path());
  // Two files of the same name make the match ambiguous, which is what brings up the list.
  for (const char* sub : {"one", "two"}) {
    std::filesystem::create_directories(root / sub);
    write_file(root / sub / "report.dat");
  }
  ShellPane shell;
  shell.app.window_states.at(runtime::WindowId{1}).window_size = {1280, 800};
  shell.run("cd '" + root.string() + "' && printf 'wrote %s\\n' ./report.dat");
  std::optional<std::pair<std::uint16_t, std::uint16_t>> at;
  ASSERT_TRUE(eventually([&] { return (at = shell.find("wrote ./report.dat")).has_value(); }));
  // The click takes the link context with it, so the shell must already be known to be in this
  // folder; otherwise the search would start elsewhere.
  ASSERT_TRUE(eventually([&] {
    return pane_table::pane_link_context(shell.session()) ==
           pathlink::LinkContext(pathlink::LocalContext{root});
  }));

  // The tasks are kept and not run yet, so that the "searching" notice can be seen before a result
  // replaces it.
  std::vector<runtime::Task> tasks;
  for (runtime::AppMessage& message : click_cell(shell, at->first, at->second + 8))
    tasks.push_back(app::app_update(shell.app, std::move(message), shell.context));
  EXPECT_EQ(notice_of(shell.app), "searching report.dat…");
  for (runtime::Task& task : tasks) {
    for (runtime::TaskItem& item : task.items) {
      // Runs the search right here on the test's thread and sends its result in as a message,
      // which makes the order certain.
      if (auto* job = std::get_if<runtime::BlockingJob>(&item)) shell.send(job->run());
    }
  }
  ASSERT_TRUE(shell.app.file_link_choice);

  // The probes keep pointers into their trees. A deque does not move its elements when it grows at
  // the end, so the first probe stays valid after the second is made.
  std::deque<runtime::AppElement> roots;
  const auto probe = [&] {
    roots.push_back(app::window_view(shell.app, runtime::WindowId{1}));
    return element::Probe<runtime::AppMessage>(roots.back(), {1280, 800});
  };
  auto chooser = probe();
  const std::uint32_t entry = chooser.find_pressable("two/report.dat").value();
  // The second row of the list at the click: padding 4, one row of 28 and a gap of 2 above it.
  EXPECT_EQ(chooser.rect(entry).y, at->first * 10 + 5 + 4 + 28 + 2) << "the list opens at the click";
  for (runtime::AppMessage& message : chooser.press(entry)) shell.send(std::move(message));
  ASSERT_TRUE(shell.app.pending_open_file);
  EXPECT_TRUE(shell.opener.opened.empty());

  // The first probe still shows the list, so the question needs a view built from the state after
  // the pick.
  auto question = probe();
  for (runtime::AppMessage& message : question.press(question.find_pressable("Open anyway").value()))
    shell.send_and_settle(std::move(message));
  EXPECT_EQ(shell.opener.opened, std::vector<std::string>{"file://" + (root / "two/report.dat").string()});
  EXPECT_EQ(notice_of(shell.app), "opened report.dat");
}

}  // namespace
}  // namespace velbrin::panes
