// Files between a joined pane and its host, and leaving or stopping a share, from the handlers'
// side: a joined pane whose engine is not running, so the test reads the commands the engine
// would get and answers them itself.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "../../support/blocking_jobs.h"
#include "../../support/recording_clipboard.h"
#include "../../support/recording_url_opener.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "pane_table/session_token.h"
#include "pty_input/session_writer.h"
#include "session/terminal.h"
#include "share_engine/attachment_staging.h"
#include "share_engine/joined_share.h"
#include "share_engine/share_room.h"
#include "share_engine/transfer_names.h"
#include "testing/temp_folder.h"
#include "vt/shared_screen.h"

namespace velbrin::live_share {
namespace {

constexpr runtime::WindowId kWindow{3};
// The joined session the pane's slot holds. Results of background work carry this number, and
// tests use `kJoin + 1` for a session that is not the one in the slot.
constexpr std::uint64_t kJoin = 7;

// Returns the path so that calls can be nested in other calls. The stream is a temporary, so the
// file is written out and closed before the path is handed on.
std::filesystem::path write_file(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A window with one joined pane and no engine behind it. What the handlers ask of the engine stays
// in `handle.commands` until `next_command` takes it, and what would be typed at the host stays in
// `typed`. Members are initialised in the order they are declared, so `handle` and `typed` must
// stay above `joined`, which is built from them.
struct JoinedPane {
  app::App app;
  share_engine::RelayHandle handle{share_engine::make_relay_command_queue(),
                                   share_state::make_relay_state({"project", "Shell", "host"}, {}),
                                   share_engine::make_file_transfer_state(), *relay::generate_share_id()};
  share_engine::RelayInputQueue typed = share_engine::make_relay_input_queue();
  std::shared_ptr<share_engine::JoinedShare> joined = std::make_shared<share_engine::JoinedShare>(
      handle, typed, std::make_shared<relay_link::Wakeup>(),
      session::new_terminal(vt::make_locked_screen(80, 24)), share_state::JoinedSessionMetadata{});
  dock::PaneId pane;
  testing_support::RecordingUrlOpener desktop;
  testing_support::TempFolder files;

  JoinedPane() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    // The pane gets the same relay state as `handle`, so a test that marks `handle.relay`
    // disconnected changes what the handlers see for this pane.
    pane = app.panes.insert({.label = "project",
                             .relay = handle.relay,
                             .joined = joined,
                             .joined_generation = kJoin,
                             .terminal = joined->terminal(),
                             .writer = joined->input_writer()});
    // A dropped file's event names no pane, only the window event itself, so the pane has to be a
    // tab of the focused dock for `drop` to reach it.
    auto& dock = app.window_states.at(kWindow).dock;
    dock.insert_tab(*dock.focused, 0, pane);
  }
  // Hands the task back without running it. Tests run its job themselves and can look at notices
  // and commands between two steps.
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), {.desktop = &desktop});
  }
  // For tests that care only about the end state: the task goes to the shared helper instead of
  // being run step by step.
  void settle(runtime::Task task) { test_support::settle(app, std::move(task), {.desktop = &desktop}); }
  runtime::Task drop(const std::filesystem::path& file) {
    return send(workspace::WindowEvent{runtime::FileDropped{file}});
  }
  // No notice reads as an empty string, so comparing with "" checks that the user was told
  // nothing.
  std::string notice() const { return app.status_notice ? app.status_notice->text : ""; }
  // Looks at the size first, so an empty queue answers at once with no value and a test can assert
  // that nothing was sent.
  std::optional<share_engine::RelayCommand> next_command() {
    if (handle.commands->size() == 0) return std::nullopt;
    return handle.commands->receive();
  }
};

// A click on a relative path the terminal could not resolve, with no position in the file. The
// handler decides from the pane whether the path is to be asked of a host.
runtime::AppMessage click(dock::PaneId pane, std::string path) {
  return panes::PaneTerminalEvent{
      runtime::terminal_event::OpenLink{
          pathlink::Unresolved{{std::move(path), std::nullopt, pathlink::LinkKind::RelativePath}},
          std::nullopt, 0, 0},
      pane};
}

