// A command's working folder is entered through the descriptor the executor checked, so a link
// swapped in at its name afterwards cannot send the command outside the workspace.

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "client_executor/command_run.h"

namespace velbrin::client_executor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class CommandFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("velbrin-folder-race-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(base_ / "root" / "sub");
    fs::create_directories(base_ / "outside");
    base_ = fs::canonical(base_);
    root_ = base_ / "root";
    outside_ = base_ / "outside";
    write_script(root_ / "sub" / "where", "#!/bin/sh\npwd -P\n");
    write_script(outside_ / "where", "#!/bin/sh\necho outside\n");
  }
  void TearDown() override { fs::remove_all(base_); }

  static void write_script(const fs::path& path, const char* text) {
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all);
  }

  ClientExecutor executor_for(const std::vector<std::string>& argv) const {
    ClientTarget target{
        {"workspace", relay::BridgeLocation::Workspace, "local", {relay::BridgeOperation::Execute}, 300000},
        LocalRoot{root_}};
    auto built = build_client_executor({target}, {1, {{"workspace", argv, "sub", 300000}}}, {1, {}});
    EXPECT_TRUE(built);
    return std::move(*built);
  }

  static relay::BridgeExecuteCommand request_for(const std::vector<std::string>& argv, std::string id) {
    return {1, std::move(id), "run", "workspace", "sub", argv, 10000};
  }

  fs::path base_, root_, outside_;
};

// Everything the child wrote until its terminal closed.
std::string output_of(os::ChildProcessHandle& child) {
  auto reader = child.clone_reader();
  EXPECT_TRUE(reader);
  if (!reader) return {};
  std::string out;
  char buffer[4096];
  for (;;) {
    auto count = reader->read(buffer);
    if (!count || *count == 0) break;
    out.append(buffer, *count);
  }
  child.wait();
  return out;
}

// What a completed run printed; none for a failed run.
std::optional<std::string> completed_output(const std::vector<relay::BridgeCommandEvent>& events) {
  const auto* done = std::get_if<relay::BridgeCompletion>(&events.back().body);
  if (done == nullptr) return std::nullopt;
  return std::string(done->stdout_data.begin(), done->stdout_data.end());
}

// The swap lands exactly between the check and the start: the folder checked is what runs.
TEST_F(CommandFolder, TheCheckedFolderIsEnteredEvenAfterALinkTookItsName) {
  const std::vector<std::string> programs[] = {{"/bin/sh", "-c", "pwd -P"}, {"./where"}};
  for (const auto& argv : programs) {
    auto executor = executor_for(argv);
    auto prepared = executor.prepare_execute_request(request_for(argv, "r1"));
    ASSERT_TRUE(prepared) << error_text(prepared.error());
    fs::rename(root_ / "sub", root_ / "checked");
    fs::create_directory_symlink(outside_, root_ / "sub");

    auto child = os::spawn_pty_child(command_spawn_request(prepared->command));
    ASSERT_TRUE(child) << child.error().message;
    EXPECT_EQ(output_of(*child), (root_ / "checked").string() + "\r\n") << argv.front();

    fs::remove(root_ / "sub");
    fs::rename(root_ / "checked", root_ / "sub");
  }
}

// Approved runs go while another thread keeps exchanging the folder with a link to outside: a run
// is refused or runs inside the workspace, never outside it.
TEST_F(CommandFolder, NoRunLeavesTheWorkspaceWhileALinkIsSwappedIn) {
  fs::create_directory_symlink(outside_, root_ / "spare");
  const std::vector<std::string> argv{"/bin/sh", "-c", "pwd -P"};
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    const std::string sub = (root_ / "sub").string(), spare = (root_ / "spare").string();
    while (!stop) ::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, spare.c_str(), RENAME_EXCHANGE);
  });

  int completed = 0, refused = 0;
  std::vector<std::string> escaped, failed;
  for (int i = 0; i < 400; ++i) {
    auto executor = executor_for(argv);
    auto events = run_bridge_command(executor, request_for(argv, "r" + std::to_string(i)), 300000ms);
    if (!events) {
      ++refused;
      continue;
    }
    const std::optional<std::string> out = completed_output(*events);
    if (!out) {
      failed.push_back(std::get<relay::BridgeEventFailed>(events->back().body).message);
      continue;
    }
    ++completed;
    if (!out->starts_with(root_.string() + "/")) escaped.push_back(*out);
  }
  stop = true;
  swapper.join();

  EXPECT_TRUE(escaped.empty()) << escaped.size() << " runs outside, first: " << escaped.front();
  EXPECT_TRUE(failed.empty()) << failed.size() << " runs failed, first: " << failed.front();
  EXPECT_GT(completed, 0) << refused << " refused";
}

}  // namespace
}  // namespace velbrin::client_executor
