#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "client_executor/capability_builders.h"
#include "client_executor/executor.h"

namespace velbrin::client_executor {
namespace {

namespace fs = std::filesystem;
using relay::BridgeOperation;

class Executor : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("velbrin-executor-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(base_ / "root" / "src");
    fs::create_directories(base_ / "outside");
    fs::create_directory_symlink(base_ / "outside", base_ / "root" / "away");
    root_ = fs::canonical(base_ / "root");
    std::ofstream(root_ / "notes.txt") << "hello notes";
  }
  void TearDown() override { fs::remove_all(base_); }

  ClientTarget local_target(std::vector<BridgeOperation> ops, std::uint64_t max_timeout = 300000) const {
    return {{"workspace", relay::BridgeLocation::Workspace, "local workspace", std::move(ops), max_timeout},
            LocalRoot{root_}};
  }

  static ClientExecutorPolicy commands(std::vector<ClientExecutorCommandRule> rules) {
    return {1, std::move(rules)};
  }

  ClientExecutor build(std::vector<ClientExecutorCommandRule> rules,
                       std::vector<ClientExecutorFileRule> files = {}) {
    auto built = build_client_executor(
        {local_target({BridgeOperation::Execute, BridgeOperation::ReadFile, BridgeOperation::WriteFile})},
        commands(std::move(rules)), {1, std::move(files)});
    EXPECT_TRUE(built) << error_text(built.error());
    return std::move(*built);
  }

  static relay::BridgeExecuteCommand execute(std::string id, std::vector<std::string> argv,
                                             std::string cwd = "", std::uint64_t timeout = 1000) {
    return {1, std::move(id), "run-1", "workspace", std::move(cwd), std::move(argv), timeout};
  }

  fs::path base_, root_;
};

std::string text_of(const expected<PreparedExecution, ClientExecutorError>& prepared) {
  return prepared ? "prepared" : error_text(prepared.error());
}

TEST_F(Executor, PrepareFollowsPolicyAndLedger) {
  auto executor = build({{"workspace", {"echo", "hi"}, "", 5000},
                         {"workspace", {"ls"}, "src", 5000},
                         {"workspace", {"ls"}, "away", 5000},
                         {"elsewhere", {"ls"}, "", 5000}});
  auto ok = executor.prepare_execute_request(execute("r1", {"echo", "hi"}));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->command.program, "echo");
  EXPECT_EQ(ok->command.args, std::vector<std::string>{"hi"});
  EXPECT_EQ(ok->command.cwd, root_);
  EXPECT_EQ(executor.prepare_execute_request(execute("r2", {"ls"}, "src"))->command.cwd, root_ / "src");

  const std::pair<relay::BridgeExecuteCommand, std::string> cases[] = {
      {execute("r1", {"echo", "hi"}), "Client request was already admitted"},
      {execute("r3", {"echo", "hi", "there"}), "Client command is not approved by policy"},
      {execute("r3", {"echo", "hi", "there"}), "Client request has a cached completion"},
      {execute("r4", {"echo", "hi"}, "", 6000), "Client command is not approved by policy"},
      {execute("r5", {"ls"}, "away"), "Client working directory is outside its capability root"},
      {execute("r6", {"echo", "hi"}, "", 400000), "Client capability or request is invalid"},
      {{1, "r7", "run-1", "elsewhere", "", {"ls"}, 1000}, "Client capability or request is invalid"},
  };
  for (const auto& [request, text] : cases)
    EXPECT_EQ(text_of(executor.prepare_execute_request(request)), text) << request.request_id;

  // The same id with other contents is refused outright.
  auto reused = executor.prepare_execute_request(execute("r2", {"echo", "hi"}));
  ASSERT_FALSE(reused);
  EXPECT_EQ(std::get<RequestInvalid>(reused.error()).room_error, 8);
}

TEST_F(Executor, RequestIdsRunOutAfterThirtyTwo) {
  auto executor = build({{"workspace", {"true"}, "", 5000}});
  for (int i = 0; i < 32; ++i)
    ASSERT_TRUE(executor.prepare_execute_request(execute("id" + std::to_string(i), {"true"})));
  auto refused = executor.prepare_execute_request(execute("id-new", {"true"}));
  ASSERT_FALSE(refused);
  EXPECT_EQ(error_kind(refused.error()), relay::ClientExecutorErrorKind::InvalidRequest);
  EXPECT_EQ(text_of(executor.prepare_execute_request(execute("id0", {"true"}))),
            "Client request was already admitted");
}

