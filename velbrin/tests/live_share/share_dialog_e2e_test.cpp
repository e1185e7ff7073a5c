// Sharing a pane from the application's handlers: the share dialog starts a room for a real
// shell on the loopback broker, the link lands on the clipboard and a joiner follows the shell.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "../support/blocking_jobs.h"
#include "../support/recording_clipboard.h"
#include "../support/recording_url_opener.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "desktop/desktop_opener.h"
#include "redraw/redraw_signal.h"
#include "secrets/memory_secret_store.h"
#include "share_engine/host_files.h"
#include "share_engine/joined_share.h"
#include "share_fixture.h"
#include "stores/recent_live_shares.h"
#include "testing/temp_folder.h"
#include "tests/support/broker_client.h"

namespace velbrin::share_engine {
namespace {

using broker::testing::RunningBroker;
using test_support::RecordingClipboard;
using namespace testing;

std::optional<relay::Invite> current_invite(const share_state::SharedSharingState& state) {
  return *state->record.with([](share_state::SharingState& s) { return s.invite; });
}

app::App app_with_window(std::uint16_t broker_port) {
  app::App app;
  app::handle_window_opened(
      app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
  app::handle_window_focused(app, runtime::WindowId{1});
  app.allow_insecure_loopback = true;
  app.relay_url = *relay::parse_broker_url(invite_url(broker_port), true);
  return app;
}

// Runs the task's one blocking job here, as the pool would, and hands its message back.
void run_job(app::App& app, runtime::Task task, const app::UpdateContext& context) {
  const auto job = std::ranges::find_if(task.items, [](const runtime::TaskItem& item) {
    return std::holds_alternative<runtime::BlockingJob>(item);
  });
  ASSERT_NE(job, task.items.end());
  (void)app::app_update(app, std::get<runtime::BlockingJob>(*job).run(), context);
}

TEST(ShareDialogEndToEnd, StartingASharedPaneFromTheDialogLetsAJoinerFollowItsShell) {
  RunningBroker broker;
  HostShell shell = start_shell();
  shell.spawn.writer->write("echo from-the-host\n");
  ASSERT_TRUE(eventually([&] { return shows(*shell.terminal, "from-the-host\n"); }));

  app::App app;
  app::handle_window_opened(
      app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
  app::handle_window_focused(app, runtime::WindowId{1});
  app.allow_insecure_loopback = true;
  app.relay_url = *relay::parse_broker_url(invite_url(broker.port()), true);
  const dock::PaneId pane = app.panes.insert({.label = "shell",
                                              .cwd = "/home/dev/project",
                                              .terminal = shell.terminal,
                                              .writer = shell.spawn.writer,
                                              .child = shell.spawn.handle});
  RecordingClipboard clipboard;
  const app::UpdateContext context{.clipboard = &clipboard};

  (void)app::app_update(app, live_share::OpenShareDialog{pane.value}, context);
  ASSERT_TRUE(app.share_dialog.has_value());
  EXPECT_EQ(app.share_dialog->label, "project");
  EXPECT_FALSE(app.share_dialog->use_other_server);

  runtime::Task start = app::app_update(app, live_share::ShareConnect{}, context);
  // The room is made on the blocking pool; the session's status is refreshed beside it.
  ASSERT_EQ(start.items.size(), 2u);
  const auto* refresh = std::get_if<runtime::ReadyMessage>(&start.items.back());
  ASSERT_NE(refresh, nullptr);
  EXPECT_NE(refresh->message.get_if<agents::PollLocalAgentStatus>(), nullptr);
  EXPECT_TRUE(app.panes.find(pane)->share_starting);
  run_job(app, std::move(start), context);

  const pane_table::PaneSession& session = *app.panes.find(pane);
  ASSERT_TRUE(session.share_host) << (app.share_dialog && app.share_dialog->error ? *app.share_dialog->error
                                                                                  : "");
  EXPECT_FALSE(session.share_starting);
  EXPECT_FALSE(app.share_dialog.has_value());
  // A loopback ws broker gets no browser link: the invite itself is copied, and said so.
  EXPECT_EQ(app.status_notice->text, "Live Share connected; invite copied");
  auto invite = relay::parse_invite(clipboard.copied, true);
  ASSERT_TRUE(invite) << clipboard.copied;
  EXPECT_EQ(invite->label, "project");
  Joiner joiner(*invite);
  EXPECT_TRUE(eventually([&] { return screen_text(*joiner.terminal) == screen_text(*shell.terminal); }))
      << screen_text(*joiner.terminal);

  (void)app::app_update(app, live_share::RotateShareInvite{pane.value}, context);
  EXPECT_EQ(app.status_notice->text, "invite rotation requested");
  const std::string first_invite = clipboard.copied;
  EXPECT_TRUE(
      eventually([&] { return relay::build_invite(*current_invite(session.share)).view() != first_invite; }));

  (void)app::app_update(app, live_share::CopyShareBrowserLink{pane.value}, context);
  EXPECT_EQ(app.status_notice->text, "session invite copied");
  EXPECT_EQ(clipboard.copied, relay::build_invite(*current_invite(session.share)).view());

  // Removing the pane drops the room's handle: the joiner sees the share end.
  std::optional<pane_table::PaneSession> removed = app.panes.remove(pane);
  removed.reset();
  EXPECT_TRUE(eventually([&] { return !share_state::relay_connected(joiner.handle.relay); }));
  shell.spawn.writer->write("exit\n");
}

}  // namespace
namespace {

TEST(ShareDialogEndToEnd, ASecondAppJoinsThroughTheJoinDialogAndTypesIntoTheHostShell) {
  RunningBroker broker;
  HostShell shell = start_shell();
  shell.spawn.writer->write("echo host-ready\n");
  ASSERT_TRUE(eventually([&] { return shows(*shell.terminal, "host-ready\n"); }));

  app::App host = app_with_window(broker.port());
  const dock::PaneId shared = host.panes.insert({.label = "shell",
                                                 .cwd = "/home/dev/project",
                                                 .terminal = shell.terminal,
                                                 .writer = shell.spawn.writer,
                                                 .child = shell.spawn.handle});
  RecordingClipboard clipboard;
  const app::UpdateContext host_context{.clipboard = &clipboard};
  (void)app::app_update(host, live_share::OpenShareDialog{shared.value}, host_context);
  run_job(host, app::app_update(host, live_share::ShareConnect{}, host_context), host_context);
  ASSERT_TRUE(host.panes.find(shared)->share_host);

  // The joiner pastes the copied invite into its join dialog.
  app::App guest = app_with_window(broker.port());
  auto saved_invites = std::make_shared<secrets::MemorySecretStore>();
  guest.secret_store = saved_invites;
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "share-dialog-e2e";
  std::filesystem::create_directories(folder);
  guest.recent_live_share_store = folder / "recent_live_shares.json";
  std::filesystem::remove(*guest.recent_live_share_store);
  const app::UpdateContext guest_context;
  (void)app::app_update(guest, live_share::OpenJoinDialog{}, guest_context);
  (void)app::app_update(guest, live_share::JoinInviteChanged{clipboard.copied}, guest_context);
  runtime::Task join = app::app_update(guest, live_share::SubmitJoinInvite{}, guest_context);
  ASSERT_EQ(join.items.size(), 1u);
  runtime::Task persist =
      app::app_update(guest, std::get<runtime::BlockingJob>(join.items.front()).run(), guest_context);
  ASSERT_FALSE(guest.join_dialog.has_value()) << *guest.join_dialog->error;
  EXPECT_EQ(guest.status_notice->text, "joined live session");
  // The invite is saved in the secret store and the session listed as recent.
  run_job(guest, std::move(persist), guest_context);
  EXPECT_EQ(guest.status_notice->text, "joined live session");
  const auto recent = stores::load_recent_live_shares(guest.recent_live_share_store);
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_EQ(recent.front().title, "project");
  EXPECT_EQ(recent.front().broker_host, fmt::format("127.0.0.1:{}", broker.port()));
  EXPECT_EQ(recent.front().room_id, relay::parse_invite(clipboard.copied, true)->sid.to_text());
  EXPECT_EQ(*saved_invites->get("live-share-invite:" + recent.front().room_id), clipboard.copied);

  // The joined session is the new active tab of the window's focused group.
  const runtime::WindowState& window = guest.window_states.at(runtime::WindowId{1});
  const auto tabs = window.dock.tabs_of(*window.dock.focused);
  ASSERT_EQ(tabs->panes.size(), 1u);
  const dock::PaneId joined = tabs->panes.front();
  const pane_table::PaneSession& session = *guest.panes.find(joined);
  EXPECT_EQ(session.label, "project");
  EXPECT_FALSE(session.child);
  ASSERT_TRUE(session.relay);
  EXPECT_TRUE(eventually([&] { return screen_text(*session.terminal) == screen_text(*shell.terminal); }));

  // Typing into the joined pane goes through the relay into the host's shell.
  (void)app::app_update(
      guest, panes::PaneTerminalEvent{runtime::terminal_event::CommitText{"echo guest-$((6*7))\n"}, joined},
      guest_context);
  EXPECT_TRUE(eventually([&] { return shows(*shell.terminal, "guest-42"); }));
  EXPECT_TRUE(eventually([&] { return shows(*session.terminal, "guest-42"); }));

  // Closing the joined pane leaves the room; the host keeps sharing.
  guest.panes.remove(joined).reset();
  EXPECT_TRUE(eventually([&] {
    return share_state::live_share_state_snapshot(host.panes.find(shared)->share).connected_viewers == 0;
  }));
  shell.spawn.writer->write("exit\n");
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Downloads are staged in the per-user data folder: this test process's own. The folder is
// resolved once per process, so a whole-binary run keeps whichever one an earlier test set.
struct UserFolder {
  testing_support::TempFolder folder;
  UserFolder() { ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1); }
};

// Removes a staged download with its transfer folder, then its room folder and the download
// folder when nothing else is left in them.
void remove_download(const std::filesystem::path& staged) {
  discard_staged_file(staged);
  std::error_code ignored;
  std::filesystem::remove(staged.parent_path().parent_path(), ignored);
  std::filesystem::remove(staged.parent_path().parent_path().parent_path(), ignored);
}

// A host App sharing a shell that works in `folder`, and a guest App that joined it through its
// join dialog.
struct JoinedApps {
  RunningBroker broker;
  HostShell shell = start_shell();
  app::App host = app_with_window(broker.port());
  dock::PaneId shared;
  RecordingClipboard clipboard;
  app::App guest = app_with_window(broker.port());
  dock::PaneId joined;
  testing_support::RecordingUrlOpener desktop;
  app::UpdateContext guest_context{.desktop = &desktop};

  explicit JoinedApps(const std::filesystem::path& folder) {
    shell.spawn.writer->write("cd '" + folder.string() + "' && echo in-folder\n");
    EXPECT_TRUE(eventually([&] { return shows(*shell.terminal, "in-folder\n"); }));
    shared = host.panes.insert({.label = "shell",
                                .cwd = folder.string(),
                                .terminal = shell.terminal,
                                .writer = shell.spawn.writer,
                                .child = shell.spawn.handle});
    const app::UpdateContext host_context{.clipboard = &clipboard};
    (void)app::app_update(host, live_share::OpenShareDialog{shared.value}, host_context);
    run_job(host, app::app_update(host, live_share::ShareConnect{}, host_context), host_context);

    (void)app::app_update(guest, live_share::OpenJoinDialog{}, guest_context);
    (void)app::app_update(guest, live_share::JoinInviteChanged{clipboard.copied}, guest_context);
    run_job(guest, app::app_update(guest, live_share::SubmitJoinInvite{}, guest_context), guest_context);
    const runtime::WindowState& window = guest.window_states.at(runtime::WindowId{1});
    joined = window.dock.tabs_of(*window.dock.focused)->panes.front();
  }
  ~JoinedApps() { shell.spawn.writer->write("exit\n"); }
};

TEST(ShareDialogEndToEnd, TheHostsNextStateRefreshTellsJoinersTheFolderItsShellMovedTo) {
  testing_support::TempFolder host_folder;
  std::filesystem::create_directory(host_folder.path() / "sub");
  UserFolder downloads_land_here;
  JoinedApps apps(host_folder.path());
  const auto joined_folder = [&] {
    return share_state::relay_state_snapshot(apps.guest.panes.find(apps.joined)->relay).metadata.folder;
  };
  ASSERT_EQ(joined_folder(), host_folder.path().string());

  apps.shell.spawn.writer->write("cd sub && echo moved\n");
  ASSERT_TRUE(eventually([&] { return shows(*apps.shell.terminal, "moved\n"); }));
  // Output alone publishes nothing; a session-state refresh does.
  (void)app::app_update(apps.host, panes::RepaintTick{redraw::REDRAW_CONTENT}, {});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(joined_folder(), host_folder.path().string());
  (void)app::app_update(apps.host, panes::RepaintTick{redraw::REDRAW_STATE}, {});
  EXPECT_TRUE(eventually([&] { return joined_folder() == (host_folder.path() / "sub").string(); }))
      << joined_folder();
  // The guest's tab follows at its own next state refresh.
  (void)app::app_update(apps.guest, panes::RepaintTick{redraw::REDRAW_STATE}, apps.guest_context);
  EXPECT_EQ(apps.guest.panes.find(apps.joined)->cwd, (host_folder.path() / "sub").string());

  // A name clicked now is the file in the folder the shell moved to.
  std::ofstream(host_folder.path() / "sub" / "inner.txt") << "inside sub";
  const runtime::AppMessage click = panes::PaneTerminalEvent{
      runtime::terminal_event::OpenLink{
          pathlink::Unresolved{{"inner.txt", std::nullopt, pathlink::LinkKind::FileName}}, std::nullopt, 0,
          0},
      apps.joined};
  test_support::settle(apps.guest, app::app_update(apps.guest, click, apps.guest_context),
                       apps.guest_context);
  ASSERT_EQ(apps.desktop.urls.size(), 1u) << apps.guest.status_notice->text;
  const std::filesystem::path staged = apps.desktop.urls.front().substr(std::string_view("file://").size());
  EXPECT_EQ(file_text(staged), "inside sub");
  remove_download(staged);
}

TEST(ShareDialogEndToEnd, AJoinedPaneSendsADroppedFileToTheHostAndOpensAFileItFetches) {
  testing_support::TempFolder host_folder;
  testing_support::TempFolder guest_folder;
  UserFolder downloads_land_here;
  std::ofstream(host_folder.path() / "report.txt") << "from the host";
  std::ofstream(guest_folder.path() / "drop.txt") << "from the guest";
  JoinedApps apps(host_folder.path());
  ASSERT_TRUE(apps.host.panes.find(apps.shared)->share_host);
  ASSERT_TRUE(apps.guest.panes.find(apps.joined)->joined);
  // The guest knows the host session's folder; its tab is named after it.
  EXPECT_EQ(share_state::relay_state_snapshot(apps.guest.panes.find(apps.joined)->relay).metadata.folder,
            host_folder.path().string());
  EXPECT_EQ(apps.guest.panes.find(apps.joined)->cwd, host_folder.path().string());

  // A file dropped on the guest's window goes to its joined pane and is stored in the host's folder.
  run_job(apps.guest,
          app::app_update(apps.guest,
                          workspace::WindowEvent{runtime::FileDropped{guest_folder.path() / "drop.txt"}},
                          apps.guest_context),
          apps.guest_context);
  EXPECT_EQ(apps.guest.status_notice->text, "queued attachment batch");
  const auto uploads = host_folder.path() / ".velbrin" / "upload";
  EXPECT_TRUE(eventually([&] {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(uploads, error))
      if (file_text(entry.path()) == "from the guest") return true;
    return false;
  }));

  // A fetch waits for the upload to finish on the guest's side too.
  const FileTransferState& transfers = apps.guest.panes.find(apps.joined)->joined->handle().transfers;
  EXPECT_TRUE(
      eventually([&] { return transfers->with([](FileTransferCounts& c) { return c.queued_count; }) == 0; }));

  // A file name clicked in the joined pane is fetched from the host, staged here and opened.
  const runtime::AppMessage click = panes::PaneTerminalEvent{
      runtime::terminal_event::OpenLink{
          pathlink::Unresolved{{"report.txt", std::nullopt, pathlink::LinkKind::FileName}}, std::nullopt, 0,
          0},
      apps.joined};
  test_support::settle(apps.guest, app::app_update(apps.guest, click, apps.guest_context),
                       apps.guest_context);
  ASSERT_EQ(apps.desktop.urls.size(), 1u) << apps.guest.status_notice->text;
  const std::filesystem::path staged = apps.desktop.urls.front().substr(std::string_view("file://").size());
  EXPECT_EQ(apps.guest.status_notice->text, "opened report.txt");
  EXPECT_EQ(file_text(staged), "from the host");
  EXPECT_EQ(staged.filename(), "report.txt");
  EXPECT_EQ(staged.parent_path().parent_path().parent_path().filename(), "live-share-open");
  remove_download(staged);
}

}  // namespace
}  // namespace velbrin::share_engine
