// What a pane that is not joined gives its program for dropped files and pasted images, by where
// its session runs: local, in a WSL distribution, or on an SSH host (whose upload itself is
// tested against a real sshd).

#include <gtest/gtest.h>

#include <fstream>

#include "../../support/blocking_jobs.h"
#include "../../support/recording_clipboard.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "attachments/upload_batch.h"
#include "live_share/host_session_place.h"
#include "pane_table/launch_target.h"
#include "pane_table/link_context.h"
#include "panes/share_metadata.h"
#include "pty_input/session_writer.h"
#include "session/terminal.h"
#include "testing/file_bytes.h"
#include "testing/temp_folder.h"
#include "vt/shared_screen.h"

namespace velbrin::panes {
namespace {

namespace fs = std::filesystem;
constexpr runtime::WindowId kWindow{3};

// A focused pane without a program, started in `cwd`, whose input the test reads.
struct Pane {
  app::App app;
  // Shared with the writer's callback, which holds its own copy of the pointer, so the text stays
  // valid for whichever of the two lasts longer.
  std::shared_ptr<std::string> typed = std::make_shared<std::string>();
  dock::PaneId pane;
  test_support::RecordingClipboard clipboard;

  // No target means a plain terminal, and no folder means the session's folder is not known;
  // several tests depend on these two cases.
  Pane(std::optional<pane_table::LaunchTarget> target, std::optional<std::string> cwd) {
    // The window must be open and focused first: the pane is put into its dock below, and a
    // dropped file arrives as a window event that names no pane.
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    pane = app.panes.insert({.label = "agent",
                             .cwd = std::move(cwd),
                             .launch_target = std::move(target),
                             .terminal = session::new_terminal(vt::make_locked_screen(80, 24)),
                             .writer = std::make_shared<session::SessionWriter>(
                                 [typed = typed](std::string_view bytes) { typed->append(bytes); })});
    auto& dock = app.window_states.at(kWindow).dock;
    dock.insert_tab(*dock.focused, 0, pane);
  }
  app::UpdateContext context() { return {.clipboard = &clipboard}; }
  // The drop's task run as the runtime would: its messages, then its blocking jobs.
  void drop(const fs::path& file) {
    runtime::Task task = app::app_update(app, workspace::WindowEvent{runtime::FileDropped{file}}, context());
    // Each ready message goes through the update again, which may return a further task, so that
    // task is settled before the next item is taken.
    for (runtime::TaskItem& item : task.items) {
      if (auto* ready = std::get_if<runtime::ReadyMessage>(&item))
        test_support::settle(app, app::app_update(app, std::move(ready->message), context()), context());
    }
    test_support::settle(app, std::move(task), context());
  }
  // Returns the task without running it, so a test can either settle it or look at what it holds.
  runtime::Task paste() {
    return app::app_update(app, PaneTerminalEvent{runtime::terminal_event::Paste{}, pane}, context());
  }
  std::string notice() const { return app.status_notice ? app.status_notice->text : ""; }
};

const pane_table::LaunchTarget kWsl = pane_table::launch_target::Wsl{"Ubuntu"};
const pane_table::LaunchTarget kSsh = pane_table::launch_target::Ssh{"dev@build", "/srv/project", 2222};
// A 1×1 opaque red image.
const clipboard::ClipboardImage kRed{1, 1, {255, 0, 0, 255}};

TEST(SessionAttachments, DroppedFilesAreMentionedAsTheSessionsProgramSeesThem) {
  struct Case {
    const char* name;
    std::optional<pane_table::LaunchTarget> target;
    fs::path dropped;
    std::string typed;
  };
  // A mention is "@" and the path with a space on either side, and a space within the path is left
  // as it is. For WSL a drive path is rewritten, so C:\data\a.csv becomes /mnt/c/data/a.csv, while
  // a path without a drive stays unchanged.
  const Case cases[] = {
      {"a plain terminal", std::nullopt, "/data/report one.csv", " @/data/report one.csv "},
      {"a local agent", pane_table::launch_target::Local{}, "/data/a.csv", " @/data/a.csv "},
      {"a WSL agent, drive path", kWsl, "C:\\data\\a.csv", " @/mnt/c/data/a.csv "},
      {"a WSL agent, path of this machine", kWsl, "/data/a.csv", " @/data/a.csv "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pane p(c.target, "/data");
    p.drop(c.dropped);
    EXPECT_EQ(*p.typed, c.typed);
    EXPECT_EQ(p.notice(), "attached 1 file(s)");
    // These sessions can read the file where it lies, so no upload is started and no card is
    // shown.
    EXPECT_TRUE(p.app.upload_jobs.empty());
  }
}

TEST(SessionAttachments, APastedImageIsWrittenUnderALocalSessionsFolderAndMentionedRelatively) {
  testing_support::TempFolder folder;
  Pane p(pane_table::launch_target::Local{}, folder.path().string());
  p.clipboard.picture = kRed;
  test_support::settle(p.app, p.paste(), p.context());
  const std::string name = "velbrin-paste-";
  // Must hold before the text is cut below, since substr throws when its start is past the end.
  ASSERT_TRUE(p.typed->starts_with(" @.velbrin/upload/" + name) && p.typed->ends_with("-0.png ")) << *p.typed;
  // Drops the space and @ in front (2 characters) and the space behind (1), hence the size less 3.
  // What remains is relative to the session's folder.
  const fs::path written = folder.path() / p.typed->substr(2, p.typed->size() - 3);
  const auto bytes = testing_support::read_file_bytes(written);
  ASSERT_GE(bytes.size(), 4u);
  // A PNG file starts with the byte 0x89 followed by the letters PNG, so the second byte is P.
  EXPECT_EQ(bytes[1], 'P');
  EXPECT_EQ(p.notice(), "attached 1 file(s)");
  EXPECT_TRUE(p.app.upload_jobs.empty());
}

TEST(SessionAttachments, APastedImageIsStagedForAWslSessionAndMentionedWhereItCanReadIt) {
  // No folder is given, which shows that staging for WSL does not depend on one.
  Pane p(kWsl, std::nullopt);
  p.clipboard.picture = kRed;
  test_support::settle(p.app, p.paste(), p.context());
  // The file's name is known only from what was typed, so it is taken from there and joined to the
  // staging folder; the next check then compares the whole mention.
  const fs::path staged = attachments::UploadContext::default_staging_folder() /
                          fs::path(p.typed->substr(2, p.typed->size() - 3)).filename();
  EXPECT_EQ(*p.typed, " @" + staged.string() + " ");
  EXPECT_FALSE(testing_support::read_file_bytes(staged).empty());
  // The default staging folder is not one of the test's temporary folders, so the file has to be
  // removed here.
  fs::remove(staged);
  EXPECT_EQ(p.notice(), "attached 1 file(s)");
}

TEST(SessionAttachments, APastedImageForAnSshSessionIsUploadedWithItsOwnCard) {
  Pane p(kSsh, std::nullopt);
  p.clipboard.picture = kRed;
  // The task is kept and not settled, because its job would try to reach the SSH host.
  const runtime::Task upload = p.paste();
  ASSERT_EQ(upload.items.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<runtime::BlockingJob>(upload.items.front()));
  // The card is there before the job has run, with the size already known.
  ASSERT_EQ(p.app.upload_jobs.count(p.pane), 1u);
  const runtime::UploadJob& card = p.app.upload_jobs.at(p.pane).front();
  EXPECT_TRUE(card.file_name.starts_with("velbrin-paste-") && card.file_name.ends_with("-0.png"))
      << card.file_name;
  EXPECT_EQ(card.file_count, 1u);
  EXPECT_TRUE(card.size_known);
  EXPECT_GT(card.total_bytes, 0u);
  // The program is told nothing while the upload has yet to run.
  EXPECT_EQ(*p.typed, "");
}

TEST(SessionAttachments, PastedDataNeedsAKnownFolderInALocalSession) {
  // Unlike a dropped file, a pasted image has no path of its own and must be written somewhere
  // first. Without a folder the paste ends in a notice, with no task and nothing typed.
  Pane p(std::nullopt, std::nullopt);
  p.clipboard.picture = kRed;
  EXPECT_TRUE(p.paste().empty());
  EXPECT_EQ(p.notice(), "attach failed: the session's folder is not known");
  EXPECT_EQ(*p.typed, "");
}

TEST(SessionAttachments, TextOnTheClipboardIsLeftToBeTyped) {
  Pane p(kSsh, std::nullopt);
  p.clipboard.copied = "echo hi";
  // With both text and a picture on the clipboard, the text wins, even in a session that could
  // take an upload.
  p.clipboard.picture = kRed;
  (void)p.paste();
  EXPECT_EQ(*p.typed, "echo hi");
  EXPECT_TRUE(p.app.upload_jobs.empty());
}

// A shared pane's joiners send files that land where a drop on the pane would put them.
TEST(SessionAttachments, ASharedSessionStoresJoinersFilesWhereADropWouldGo) {
  const struct {
    const char* name;
    std::optional<pane_table::LaunchTarget> target;
    attachments::AttachTarget place;
  } cases[] = {
      {"a plain terminal", std::nullopt, attachments::target::Local{}},
      {"a WSL agent", kWsl, attachments::target::Wsl{"Ubuntu"}},
      {"an SSH agent", kSsh, attachments::target::Ssh{"dev@build", "/srv/project", 2222}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pane p(c.target, "/data");
    const share_engine::HostSessionPlace place = live_share::host_session_place(*p.app.panes.find(p.pane));
    EXPECT_EQ(place.target, c.place);
    // This is the pane's own folder in every case; for SSH the folder on the host is part of the
    // target instead.
    EXPECT_EQ(place.local_folder, "/data");
    EXPECT_EQ(place.links(), pane_table::pane_link_context(*p.app.panes.find(p.pane)));
  }
}

// Joiners are told where a shared session runs: its SSH host and remote folder, its WSL
// distribution, or "localhost", each with its kind of place.
TEST(SessionAttachments, ASharedSessionIsDescribedByWhereItRuns) {
  struct Case {
    std::string name;
    std::optional<pane_table::LaunchTarget> target;
    std::string folder;
    std::string location;
    relay::SessionLocationKind kind;
  };
  // The SSH case reports the remote folder and not the pane's "/data", and its location is the
  // host without the user: "dev@build" gives "build".
  const std::vector<Case> cases = {
      {"this machine", std::nullopt, "/data", "localhost", relay::SessionLocationKind::Local},
      {"a WSL distribution", kWsl, "/data", "Ubuntu", relay::SessionLocationKind::Wsl},
      {"an SSH host", kSsh, "/srv/project", "build", relay::SessionLocationKind::Ssh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pane p(c.target, "/data");
    const relay::payload::SessionMetadata described =
        session_share_metadata(p.app, p.pane, *p.app.panes.find(p.pane));
    EXPECT_EQ(described.summary->folder, c.folder);
    EXPECT_EQ(described.summary->location, c.location);
    EXPECT_EQ(described.summary->location_kind, c.kind);
    EXPECT_FALSE(described.summary->tokens) << "no live status is known yet";
  }
}

TEST(SessionAttachments, ASharedSessionCarriesItsLiveStatusAndAgentSessionId) {
  Pane p(std::nullopt, "/data");
  p.app.panes.find(p.pane)->kind = pane_table::SessionKind::Codex;
  // The live session id and the status are kept in the app by pane id, not in the pane, so both
  // are set there before the summary is made.
  p.app.pane_live_session_id[p.pane] = "rollout-7";
  agent_state::AgentLiveStatus& status = p.app.pane_status[p.pane];
  status.tokens = agent_state::TokenFigures{true, 1200, 200'000};
  // The reset time is in milliseconds here and is divided by 1000 for joiners: 1'700'000'000'000
  // becomes 1'700'000'000. The weekly 250.0 is out of range on purpose.
  status.usage = agent_state::UsageWindows{40.0, 1'700'000'000'000, 250.0, std::nullopt};
  status.git = agent_state::GitFacts{.branch = "main",
                                     .changes = 2,
                                     .ahead = 1,
                                     .worktree = true,
                                     .worktree_name = "wt",
                                     .worktree_repo = "repo"};
  status.activity = agent_state::SessionActivity{.summary = "Running tests"};

  const relay::SessionSummary summary =
      *session_share_metadata(p.app, p.pane, *p.app.panes.find(p.pane)).summary;
  EXPECT_EQ(summary.tokens, (relay::SessionTokens{1200, 200'000}));
  ASSERT_TRUE(summary.quota);
  EXPECT_EQ(summary.quota->five_hour_pct, 40.0f);
  EXPECT_EQ(summary.quota->five_hour_resets_at, 1'700'000'000) << "joiners read Unix seconds";
  EXPECT_EQ(summary.quota->week_pct, std::nullopt) << "a percentage past 100 is not shared";
  ASSERT_TRUE(summary.git);
  EXPECT_EQ(summary.git->branch, "main");
  // Two changes give both a dirty state and a count of 2.
  EXPECT_TRUE(summary.git->dirty);
  EXPECT_EQ(summary.git->changed, 2u);
  EXPECT_EQ(summary.git->worktree, (relay::SessionWorktree{"wt", "repo"}));
  EXPECT_EQ(summary.detail, "Running tests");
  EXPECT_EQ(summary.agent_session_id, "rollout-7");
  EXPECT_TRUE(relay::validate_bounded_text(summary)) << "what is shared passes the record's checks";
}

}  // namespace
}  // namespace velbrin::panes