// The message of the task's one blocking job, run here as the pool would.
runtime::AppMessage run_job(const runtime::Task& task) {
  // The expectation does not stop the test by itself. On an empty task `at(0)` then throws, and
  // `std::get` throws if the item is not a blocking job.
  EXPECT_EQ(task.items.size(), 1u);
  return std::get<runtime::BlockingJob>(task.items.at(0)).run();
}

TEST(RelayAttachments, DroppedFilesTravelToTheHostOneBatchAfterAnother) {
  JoinedPane p;
  const auto alpha = write_file(p.files.path() / "alpha.txt", "alpha");
  const auto beta = write_file(p.files.path() / "beta.txt", "beta");

  // The drop only yields the job that reads the file; the notice already counts the batch while
  // nothing has been read.
  const runtime::Task first = p.drop(alpha);
  EXPECT_EQ(p.notice(), "preparing 1 attachment(s)…");
  // No task for the second drop: one batch is read at a time, and this one waits in the pane's
  // queue.
  EXPECT_TRUE(p.drop(beta).empty());
  EXPECT_EQ(p.notice(), "queued 1 attachment(s) behind the previous batch");
  EXPECT_FALSE(p.next_command().has_value());  // nothing is sent before it has been read

  // Delivering the first batch does two things: it puts the command on the engine's queue and
  // returns the job that reads the second batch.
  const runtime::Task second = p.send(run_job(first));
  EXPECT_EQ(p.notice(), "queued attachment batch");
  auto command = p.next_command();
  ASSERT_TRUE(command.has_value());
  // A reference into `command`, so the next command goes into a variable of its own instead of
  // overwriting this one.
  auto& queued = std::get<share_engine::relay_command::QueueAttachments>(*command).attachments;
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].upload.name, "alpha.txt");
  EXPECT_EQ(std::string(queued[0].upload.data.begin(), queued[0].upload.data.end()), "alpha");
  EXPECT_EQ(queued[0].upload.mime_type, std::nullopt);  // a file's kind is the host's to judge

  // Sending the first starts reading the second; the queue is gone once that one is sent.
  EXPECT_TRUE(p.send(run_job(second)).empty());
  auto later = p.next_command();
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(std::get<share_engine::relay_command::QueueAttachments>(*later).attachments.at(0).upload.name,
            "beta.txt");
  // A queue with nothing left is erased from the map, not kept as an empty entry.
  EXPECT_TRUE(p.app.attachment_queues.empty());
}

TEST(RelayAttachments, FilesPastedIntoAJoinedPaneAreAttachedNotTyped) {
  JoinedPane p;
  test_support::RecordingClipboard clipboard;
  // The clipboard offers text as well as files. The files have to win, or "text" would be typed
  // into the host's terminal.
  clipboard.copied = "text";
  clipboard.files = {write_file(p.files.path() / "a.txt", "a"), write_file(p.files.path() / "b.txt", "b")};
  const runtime::Task read =
      app::app_update(p.app, panes::PaneTerminalEvent{runtime::terminal_event::Paste{}, p.pane},
                      {.clipboard = &clipboard, .desktop = &p.desktop});
  EXPECT_EQ(p.notice(), "preparing 2 attachment(s)…");
  EXPECT_EQ(p.typed->size(), 0u);  // nothing typed into the host's terminal
  (void)p.send(run_job(read));
  auto command = p.next_command();
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(std::get<share_engine::relay_command::QueueAttachments>(*command).attachments.size(), 2u);
}

