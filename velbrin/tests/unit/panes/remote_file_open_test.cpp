// Files clicked in a pane whose session runs on an SSH host: fetched through the file helper
// (here the helper run as a local process, so "the host" is this machine's file system), then
// opened, asked about first, or handed to the share sheet.

#include <gtest/gtest.h>

#include <fstream>

#include "../../support/shell_pane.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "helper_proto/helper_connection.h"
#include "pane_table/link_context.h"
#include "panes/file_search.h"
#include "panes/remote_file_open.h"
#include "panes/ssh_pane_url.h"
#include "session/terminal.h"
#include "testing/file_bytes.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"
#include "vt/shared_screen.h"

namespace velbrin::panes {
namespace {

namespace fs = std::filesystem;
namespace te = runtime::terminal_event;
using namespace remote_fetch;
using testing_support::TempFolder;

constexpr runtime::WindowId kWindow{3};
const pane_table::LaunchTarget kHost = pane_table::launch_target::Ssh{"dev@build", "/srv/project", 2222};

// Ignores the host and port it is asked for and starts the helper on this machine, so a path "on
// the host" can be a file in a temporary folder.
attachments::ConnectHelper local_helper() {
  return [](const std::string&, std::optional<std::uint16_t>) {
    return helper_proto::spawn_helper_process({VELBRIN_HELPER_PATH});
  };
}

// Creates missing parent folders and writes the bytes unchanged. The stream is a temporary that
// closes at the end of its statement, so the file is complete when the path is returned.
fs::path write_file(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Uses the user, host and port of kHost; its folder is not needed, since the tests pass whole
// paths.
pathlink::RemotePath on_host(const fs::path& path) { return {"dev@build", path.string(), 2222, false}; }

TEST(RemoteFileFetch, DocumentsAreFetchedAtOnceAndOthersOnlyOnceConfirmed) {
  TempFolder host;
  TempFolder staging;
  write_file(host.path() / "notes.txt", "remote notes");
  write_file(host.path() / "dump.bin", "\x01\x02");
  fs::create_directories(host.path() / "src");
  const struct {
    const char* name;
    fs::path path;
    bool confirmed;
    RemoteFetchOutcome expected;  // for Staged: its name, and its bytes in `file`
  } cases[] = {
      {"a document", host.path() / "notes.txt", false, Staged{"notes.txt", "remote notes"}},
      {"an unknown kind", host.path() / "dump.bin", false,
       NeedsConfirmation{"dump.bin", "This is a .bin file, a kind not known as a text document."}},
      {"an unknown kind, confirmed", host.path() / "dump.bin", true, Staged{"dump.bin", "\x01\x02"}},
      {"a folder", host.path() / "src", false, Failed{"can't open remote folder", false}},
      {"a folder named with a trailing slash", host.path() / "src/", true,
       Failed{"can't open remote folder"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one staging folder, which lets the count at the end cover the whole table.
    RemoteFetchOutcome outcome =
        fetch_remote_file(on_host(c.path), c.confirmed, staging.path(), local_helper());
    // A staged outcome is compared field by field, because its file lies in a folder whose name
    // the test cannot know beforehand. The other outcomes are compared whole.
    if (const auto* wanted = std::get_if<Staged>(&c.expected)) {
      const auto* staged = std::get_if<Staged>(&outcome);
      ASSERT_NE(staged, nullptr);
      EXPECT_EQ(staged->name, wanted->name);
      // A folder of its own under the host's folder name.
      EXPECT_EQ(staged->file.parent_path().parent_path(), staging.path() / "dev_build");
      EXPECT_EQ(staged->file.filename(), wanted->name);
      const auto bytes = testing_support::read_file_bytes(staged->file);
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), wanted->file.string());
    } else {
      EXPECT_EQ(outcome, c.expected);
    }
  }
  // Nothing was staged for what was not fetched: two fetches, two folders.
  std::size_t folders = 0;
  // The host "dev@build" has the folder "dev_build", with the @ replaced. Each entry that is a
  // folder adds one to the count.
  for (const auto& entry : fs::directory_iterator(staging.path() / "dev_build"))
    folders += entry.is_directory();
  // Of the five cases only the document and the confirmed .bin file are fetched. The question and
  // the two refused folders must not leave even an empty folder behind.
  EXPECT_EQ(folders, 2u);
}

TEST(RemoteFileFetch, AMissingFileIsAStatFailureAndAnUnreachableHostAConnectFailure) {
  TempFolder staging;
  const auto missing = fetch_remote_file(on_host("/no/such/file.txt"), false, staging.path(), local_helper());
  const auto* failed = std::get_if<Failed>(&missing);
  ASSERT_NE(failed, nullptr);
  // This flag sets a file the host could not find apart from every other failure, and it decides
  // later whether a search by name may follow.
  EXPECT_TRUE(failed->stat_failed);
  EXPECT_TRUE(failed->message.starts_with("stat: ")) << failed->message;

  // The program named here does not exist, so the attempt ends while connecting and no file is
  // ever asked about.
  const auto unreachable = fetch_remote_file(
      on_host("/x.txt"), false, staging.path(), [](const std::string&, std::optional<std::uint16_t>) {
        return helper_proto::spawn_helper_process({"velbrin-no-such-helper"});
      });
  failed = std::get_if<Failed>(&unreachable);
  ASSERT_NE(failed, nullptr);
  EXPECT_FALSE(failed->stat_failed);
  EXPECT_TRUE(failed->message.starts_with("connect: ")) << failed->message;
  // Neither failure creates anything, not even the host's own folder.
  EXPECT_TRUE(fs::is_empty(staging.path()));
}

TEST(RemoteFileFetch, FileNames) {
  EXPECT_EQ(remote_file_name("/srv/p/notes.txt"), "notes.txt");
  // Trailing slashes are dropped before the last part is taken, so "/srv/p/src//" gives "src". The
  // root has no part left and gives an empty name.
  EXPECT_EQ(remote_file_name("/srv/p/src//"), "src");
  EXPECT_EQ(remote_file_name("notes.txt"), "notes.txt");
  EXPECT_EQ(remote_file_name("/"), "");
}

// An app with one focused main window and an opener that records addresses instead of opening
// them. Messages go through the app's real update function, and the task it returns is handed to
// the test without being run, so a test can check what would happen next and then decide whether
// to run it.
struct Fixture {
  app::App app;
  test_support::RecordingOpener opener;
  Fixture() {
    // The window has to be opened before it can be focused, and open_tab() needs the window state
    // and focused dock that exist after this.
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
  }
  dock::PaneId open_tab() {
    pane_table::PaneSession session{.label = "agent", .launch_target = kHost};
    // The terminal is made around a screen in memory, with no program behind it.
    session.terminal = session::new_terminal(vt::make_locked_screen(80, 24));
    const dock::PaneId pane = app.panes.insert(std::move(session));
    auto& dock = app.window_states.at(kWindow).dock;
    dock.insert_tab(*dock.focused, 99, pane);
    return pane;
  }
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), {.desktop = &opener});
  }
  std::string notice() const { return app.status_notice ? app.status_notice->text : ""; }
};