TEST_F(Executor, BuildFiltersOperationsAndRefusesBadTargets) {
  auto built = build_client_executor({local_target({BridgeOperation::Execute, BridgeOperation::ReadFile})},
                                     commands({}), {1, {}});
  ASSERT_TRUE(built);
  EXPECT_EQ(built->capabilities().capabilities.at(0).operations, std::vector{BridgeOperation::Execute});

  auto read_only = local_target({BridgeOperation::ReadFile});
  auto dropped = build_client_executor({read_only}, commands({}), {1, {}});
  ASSERT_TRUE(dropped);
  EXPECT_TRUE(dropped->capabilities().capabilities.empty());

  auto twice = build_client_executor(
      {local_target({BridgeOperation::Execute}), local_target({BridgeOperation::Execute})}, commands({}),
      {1, {}});
  ASSERT_FALSE(twice);
  EXPECT_EQ(error_text(twice.error()), "Client capability or request is invalid");

  ClientExecutorFileRule slow{
      "workspace", executor_rules::CapabilityOperation::ReadFile, "notes.txt", 10, false, 5000};
  auto too_slow =
      build_client_executor({local_target({BridgeOperation::ReadFile}, 1000)}, commands({}), {1, {slow}});
  ASSERT_FALSE(too_slow);
  EXPECT_EQ(error_text(too_slow.error()), "Client capability does not permit this operation");

  ClientTarget ssh{{"workspace", relay::BridgeLocation::SshTarget, "ssh", {BridgeOperation::Execute}, 1000},
                   SshLocation{{"host.example"}, "/srv"}};
  auto ssh_files = build_client_executor({ssh}, commands({}), {1, {slow}});
  ASSERT_FALSE(ssh_files);
  EXPECT_EQ(error_text(ssh_files.error()), "Client capability does not permit this operation");

  auto mismatch = local_target({BridgeOperation::Execute});
  mismatch.capability.location = relay::BridgeLocation::SshTarget;
  EXPECT_EQ(error_text(build_client_executor({mismatch}, commands({}), {1, {}}).error()),
            "Client capability target kind does not match request");
}

TEST(RemoteDirectory, JoinRules) {
  EXPECT_EQ(remote_directory("/srv/app//", "sub"), "/srv/app/sub");
  EXPECT_EQ(remote_directory("/srv/app/", ""), "/srv/app/");
  EXPECT_EQ(remote_directory("", "sub"), "sub");
}

relay::BridgeOperationRequest file_request(std::string id, relay::BridgeArguments arguments,
                                           std::uint64_t timeout = 1000) {
  auto op = static_cast<BridgeOperation>(arguments.index());
  return {1, std::move(id), "run-1", "workspace", op, std::move(arguments), timeout};
}

TEST_F(Executor, FileRequestsFollowFilePolicy) {
  using Op = executor_rules::CapabilityOperation;
  auto executor = build({}, {{"workspace", Op::ReadFile, "notes.txt", 100, false, 2000},
                             {"workspace", Op::WriteFile, "out.txt", 100, false, 2000}});
  auto read = executor.run_file_request(file_request("f1", relay::ReadFileArguments{"notes.txt", 5}));
  ASSERT_TRUE(read);
  const auto& result = std::get<relay::BridgeReadResult>(std::get<relay::BridgeOperationResult>(read->body));
  EXPECT_EQ(std::string(result.content.begin(), result.content.end()), "hello");
  EXPECT_FALSE(result.complete);

  relay::Bytes content(100, 'x');
  auto text_of_file = [&](relay::BridgeOperationRequest request) {
    auto done = executor.run_file_request(request);
    return done ? std::string("done") : failed_event_message(done.error());
  };
  EXPECT_EQ(text_of_file(file_request("f1", relay::ReadFileArguments{"notes.txt", 5})),
            "Client request has a cached completion");
  EXPECT_EQ(text_of_file(file_request("f2", relay::ReadFileArguments{"notes.txt", 101})),
            "Client file operation is not approved by policy");
  EXPECT_EQ(text_of_file(file_request("f3", relay::ReadFileArguments{"notes.txt", 5}, 3000)),
            "Client file operation is not approved by policy");
  EXPECT_EQ(text_of_file(file_request("f4", relay::WriteFileArguments{"out.txt", content, true})),
            "Client file operation is not approved by policy");
  EXPECT_FALSE(fs::exists(root_ / "out.txt"));
  content.push_back('y');
  EXPECT_EQ(text_of_file(file_request("f5", relay::WriteFileArguments{"out.txt", content, false})),
            "Client file operation is not approved by policy");
  content.pop_back();
  EXPECT_EQ(text_of_file(file_request("f6", relay::WriteFileArguments{"out.txt", content, false})), "done");
  EXPECT_EQ(fs::file_size(root_ / "out.txt"), 100u);
  // A failed operation is stored too: the id cannot run again.
  EXPECT_EQ(text_of_file(file_request("f7", relay::WriteFileArguments{"out.txt", content, false})),
            "local file already exists");
  EXPECT_EQ(text_of_file(file_request("f7", relay::WriteFileArguments{"out.txt", content, false})),
            "Client request has a cached completion");
}

}  // namespace
}  // namespace velbrin::client_executor

namespace velbrin::client_executor {
namespace {

TEST_F(Executor, WorkspaceCapabilities) {
  auto local = local_workspace_capability(base_ / "root" / "away");  // a link to a folder
  ASSERT_TRUE(local);
  EXPECT_EQ(std::get<LocalRoot>(local->location).root, fs::canonical(base_ / "outside"));
  EXPECT_EQ(local->capability.max_timeout_ms, 300000u);
  EXPECT_EQ(self_test_workspace_capability(root_.string())->capability.max_timeout_ms, 5000u);
  EXPECT_EQ(client_workspace_capability(root_.string())->capability.label, "Client workspace");

  auto file = client_workspace_capability((root_ / "notes.txt").string());
  ASSERT_FALSE(file);
  EXPECT_EQ(workspace_error_text(file.error()), "Client workspace must be a directory");
  auto missing = client_workspace_capability((root_ / "missing").string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);

  auto ssh = ssh_target_capability({{"host.example"}, "/srv"});
  EXPECT_EQ(ssh.capability.capability_id, "ssh-target");
  EXPECT_EQ(ssh.capability.location, relay::BridgeLocation::SshTarget);
}

}  // namespace
}  // namespace velbrin::client_executor