TEST(RelayAttachments, AnImagePastedIntoAJoinedPaneTravelsAsANumberedPng) {
  JoinedPane p;
  test_support::RecordingClipboard clipboard;
  // Two pixels by one at four bytes each: 2 x 1 x 4 = 8 bytes, which is what the buffer holds.
  clipboard.picture = clipboard::ClipboardImage{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
  const app::UpdateContext context{.clipboard = &clipboard, .desktop = &p.desktop};
  // Two pastes, since the number at the end of the name comes from a counter in the app: the first
  // file ends in "-0.png", the second in "-1.png".
  for (const std::string counter : {"0", "1"}) {
    const runtime::Task read =
        app::app_update(p.app, panes::PaneTerminalEvent{runtime::terminal_event::Paste{}, p.pane}, context);
    EXPECT_EQ(p.notice(), "preparing 1 attachment(s)…");
    (void)p.send(run_job(read));
    EXPECT_EQ(p.notice(), "queued attachment batch");
    auto command = p.next_command();
    ASSERT_TRUE(command.has_value());
    const auto& sent = std::get<share_engine::relay_command::QueueAttachments>(*command).attachments;
    ASSERT_EQ(sent.size(), 1u);
    const std::string& name = sent[0].upload.name;
    // Only the two ends of the name are pinned; what stands between the prefix and the counter is
    // left open.
    EXPECT_TRUE(name.starts_with("velbrin-paste-") && name.ends_with("-" + counter + ".png")) << name;
    EXPECT_EQ(sent[0].upload.mime_type, std::optional<std::string>("image/png"));
    const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The PNG signature shows that encoded data is sent, not the raw pixels. The size is asserted
    // first because `std::equal` reads as many bytes as the signature has.
    ASSERT_GE(sent[0].upload.data.size(), signature.size());
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), sent[0].upload.data.begin()));
  }
  EXPECT_EQ(p.typed->size(), 0u);  // nothing typed into the host's terminal
  // Counters 0 and 1 have been used, so the next image would get 2.
  EXPECT_EQ(p.app.paste_image_counter, 2u);

  // An image that does not encode is reported, and nothing is sent.
  test_support::RecordingClipboard broken;
  // Seven bytes where 2 x 1 x 4 = 8 are needed. This is found while handling the paste, so the
  // task is empty and there is no job to run.
  broken.picture = clipboard::ClipboardImage{2, 1, std::vector<std::uint8_t>(7)};
  EXPECT_TRUE(app::app_update(p.app, panes::PaneTerminalEvent{runtime::terminal_event::Paste{}, p.pane},
                              {.clipboard = &broken})
                  .empty());
  EXPECT_EQ(p.notice(), "paste image failed: image buffer 7 != 2x1x4");
  EXPECT_FALSE(p.next_command().has_value());
}

TEST(RelayAttachments, AFailedBatchIsReportedAndTheNextOneStillStarts) {
  JoinedPane p;
  // The drop is accepted and still yields a job; that the path is a folder comes out only when the
  // job runs.
  const runtime::Task first = p.drop(p.files.path());  // a folder cannot be sent
  (void)p.drop(write_file(p.files.path() / "notes.md", "# notes"));
  // The failure's message returns the job for the waiting batch, just as a success does. Without
  // that hand-over "notes.md" would stay queued with nothing left to start it.
  const runtime::Task next = p.send(run_job(first));
  EXPECT_EQ(p.notice(), "attach failed: " + p.files.path().string() + " is not a regular file");
  EXPECT_FALSE(p.next_command().has_value());
  (void)p.send(run_job(next));
  EXPECT_EQ(p.notice(), "queued attachment batch");
}

TEST(RelayAttachments, DisconnectedRelaysAndGonePanesSendNothing) {
  JoinedPane disconnected;
  share_state::mark_relay_disconnected(disconnected.handle.relay, "broker went away");
  // Refused at the drop, before any file is read, so no job and no queue entry come of it.
  EXPECT_TRUE(disconnected.drop(write_file(disconnected.files.path() / "a.txt", "a")).empty());
  EXPECT_EQ(disconnected.notice(), "attach failed: Live Share relay is disconnected");
  EXPECT_TRUE(disconnected.app.attachment_queues.empty());

  // A result for an earlier session of the slot is dropped with its queue, and the user told.
  JoinedPane replaced;
  // This job remembers generation 7, and the second drop waits behind it.
  const runtime::Task read = replaced.drop(write_file(replaced.files.path() / "a.txt", "a"));
  (void)replaced.drop(write_file(replaced.files.path() / "b.txt", "b"));
  // Makes the slot look as if a later join had taken it: same pane id, but generation 8 where the
  // pending read carries 7.
  replaced.app.panes.find(replaced.pane)->joined_generation = kJoin + 1;
  // Cleared so that the notice checked below can come only from the late result, not from the
  // drops above.
  replaced.app.status_notice.reset();
  // The empty task also shows that "b.txt" is not read: it was meant for the session that is gone.
  EXPECT_TRUE(replaced.send(run_job(read)).empty());
  EXPECT_FALSE(replaced.next_command().has_value());
  EXPECT_TRUE(replaced.app.attachment_queues.empty());
  EXPECT_EQ(replaced.notice(), "attach failed: relay session is no longer available");
}