TEST(RemoteFileOpen, PathsInAnSshPaneLeadToTheHostsFiles) {
  Fixture f;
  const auto* session = f.app.panes.find(f.open_tab());
  EXPECT_EQ(pane_table::pane_link_context(*session),
            pathlink::LinkContext(pathlink::RemoteContext{"dev@build", "/srv/project", 2222}));
  // The live form is a function that gives the context when it is called; for this pane it must
  // agree with the context read directly.
  EXPECT_EQ(pane_table::live_link_context(*session)(), pane_table::pane_link_context(*session));
}

TEST(RemoteFileOpen, AClickFetchesInTheBackgroundAndShareDownloadsFirst) {
  Fixture f;
  const dock::PaneId pane = f.open_tab();
  const pathlink::RemotePath notes{"dev@build", "/srv/project/notes.txt", 2222, true};
  // The notice is set by the update itself, while the fetch is only returned as a job. The job is
  // not run here, so no host is contacted. The notice names just the last part of the path.
  runtime::Task open = f.send(PaneTerminalEvent{te::OpenLink{notes, std::nullopt, 5, 5}, pane});
  EXPECT_EQ(f.notice(), "opening notes.txt…");
  ASSERT_EQ(open.items.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<runtime::BlockingJob>(open.items.front()));

  runtime::Task share = f.send(PaneTerminalEvent{te::ShareFiles{notes, std::nullopt, 5, 5}, pane});
  EXPECT_EQ(f.notice(), "downloading notes.txt…");
  ASSERT_EQ(share.items.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<runtime::BlockingJob>(share.items.front()));
}

