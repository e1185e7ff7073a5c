// Files clicked in a pane whose session runs on an SSH host are fetched through the remote
// helper on a private OpenSSH server on a loopback port: to be opened here, or shared.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "../support/deployed_helper.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "panes/remote_file_open.h"
#include "remote/remote_file_search.h"
#include "session/terminal.h"
#include "testing/file_bytes.h"
#include "testing/loopback_sshd.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"
#include "vt/shared_screen.h"

namespace velbrin::panes {
namespace {

namespace fs = std::filesystem;
using namespace remote_fetch;
using testing_support::kSshHostAlias;
using testing_support::read_file_bytes;

constexpr runtime::WindowId kWindow{3};

class RemoteFileOpenOverSsh : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::sshd_available()) GTEST_SKIP() << "no sshd on this machine";
    sshd_ = testing_support::start_test_host_with_helper(VELBRIN_HELPER_GZ);
    ASSERT_TRUE(sshd_);
    project_ = sshd_->home() / "project";
    fs::create_directories(project_ / "src");
  }

  std::vector<unsigned char> put(const std::string& name, std::size_t size) {
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 13 + 1);
    std::ofstream(project_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }
  pathlink::RemotePath on_host(const std::string& name) const {
    return {kSshHostAlias, (project_ / name).string(), std::nullopt, false};
  }

  std::unique_ptr<testing_support::LoopbackSshd> sshd_;
  fs::path project_;
  testing_support::TempFolder staging_;
};

TEST_F(RemoteFileOpenOverSsh, AFileComesOverWholeAndOnlyFilesComeOver) {
  const auto notes = put("notes.txt", 700000);  // several download requests
  const auto dump = put("dump.bin", 10);

  const RemoteFetchOutcome fetched = fetch_remote_file(on_host("notes.txt"), false, staging_.path());
  const auto* staged = std::get_if<Staged>(&fetched);
  ASSERT_NE(staged, nullptr) << std::get<Failed>(fetched).message;
  EXPECT_EQ(staged->name, "notes.txt");
  EXPECT_EQ(read_file_bytes(staged->file), notes);

  EXPECT_EQ(fetch_remote_file(on_host("dump.bin"), false, staging_.path()),
            RemoteFetchOutcome(
                NeedsConfirmation{"dump.bin", "This is a .bin file, a kind not known as a text document."}));
  const RemoteFetchOutcome confirmed = fetch_remote_file(on_host("dump.bin"), true, staging_.path());
  ASSERT_TRUE(std::holds_alternative<Staged>(confirmed));
  EXPECT_EQ(read_file_bytes(std::get<Staged>(confirmed).file), dump);

  EXPECT_EQ(fetch_remote_file(on_host("src"), true, staging_.path()),
            RemoteFetchOutcome(Failed{"can't open remote folder", false}));
  const RemoteFetchOutcome missing = fetch_remote_file(on_host("gone.txt"), true, staging_.path());
  ASSERT_TRUE(std::holds_alternative<Failed>(missing));
  EXPECT_TRUE(std::get<Failed>(missing).stat_failed) << std::get<Failed>(missing).message;
}

// Ctrl+Shift+click on a relative path in the pane: resolved against the pane's remote folder,
// fetched, and handed to the share sheet of the pane's window.
TEST_F(RemoteFileOpenOverSsh, ASharedPathOfTheHostReachesTheShareSheetAsALocalCopy) {
  const auto bytes = put("report.txt", 5000);
  // Copies are staged in the user's data folder: this one's, unless the process chose it before.
  const testing_support::ScopedVariable config("XDG_CONFIG_HOME", staging_.path().string());
  app::App app;
  app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
  app::handle_window_focused(app, kWindow);
  pane_table::PaneSession session{
      .label = "agent",
      .launch_target = pane_table::launch_target::Ssh{kSshHostAlias, project_.string(), {}}};
  session.terminal = session::new_terminal(vt::make_locked_screen(80, 24));
  const dock::PaneId pane = app.panes.insert(std::move(session));
  auto& dock = app.window_states.at(kWindow).dock;
  dock.insert_tab(*dock.focused, 0, pane);
  const auto target =
      pathlink::resolve_link_target({"report.txt", std::nullopt, pathlink::LinkKind::FileName},
                                    pathlink::RemoteContext{kSshHostAlias, project_.string(), {}});
  ASSERT_TRUE(target.has_value());

  runtime::Task fetch = app::app_update(
      app, PaneTerminalEvent{runtime::terminal_event::ShareFiles{*target, std::nullopt, 1, 1}, pane}, {});
  EXPECT_EQ(app.status_notice->text, "downloading report.txt…");
  ASSERT_EQ(fetch.items.size(), 1u);
  const runtime::AppMessage prepared = std::get<runtime::BlockingJob>(fetch.items.front()).run();
  const auto* request = prepared.get_if<ShareSheetPrepared>();
  ASSERT_NE(request, nullptr);
  ASSERT_TRUE(request->outcome) << request->outcome.error();
  EXPECT_EQ(read_file_bytes(request->outcome->file), bytes);
  runtime::Task sheet = app::app_update(app, prepared, {});
  ASSERT_EQ(sheet.items.size(), 1u);
  EXPECT_EQ(std::get<runtime::WindowActionItem>(sheet.items.front()).action,
            (runtime::WindowAction{kWindow, runtime::ShowShareSheet{request->outcome->file}}));
  std::error_code ignored;
  fs::remove_all(request->outcome->file.parent_path(), ignored);
  fs::remove(request->outcome->file.parent_path().parent_path(), ignored);  // the host's, when empty
}