// A local shell pane whose input the test reads.
struct LocalPane {
  app::App app;
  // Shared with the writer's callback, which holds its own pointer. The text can therefore still
  // be read after a test has removed the pane.
  std::shared_ptr<std::string> typed = std::make_shared<std::string>();
  dock::PaneId pane;
  LocalPane() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    // Has no relay and no joined share, which makes it a local pane to the handlers. Input goes
    // straight into `typed` through the writer.
    pane = app.panes.insert({.label = "shell",
                             .terminal = session::new_terminal(vt::make_locked_screen(80, 24)),
                             .writer = std::make_shared<session::SessionWriter>(
                                 [typed = typed](std::string_view bytes) { typed->append(bytes); })});
    auto& dock = app.window_states.at(kWindow).dock;
    dock.insert_tab(*dock.focused, 0, pane);
  }
  std::string notice() const { return app.status_notice ? app.status_notice->text : ""; }
};

TEST(LocalAttachments, ADroppedFileIsMentionedToTheProgramWhereItIs) {
  LocalPane p;
  // Nothing has to be uploaded for a local shell, so the answer is a message that is ready at
  // once. The test delivers it by hand, as the event loop would.
  runtime::Task done =
      app::app_update(p.app, workspace::WindowEvent{runtime::FileDropped{"/data/report one.csv"}}, {});
  ASSERT_EQ(done.items.size(), 1u);
  (void)app::app_update(p.app, std::get<runtime::ReadyMessage>(done.items.front()).message, {});
  // The path goes in as it is, its inner space unquoted, with a blank on either side to set it off
  // from what is already on the line.
  EXPECT_EQ(*p.typed, " @/data/report one.csv ");
  EXPECT_EQ(p.notice(), "attached 1 file(s)");
}

TEST(LocalAttachments, UploadResultsMentionTheirPathsOnlyInALivePane) {
  // `gone` removes the pane before the result arrives; `typed` and `notice` are what must be left
  // afterwards, empty for nothing.
  struct Case {
    const char* name;
    runtime::Outcome<std::vector<std::string>> outcome;
    bool gone;
    std::string typed;
    std::string notice;
  };
  const Case cases[] = {
      {"no paths", std::vector<std::string>{}, false, "", ""},
      {"an empty path is not mentioned but counted", std::vector<std::string>{"", "p"}, false, " @p ",
       "attached 2 file(s)"},
      {"a failure", fail(std::string("host unreachable")), false, "", "attach failed: host unreachable"},
      {"a pane that is gone", std::vector<std::string>{"p"}, true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalPane p;
    // Taken while the pane still exists, because the token is made from its session. The result
    // carries it together with the pane's id, as an upload begun earlier would.
    const std::string token = pane_table::session_token(*p.app.panes.find(p.pane));
    if (c.gone) p.app.panes.remove(p.pane);
    (void)app::app_update(p.app, panes::AttachmentUploadDone{false, 0, c.outcome, p.pane.value, token}, {});
    // For the paths "" and "p" only " @p " is typed, while the notice counts both: "attached 2
    // file(s)".
    EXPECT_EQ(*p.typed, c.typed);
    EXPECT_EQ(p.notice(), c.notice);
  }
}

TEST(StageShareAttachments, PastedItemsGetSafeNamesAndTheSameLimit) {
  using share_engine::PastedAttachment;
  // The second item is exactly at the size limit, which still passes, and has no name at all.
  auto staged = share_engine::stage_share_attachments(
      {share_engine::PastedAttachment{"../shot.png", {1, 2, 3}},
       share_engine::PastedAttachment{"", std::vector<std::uint8_t>(share_engine::kMaxTransferFileBytes)}});
  ASSERT_TRUE(staged) << staged.error();
  // Compared with the helper's own answer: this pins that staging uses it, not what the resulting
  // name looks like.
  EXPECT_EQ(staged->at(0).name, share_engine::safe_transfer_file_name("../shot.png"));
  EXPECT_EQ(staged->at(0).data, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(staged->at(1).name, "attachment");
  // The three bytes are not a PNG, so the type cannot have been read from the content.
  EXPECT_EQ(staged->at(0).mime_type, std::optional<std::string>("image/png"));
  // One byte above the limit is enough to refuse it, and the call then gives an error instead of a
  // shortened list.
  auto over = share_engine::stage_share_attachments({share_engine::PastedAttachment{
      "big.png", std::vector<std::uint8_t>(share_engine::kMaxTransferFileBytes + 1)}});
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), "attachment exceeds the 20 MiB limit");
}