TEST(RemoteFileOpen, WhatAFetchForOpeningEndsIn) {
  TempFolder staging;
  // Each copy gets a folder of its own, as a fetch would stage it. Dropping a copy removes that
  // whole folder, so the script's removal must not touch the document next door.
  const fs::path document = write_file(staging.path() / "f1" / "notes.txt", "n");
  const fs::path script = write_file(staging.path() / "f2" / "run.sh", "echo");
  const pathlink::RemotePath remote{"dev@build", "/srv/project/dump.bin", 2222, false};
  test_support::RecordingOpener opener;

  EXPECT_EQ(remote_open_message(Staged{"notes.txt", document}, remote, kWindow, &opener),
            runtime::AppMessage(OpenResult{std::string("notes.txt")}));
  EXPECT_EQ(opener.opened, std::vector<std::string>{"file://" + document.string()});
  // A program is never handed over, and its copy does not stay.
  EXPECT_EQ(remote_open_message(Staged{"run.sh", script}, remote, kWindow, &opener),
            runtime::AppMessage(OpenResult{fail(std::string("won't run programs: run.sh"))}));
  EXPECT_FALSE(fs::exists(script.parent_path()));
  // Still one, from the document: the script added nothing.
  EXPECT_EQ(opener.opened.size(), 1u);

  const NeedsConfirmation asked{"dump.bin", "This is an unknown or executable/binary file type."};
  EXPECT_EQ(remote_open_message(asked, remote, kWindow, &opener),
            runtime::AppMessage(AskOpenFile{remote_open_question(remote, asked, kWindow)}));
  // With no window to put the question in, the result is a failure, and the file is not opened
  // unasked.
  EXPECT_EQ(remote_open_message(asked, remote, std::nullopt, &opener),
            runtime::AppMessage(OpenResult{fail(std::string("no window for confirm"))}));
  // A failed stat is reduced to a plain "not found", while other failures keep their full message,
  // as the download below shows.
  EXPECT_EQ(remote_open_message(Failed{"stat: not found: x", true}, remote, kWindow, &opener),
            runtime::AppMessage(OpenResult{fail(std::string("not found"))}));
  EXPECT_EQ(remote_open_message(Failed{"download: io: broken", false}, remote, kWindow, &opener),
            runtime::AppMessage(OpenResult{fail(std::string("download: io: broken"))}));
}