// A clicked name that is not where the pane's folder says is looked for below that folder on
// the host, build and tool folders left out.
TEST_F(RemoteFileOpenOverSsh, AClickedNameTheHostHasElsewhereIsFoundThere) {
  fs::create_directories(project_ / "docs");
  fs::create_directories(project_ / "node_modules");
  std::ofstream(project_ / "docs" / "guide.md") << "g";
  std::ofstream(project_ / "node_modules" / "guide.md") << "g";
  EXPECT_EQ(remote::find_remote_files(kSshHostAlias, std::nullopt, project_.string(), "guide.md"),
            std::vector<std::string>{"docs/guide.md"});

  const RemoteSearch search{"guide.md", {kSshHostAlias, project_.string(), {}}, {1, 1}};
  app::App app;
  runtime::Task fetch = open_remote_file(app, app, dock::PaneId{0}, on_host("guide.md"), nullptr, search);
  ASSERT_EQ(fetch.items.size(), 1u);
  const runtime::AppMessage missing = std::get<runtime::BlockingJob>(fetch.items.front()).run();
  ASSERT_EQ(missing, runtime::AppMessage(FileLinkActivated{"guide.md", search.where, {1, 1}, false}));
  runtime::Task find = app::app_update(app, missing, {});
  ASSERT_EQ(find.items.size(), 1u);
  const runtime::AppMessage found = std::get<runtime::BlockingJob>(find.items.front()).run();
  EXPECT_EQ(found,
            runtime::AppMessage(FileLinkCandidatesFound{{"docs/guide.md"}, search.where, {1, 1}, false}));
}

// The host applies the same rule as a local search: the clicked name exactly, or after a blank;
// glob characters are literal; a name with a control character never reaches the host.
TEST_F(RemoteFileOpenOverSsh, TheHostFindsOnlyTheClickedNameTakenLiterally) {
  for (const char* file : {"src/main.rs", "old main.rs", "x/domain.rs", "x/xmain.rs", "target/main.rs",
                           "a\tb.txt", "lit*.txt", "litX.txt", "build"}) {
    fs::create_directories((project_ / file).parent_path());
    std::ofstream(project_ / file) << "f";
  }
  const auto search = [&](const std::string& folder, const std::string& name) {
    auto found = remote::find_remote_files(kSshHostAlias, std::nullopt, folder, name);
    std::ranges::sort(found);
    return found;
  };
  EXPECT_EQ(search(project_.string(), "main.rs"), (std::vector<std::string>{"old main.rs", "src/main.rs"}));
  EXPECT_EQ(search(project_.string(), "lit*.txt"), std::vector<std::string>{"lit*.txt"});
  EXPECT_TRUE(search(project_.string(), "a\tb.txt").empty());
  EXPECT_TRUE(search(project_.string(), "build").empty());
  EXPECT_TRUE(search((project_ / "missing").string(), "main.rs").empty());

  for (int i = 0; i < 130; ++i) {
    fs::create_directories(project_ / "many" / std::to_string(i));
    std::ofstream(project_ / "many" / std::to_string(i) / "hit.txt") << "h";
  }
  EXPECT_EQ(search(project_.string(), "hit.txt").size(), remote::kMaxRemoteSearchResults);

  // Through the application: the matches come back ranked against the clicked path.
  const pathlink::RemoteContext where{kSshHostAlias, project_.string(), {}};
  app::App app;
  runtime::Task find = app::app_update(app, FileLinkActivated{"src/main.rs", where, {1, 1}, false}, {});
  EXPECT_EQ(app.status_notice->text, "searching main.rs…");
  ASSERT_EQ(find.items.size(), 1u);
  EXPECT_EQ(
      std::get<runtime::BlockingJob>(find.items.front()).run(),
      runtime::AppMessage(FileLinkCandidatesFound{{"src/main.rs", "old main.rs"}, where, {1, 1}, false}));
}

}  // namespace
}  // namespace velbrin::panes