TEST(StageShareAttachments, ANameThatIsNotUtf8IsSentAsValidText) {
  testing_support::TempFolder folder;
  // Neither byte is valid UTF-8 here: 0xE9 would need two continuation bytes but a space follows,
  // and 0xFF never occurs in UTF-8. Each is replaced by one U+FFFD, the bytes EF BF BD expected
  // below.
  const auto file = write_file(folder.path() / "caf\xe9 \xff.txt", "menu");
  auto staged = share_engine::stage_share_attachments({file});
  ASSERT_TRUE(staged) << staged.error();
  EXPECT_EQ(staged->front().name, "caf\xef\xbf\xbd \xef\xbf\xbd.txt");
  // All four bytes of "menu" arrive, so the file was opened by its real name and only the name
  // that is sent was changed.
  EXPECT_EQ(staged->front().data.size(), 4u);
}

TEST(StageShareAttachments, OnlyRegularFilesWithinTheLimitsAreRead) {
  testing_support::TempFolder folder;
  const auto path = [&](const char* name) { return folder.path() / name; };
  // `ftruncate` sets the size without writing the content, so files around the 20 MiB limit cost
  // little to make.
  const auto sized = [&](const char* name, std::uint64_t size) {
    const auto file = path(name);
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY, 0600);
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
    return file;
  };
  // The link points to a regular file and must be refused all the same: the entry itself is
  // judged, not what it leads to.
  std::filesystem::create_symlink(write_file(path("real.txt"), "real"), path("link.txt"));
  // One file named seventeen times. The limit of sixteen counts entries, not different files.
  const std::vector<std::filesystem::path> seventeen(17, path("real.txt"));
  struct Case {
    std::vector<std::filesystem::path> files;
    std::string error;  // empty: staged
  };
  // The cases sit on both sides of each border: the size limit and one byte more, a readable file
  // alone and next to a missing one. In the last pair one bad file fails the whole batch.
  const Case cases[] = {
      {{path("real.txt")}, ""},
      {{sized("limit.bin", share_engine::kMaxTransferFileBytes)}, ""},
      {{sized("over.bin", share_engine::kMaxTransferFileBytes + 1)}, "attachment exceeds the 20 MiB limit"},
      {{path("link.txt")}, path("link.txt").string() + " is not a regular file"},
      {{folder.path()}, folder.path().string() + " is not a regular file"},
      {{path("real.txt"), path("missing.txt")},
       "read " + path("missing.txt").string() + ": No such file or directory"},
      {seventeen, "at most 16 attachments can be queued at once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.front().string());
    // Built from iterators because the function's list also takes pasted items; each path is
    // converted to that element type.
    auto staged = share_engine::stage_share_attachments({c.files.begin(), c.files.end()});
    if (c.error.empty()) {
      ASSERT_TRUE(staged) << staged.error();
      EXPECT_EQ(staged->size(), c.files.size());
      EXPECT_EQ(staged->front().data.size(), std::filesystem::file_size(c.files.front()));
    } else {
      ASSERT_FALSE(staged);
      EXPECT_EQ(staged.error(), c.error);
    }
  }
}