// A click that carries a file name searches the pane's remote folder when the host has no such
// file; other clicks, and other failures, end as they are.
TEST(RemoteFileOpen, AFileTheHostHasNotGotIsSearchedForWhenTheClickNamesOne) {
  Fixture f;
  const dock::PaneId pane = f.open_tab();
  // The pair comes from the click, and its second text, "docs/notes.txt", is the one searched for.
  // The place to search is taken from the pane, and the position of the click is carried along.
  const std::optional<RemoteSearch> search = remote_search_for(
      f.app, pane, std::pair<std::string, std::string>{"notes.txt", "docs/notes.txt"}, 5, 6);
  const RemoteSearch expected{"docs/notes.txt", {"dev@build", "/srv/project", 2222}, {5, 6}};
  ASSERT_EQ(search, expected);
  EXPECT_FALSE(remote_search_for(f.app, pane, std::nullopt, 5, 6));
  // This is the pane's folder joined with the clicked name. A search with one match has to lead
  // back to exactly this path, as the end of the test checks.
  const pathlink::RemotePath remote{"dev@build", "/srv/project/docs/notes.txt", 2222, true};
  const Failed missing{"stat: not found: x", true};

  // No opener is needed, since a failed fetch has no file to open. The last value of the expected
  // message is false for opening and true for sharing, so the search remembers what the click was
  // for.
  EXPECT_EQ(remote_open_message(missing, remote, kWindow, nullptr, search),
            runtime::AppMessage(FileLinkActivated{"docs/notes.txt", expected.where, {5, 6}, false}));
  EXPECT_EQ(remote_share_message(missing, kWindow, search),
            runtime::AppMessage(FileLinkActivated{"docs/notes.txt", expected.where, {5, 6}, true}));
  // The same search is at hand, but a refused connection says nothing about whether the file
  // exists, so the failure is reported as it is.
  EXPECT_EQ(remote_open_message(Failed{"connect: refused", false}, remote, kWindow, nullptr, search),
            runtime::AppMessage(OpenResult{fail(std::string("connect: refused"))}));

  // The search runs on the host, in the pane's remote folder.
  runtime::Task find = f.send(FileLinkActivated{"docs/notes.txt", expected.where, {5, 6}, false});
  EXPECT_EQ(f.notice(), "searching notes.txt…");
  ASSERT_EQ(find.items.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<runtime::BlockingJob>(find.items.front()));
  // One match opens as if its path on the host had been clicked.
  EXPECT_EQ(
      file_link_candidates_found(f.app, f.app, f.app, {{"docs/notes.txt"}, expected.where, {5, 6}, false}),
      runtime::AppMessage(PaneTerminalEvent{
          te::OpenLink{pathlink::RemotePath{"dev@build", "/srv/project/docs/notes.txt", 2222, true},
                       std::nullopt, 5, 6},
          pane}));
}

TEST(RemoteFileOpen, OpenAnywayFetchesTheAskedFileFromItsHostWithoutAskingAgain) {
  Fixture f;
  const pathlink::RemotePath remote{"dev@build", "/srv/project/dump.bin", 2222, false};
  const NeedsConfirmation asked{"dump.bin", "This is an unknown or executable/binary file type."};
  // Asking returns no task; the question is kept in the app until it is answered.
  EXPECT_TRUE(f.send(AskOpenFile{remote_open_question(remote, asked, kWindow)}).empty());
  ASSERT_TRUE(f.app.pending_open_file.has_value());
  EXPECT_EQ(f.app.pending_open_file->title, "dump.bin");
  // Marks the pending question as one about a host's file, so that the answer leads to a fetch and
  // not to a local open.
  EXPECT_EQ(f.app.pending_open_file->flags, runtime::kOpenFileRemote);

  // The message carries no path: the file comes from the pending question, which is cleared by the
  // answer. One job and no new question show that the file is now fetched as confirmed.
  runtime::Task open = f.send(OpenFileAnyway{});
  EXPECT_FALSE(f.app.pending_open_file.has_value());
  EXPECT_EQ(f.notice(), "opening dump.bin…");
  ASSERT_EQ(open.items.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<runtime::BlockingJob>(open.items.front()));
}