TEST(RelayDownloads, AClickedPathIsAskedOfTheHostAndItsFileOpenedHere) {
  JoinedPane p;
  // The returned job waits for the engine's answer. Run it only after the reply has been set, or
  // the test waits with it.
  const runtime::Task wait = p.send(click(p.pane, "docs/notes.txt"));
  EXPECT_EQ(p.notice(), "downloading notes.txt…");
  auto command = p.next_command();
  ASSERT_TRUE(command.has_value());
  auto& fetch = std::get<share_engine::relay_command::FetchFile>(*command);
  // The host gets the whole path as clicked; only the notice shortens it to the file name.
  EXPECT_EQ(std::string(fetch.path.begin(), fetch.path.end()), "docs/notes.txt");
  EXPECT_EQ(fetch.target_kind, static_cast<std::uint8_t>(pathlink::LinkKind::RelativePath));

  // The engine's answer: the staged file.
  std::filesystem::create_directories(p.files.path() / "transfer");
  const auto staged = write_file(p.files.path() / "transfer" / "notes.txt", "from the host");
  // `fetch` refers into `command`, so the command must still be alive here. The value is kept for
  // the job, which picks it up when it runs below.
  fetch.reply.set_value(staged);
  // The staged file's message does not open anything yet: it returns a second job, and only that
  // one asks the desktop.
  const runtime::Task open = p.send(run_job(wait));
  EXPECT_TRUE(p.desktop.urls.empty()) << "the desktop is asked on the blocking pool";
  EXPECT_TRUE(p.send(run_job(open)).empty());
  EXPECT_EQ(p.desktop.urls, std::vector<std::string>{"file://" + staged.string()});
  EXPECT_EQ(p.notice(), "opened notes.txt");
}

TEST(RelayDownloads, ResultsAreOpenedOnlyForTheirRoomAndOnlyWhenSafe) {
  JoinedPane p;
  const std::string room = p.handle.room_id.to_text();
  std::filesystem::create_directories(p.files.path() / "t1");
  const auto script = write_file(p.files.path() / "t1" / "run.sh", "#!/bin/sh\n");
  // Room, pane and generation all match, so this refusal is about the file's type alone.
  p.send(LiveShareDownloadStaged{room, StagedDownload{script}, p.pane.value, kJoin});
  EXPECT_EQ(p.notice(), "open failed: downloaded file type is not safe to open");

  p.send(LiveShareDownloadStaged{room, fail(std::string("host refused the file")), p.pane.value, kJoin});
  EXPECT_EQ(p.notice(), "open failed: host refused the file");

  // Another room's file, or a file for a session no longer in the slot, is removed unopened.
  std::filesystem::create_directories(p.files.path() / "t2");
  std::filesystem::create_directories(p.files.path() / "t3");
  // Each file has a folder of its own because the cleanup takes the folder along with the file; a
  // shared one would lose its other files too.
  const auto other_room = write_file(p.files.path() / "t2" / "a.txt", "a");
  const auto other_join = write_file(p.files.path() / "t3" / "b.txt", "b");
  // Here only the room is wrong. In the next message the room is right and the generation is 8
  // where the slot holds 7, so each check is tested by itself.
  p.send(LiveShareDownloadStaged{"another-room", StagedDownload{other_room}, p.pane.value, kJoin});
  p.send(LiveShareDownloadStaged{room, StagedDownload{other_join}, p.pane.value, kJoin + 1});
  EXPECT_FALSE(std::filesystem::exists(p.files.path() / "t2"));
  EXPECT_FALSE(std::filesystem::exists(p.files.path() / "t3"));
  EXPECT_TRUE(p.desktop.urls.empty());
}