TEST(RemoteFileShare, AFetchedCopyGoesToTheShareSheetOfTheWindowAndFailuresSayWhy) {
  Fixture f;
  // The file need not exist, because preparing the sheet only passes its path along.
  const fs::path copy = "/staging/notes.txt";
  const runtime::AppMessage prepared = remote_share_message(Staged{"notes.txt", copy}, kWindow);
  EXPECT_EQ(prepared, runtime::AppMessage(ShareSheetPrepared{ShareRequest{copy, kWindow}}));
  runtime::Task sheet = f.send(prepared);
  ASSERT_EQ(sheet.items.size(), 1u);
  EXPECT_EQ(std::get<runtime::WindowActionItem>(sheet.items.front()).action,
            (runtime::WindowAction{kWindow, runtime::ShowShareSheet{copy}}));

  // Sharing has no step that asks the user, so an outcome that needs confirmation counts as a
  // failure. Each reason is shown after "share failed: ", and a failed stat is again shortened to
  // "not found".
  const struct {
    RemoteFetchOutcome outcome;
    std::string notice;
  } failures[] = {
      {Failed{"stat: not found: x", true}, "share failed: not found"},
      {Failed{"connect: refused", false}, "share failed: connect: refused"},
      {NeedsConfirmation{"a.bin", "?"}, "share failed: unexpected confirm"},
  };
  for (const auto& c : failures) {
    // A failure ends in a notice alone, with no task to run.
    EXPECT_TRUE(f.send(remote_share_message(c.outcome, kWindow)).empty());
    EXPECT_EQ(f.notice(), c.notice);
  }
}

TEST(SshPaneUrl, LoopbackAddressesNameThePanesHostResolvedThroughItsAlias) {
  const std::vector<ssh_config::SshConfigAlias> aliases{
      {"other", "10.0.0.9", std::nullopt, std::nullopt},
      {"build-box", "10.0.0.7", std::nullopt, std::nullopt},
      {"bare", std::nullopt, std::nullopt, std::nullopt},
  };
  EXPECT_EQ(ssh_destination_host("ann@build-box", aliases), "10.0.0.7");
  EXPECT_EQ(ssh_destination_host("build-box", aliases), "10.0.0.7");
  // The host is what follows the last @, so "a@b@bare" is looked up as "bare". That alias has no
  // address of its own, and its name is used instead, as it is for a host with no alias at all.
  EXPECT_EQ(ssh_destination_host("a@b@bare", aliases), "bare");
  EXPECT_EQ(ssh_destination_host("ann@build-box", {}), "build-box");
}

TEST(SshPaneUrl, AClickedLocalAddressInAnSshPaneOpensOnItsHost) {
  TempFolder home;  // no SSH configuration: the host part is used as it is
  const testing_support::ScopedVariable no_config("HOME", home.path().string());
  Fixture f;
  const dock::PaneId pane = f.open_tab();
  // Only the host is replaced: port, path, query and fragment stay as clicked. An outside address
  // is left alone, and so is LOCALHOST in capitals, since the comparison respects case.
  const struct {
    std::string clicked;
    std::string opened;
  } cases[] = {
      {"http://localhost:3000/app?x=1#top", "http://build:3000/app?x=1#top"},
      {"https://example.com/", "https://example.com/"},
      {"http://LOCALHOST:3000/", "http://LOCALHOST:3000/"},
  };
  for (const auto& c : cases) {
    runtime::Task open =
        f.send(PaneTerminalEvent{te::OpenLink{pathlink::Url{c.clicked}, std::nullopt, 1, 1}, pane});
    ASSERT_EQ(open.items.size(), 1u);
    // The update must only return the job; the opener is called when the job is run on the next
    // line, and the job's result is then sent back to set the notice.
    EXPECT_TRUE(f.opener.opened.empty()) << "the desktop is asked on the blocking pool";
    (void)f.send(std::get<runtime::BlockingJob>(open.items.front()).run());
    EXPECT_EQ(f.opener.opened, std::vector<std::string>{c.opened});
    EXPECT_EQ(f.notice(), "opened " + c.opened);
    // The opener belongs to the fixture and would otherwise carry this address over into the next
    // case's comparison.
    f.opener.opened.clear();
  }
}

}  // namespace
}  // namespace velbrin::panes