// One rule decides for a file clicked in a local pane and for a file downloaded from the host;
// each way keeps its own notice. A large document asks when clicked; a download of one (it passed
// the staging cap) opens.
TEST(RelayDownloads, DownloadsAndClickedFilesAreJudgedByTheSameRule) {
  constexpr std::string_view kUnsafe = "open failed: downloaded file type is not safe to open";
  constexpr std::string_view kAsks = "(asks)";
  // Each case makes one entry on disk and gives the outcome for both ways in. An empty
  // `downloaded` means the file opens, so the notice is then built from the name.
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    std::string clicked;     // notice, or kAsks
    std::string downloaded;  // notice; empty: opened
  } cases[] = {
      {"tool",
       [](const auto& path) {
         // The literal is split because a hex escape takes every hex digit that follows: in
         // "\x7fELF" the E would become part of the number.
         write_file(path,
                    "\x7f"
                    "ELF");
         ::chmod(path.c_str(), 0755);
       },
       "won't run programs: tool", std::string(kUnsafe)},
      {"setup.sh", [](const auto& path) { write_file(path, "echo hi\n"); }, "won't run programs: setup.sh",
       std::string(kUnsafe)},
      {"big.txt",
       [](const auto& path) {
         write_file(path, "x");
         // 25 x 1,048,576 bytes, reached by growing a one-byte file, so the size is real without
         // the content being written.
         std::filesystem::resize_file(path, 26'214'400);
       },
       std::string(kAsks), ""},
      {"notes.txt", [](const auto& path) { write_file(path, "notes"); }, "opened notes.txt", ""},
      {"folder", [](const auto& path) { std::filesystem::create_directory(path); }, "opened folder",
       std::string(kUnsafe)},
      {"feed.txt", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       "can't open for this target", std::string(kUnsafe)},
  };
  for (const auto& c : cases) {
    // A new app for each case, so that a pending question or an opened URL cannot carry over to
    // the next.
    JoinedPane p;
    const dock::PaneId local = p.app.panes.insert({.label = "local"});
    auto& dock = p.app.window_states.at(kWindow).dock;
    dock.insert_tab(*dock.focused, 1, local);
    const std::filesystem::path file = p.files.path() / c.name;
    // Must come before the click, since the entry on disk is what gets judged. "feed.txt" ends
    // like the two documents that open but is a FIFO, and is refused both ways.
    c.make(file);

    p.settle(p.send(panes::PaneTerminalEvent{
        runtime::terminal_event::OpenLink{pathlink::LocalPath{file, false}, std::nullopt, 0, 0}, local}));
    // `kAsks` is a marker and not a notice: the app holds the file in `pending_open_file` until
    // the user answers.
    if (c.clicked == kAsks) {
      EXPECT_TRUE(p.app.pending_open_file.has_value()) << c.name;
    } else {
      EXPECT_EQ(p.notice(), c.clicked) << c.name;
    }
    // "(asks)" does not begin with "opened", so a file that is still being asked about must not
    // have reached the desktop.
    const bool clicked_opened = c.clicked.starts_with("opened");
    EXPECT_EQ(p.desktop.urls.size(), clicked_opened ? 1u : 0u) << c.name;

    // The same file now comes in as a download. Without clearing, the click's URL and notice could
    // be taken for the download's.
    p.desktop.urls.clear();
    p.app.status_notice.reset();
    p.settle(p.send(
        LiveShareDownloadStaged{p.handle.room_id.to_text(), StagedDownload{file}, p.pane.value, kJoin}));
    if (c.downloaded.empty()) {
      EXPECT_EQ(p.desktop.urls, std::vector<std::string>{"file://" + file.string()}) << c.name;
      EXPECT_EQ(p.notice(), "opened " + std::string(c.name)) << c.name;
    } else {
      EXPECT_TRUE(p.desktop.urls.empty()) << c.name;
      EXPECT_EQ(p.notice(), c.downloaded) << c.name;
    }
  }
}

TEST(RelayDownloads, AFetchTheEngineDropsIsReportedAsCancelled) {
  JoinedPane p;
  const runtime::Task wait = p.send(click(p.pane, "docs/notes.txt"));
  auto command = p.next_command();
  ASSERT_TRUE(command.has_value());
  // Destroying the command destroys the promise inside it without a value. The waiting future then
  // ends with an error instead of blocking for good, and the job turns that into the message
  // checked below.
  command.reset();  // the engine lets go of the request without answering
  EXPECT_TRUE(p.send(run_job(wait)).empty());
  EXPECT_EQ(p.notice(), "open failed: Live Share file fetch was cancelled");
  EXPECT_TRUE(p.desktop.urls.empty());
}

TEST(RelayDownloads, PathsInPanesWithoutALiveRelayAreRefused) {
  JoinedPane disconnected;
  share_state::mark_relay_disconnected(disconnected.handle.relay, "broker went away");
  // Refused on the click itself: there is no task that waits for an answer and no command left in
  // the queue.
  EXPECT_TRUE(disconnected.send(click(disconnected.pane, "notes.txt")).empty());
  EXPECT_EQ(disconnected.notice(), "open failed: Live Share relay is disconnected");
  EXPECT_FALSE(disconnected.next_command().has_value());

  JoinedPane left;
  // The app does have a live relay, but in another pane. A path clicked here must not be asked of
  // that pane's host.
  const dock::PaneId local = left.app.panes.insert({.label = "local"});
  EXPECT_TRUE(left.send(click(local, "notes.txt")).empty());
  EXPECT_EQ(left.notice(), "open failed: relay session is no longer available");
}

TEST(LeaveRelayedSession, AJoinedPaneAsksItsEngineToLeaveAndOtherPanesAreNotRelayed) {
  JoinedPane p;
  p.send(LeaveRelayedSession{p.pane.value});
  auto command = p.next_command();
  ASSERT_TRUE(command.has_value());
  EXPECT_TRUE(std::holds_alternative<share_engine::relay_command::Disconnect>(*command));
  // A request the engine can take is sent without a notice; the user is told something only when
  // it fails.
  EXPECT_EQ(p.notice(), "");

  // The engine's queue is closed once it has ended.
  p.handle.commands->close();
  // The pane still counts as relayed, so the handler tries to send and reports the closed queue,
  // not "not relayed".
  p.send(LeaveRelayedSession{p.pane.value});
  EXPECT_EQ(p.notice(), "relay command queue is unavailable");

  const dock::PaneId local = p.app.panes.insert({.label = "local"});
  p.send(LeaveRelayedSession{local.value});
  EXPECT_EQ(p.notice(), "this session is not relayed");
  p.app.status_notice.reset();
  // An id that names no pane at all gets the same answer as a local pane.
  p.send(LeaveRelayedSession{local.value + 5});
  EXPECT_EQ(p.notice(), "this session is not relayed");
}

TEST(StopSharing, TheRoomEndsAndTheTerminalStays) {
  app::App app;
  auto terminal = session::new_terminal(vt::make_locked_screen(80, 24));
  // No engine reads this queue, so the commands stay in it for the test to collect at the end.
  auto commands = std::make_shared<job_threads::BoundedQueue<share_engine::SharingCommand>>(4);
  auto sharing = share_state::make_sharing_state(std::nullopt, {});
  // The handle gets a default `EngineThread`, so no engine runs. The terminal and the sharing
  // state are also held by the test, to compare them after the stop.
  const dock::PaneId shared =
      app.panes.insert({.label = "shell",
                        .share = sharing,
                        .share_host = std::make_shared<share_engine::ShareHandle>(
                            commands, terminal, sharing,
                            std::make_shared<share_state::Guarded<relay::payload::SessionMetadata>>(), 1,
                            share_engine::EngineThread()),
                        .terminal = terminal});
  const dock::PaneId plain = app.panes.insert({.label = "plain"});

  (void)app::app_update(app, StopSharing{plain.value}, {});
  // Stopping a pane that is not shared does nothing, not even a notice.
  EXPECT_FALSE(app.status_notice.has_value());

  (void)app::app_update(app, StopSharing{shared.value}, {});
  EXPECT_EQ(app.status_notice->text, "session sharing stopped; terminal remains active");
  const pane_table::PaneSession& session = *app.panes.find(shared);
  // Only the handle to the engine is let go. The pane keeps its place in the table and the very
  // same terminal object.
  EXPECT_FALSE(session.share_host);
  EXPECT_EQ(session.terminal, terminal);
  EXPECT_EQ(session.share, sharing);  // the tab still shows how the share ended
  // The engine is told to stop (after the description the first refresh pushed), and nothing
  // more can reach it.
  std::vector<std::size_t> kinds;
  while (auto command = commands->receive()) kinds.push_back(command->index());
  // The numbers are positions in the command variant. The loop above takes what was queued before
  // the close and ends because the queue is closed; on an open queue `receive` would wait for
  // more.
  EXPECT_EQ(kinds, (std::vector<std::size_t>{1, 2}));  // MetadataUpdate, StopSharing
  EXPECT_TRUE(commands->closed());
}

}  // namespace
}  // namespace velbrin::live_share
