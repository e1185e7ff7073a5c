/*
 * Runs the remote helper, the git status script and the prompt history readers through a real ssh
 * connection to a server on this machine. Each test gets its own server from the fixture and uses
 * the server's home folder as the remote side, so files can be prepared and inspected directly on
 * disk. Helper tests follow a fixed order: deploy the helper, connect, exchange hello, send
 * requests, shut down. The script and history tests need no helper and go straight over ssh.
 */
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <fstream>

#include "helper_proto/helper_upload.h"
#include "project_view/claude_code/claude_store.h"
#include "remote/helper_deploy.h"
#include "remote/prompt_history.h"
#include "remote/status_script.h"
#include "testing/file_bytes.h"
#include "testing/loopback_sshd.h"

namespace velbrin::remote {
namespace {

namespace fs = std::filesystem;
using testing_support::kSshHostAlias;
using testing_support::read_file_bytes;

std::string read_text(const fs::path& path) {
  auto bytes = read_file_bytes(path);
  return {bytes.begin(), bytes.end()};
}

// Holds the server, the compressed helper build and the log lines of one test. Without an ssh
// server on the machine the tests are skipped rather than failed.
class RemoteHelperOverSsh : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::sshd_available()) GTEST_SKIP() << "no sshd on this machine";
    sshd_ = std::make_unique<testing_support::LoopbackSshd>();
    ASSERT_TRUE(sshd_->running());
    // Must come before a test uses the host alias, as the ssh calls name only that alias and get
    // neither port nor key from the test.
    sshd_->use_client();
    build_ = read_file_bytes(VELBRIN_HELPER_GZ);
    // An empty build would make later deployments fail for a reason that has nothing to do with
    // ssh, so the setup stops here.
    ASSERT_FALSE(build_.empty());
  }

  // Each call makes a new deployer with no remembered hosts, but all of them append to the
  // fixture's log. The callback captures the fixture, so a deployer must not outlive the test.
  HelperDeployer deployer() {
    return HelperDeployer(DeployConfig{
        {build_, {}, {}, {}}, helper_version_tag(), std::chrono::seconds(20), [this](std::string_view line) {
          log_.emplace_back(line);
        }});
  }

  // The version tag is part of the file name, so the path has to be built from the same tag the
  // deployer is given.
  fs::path installed() const {
    return sshd_->home() / ".velbrin/bin" / ("velbrin-helper-" + helper_version_tag());
  }

  std::unique_ptr<testing_support::LoopbackSshd> sshd_;
  std::vector<unsigned char> build_;
  std::vector<std::string> log_;
};

// Walks one deployer through four states of the remote file: missing, cached, intact after a new
// probe, and altered. The steps build on each other, and the log count shows whether the host was
// contacted.
TEST_F(RemoteHelperOverSsh, DeploysOnceVerifiesAndReinstallsWhenDifferent) {
  auto deploy = deployer();
  EXPECT_EQ(deploy.ensure_remote_helper(kSshHostAlias, std::nullopt), HelperPlatform::LinuxX86_64);
  ASSERT_TRUE(fs::exists(installed()));
  // The uncompressed build is the reference, which shows that the compressed bytes that were sent
  // have been unpacked correctly.
  EXPECT_TRUE(read_file_bytes(installed()) == read_file_bytes(VELBRIN_HELPER_PATH));
  EXPECT_TRUE((fs::status(installed()).permissions() & fs::perms::owner_exec) != fs::perms::none);
  // The compressed upload is a leftover once the helper is unpacked and must not stay behind.
  EXPECT_FALSE(fs::exists(installed().string() + ".gz"));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_TRUE(log_[0].starts_with("bootstrap_remote: probe+install for velbrin-test took ")) << log_[0];

  // Cached: nothing runs, nothing is logged.
  EXPECT_EQ(deploy.ensure_remote_helper(kSshHostAlias, std::nullopt), HelperPlatform::LinuxX86_64);
  EXPECT_EQ(log_.size(), 1u);

  // Probed again after being forgotten; an intact helper is not sent again.
  auto before = fs::last_write_time(installed());
  deploy.forget(kSshHostAlias, std::nullopt);
  EXPECT_EQ(deploy.ensure_remote_helper(kSshHostAlias, std::nullopt), HelperPlatform::LinuxX86_64);
  EXPECT_EQ(log_.size(), 2u);
  EXPECT_EQ(fs::last_write_time(installed()), before);

  // A changed file fails the digest check and is replaced before it is ever run.
  std::ofstream(installed(), std::ios::app) << "tampered";
  // Without this the cached answer would be returned with no probe, and the appended bytes would
  // go unnoticed.
  deploy.forget(kSshHostAlias, std::nullopt);
  EXPECT_EQ(deploy.ensure_remote_helper(kSshHostAlias, std::nullopt), HelperPlatform::LinuxX86_64);
  EXPECT_EQ(fs::file_size(installed()), fs::file_size(VELBRIN_HELPER_PATH));
  EXPECT_TRUE(read_file_bytes(installed()) == read_file_bytes(VELBRIN_HELPER_PATH));
}

TEST_F(RemoteHelperOverSsh, HelloUploadDownloadAndListings) {
  ASSERT_TRUE(deployer().ensure_remote_helper(kSshHostAlias, std::nullopt));
  auto connection =
      connect_remote_helper(kSshHostAlias, std::nullopt, helper_version_tag(), std::chrono::seconds(20));
  ASSERT_TRUE(connection) << helper_proto::helper_error_text(connection.error());
  // The hello exchange comes first on a new connection, before any request is sent.
  auto hello = helper_proto::helper_hello(*connection, helper_proto::kDesktopVersion);
  ASSERT_TRUE(hello) << helper_proto::helper_error_text(hello.error());

  std::string content;
  // Numbered lines make misplaced or repeated blocks visible in a comparison. The loop stops at
  // the first line that reaches the limit: the numbers 0 to 101587 give 600006 bytes.
  for (int i = 0; content.size() < 600000; ++i) content += std::to_string(i) + "\n";
  auto local = sshd_->folder() / "upload.txt";
  std::ofstream(local, std::ios::binary) << content;
  std::atomic<std::uint64_t> uploaded{0};
  // The remote home is a local folder too, so the uploaded file can be read back directly,
  // independent of the download.
  auto remote = (sshd_->home() / "project/.velbrin/upload/upload.txt").string();
  auto up = helper_proto::helper_upload_file(*connection, local, remote, &uploaded);
  ASSERT_TRUE(up) << helper_proto::helper_error_text(up.error());
  // The progress counter must end at exactly the file size, with nothing counted twice or left
  // out.
  EXPECT_EQ(uploaded.load(), content.size());
  EXPECT_TRUE(read_text(remote) == content);

  auto back = sshd_->folder() / "back.txt";
  auto down = helper_proto::helper_download_file(*connection, remote, back, UINT64_MAX);
  ASSERT_TRUE(down) << helper_proto::helper_error_text(down.error());
  EXPECT_TRUE(read_text(back) == content);

  auto stat = helper_proto::helper_stat(*connection, (sshd_->home() / "project").string());
  ASSERT_TRUE(stat);
  EXPECT_TRUE(stat->is_dir);

  // Sessions from the Claude Code store of the remote home folder.
  const std::string project = (sshd_->home() / "project").string();
  // The folder name is derived from the project path by the same function the program uses, so the
  // listing for this project finds it.
  auto store = sshd_->home() / ".claude/projects" / project_view::claude_project_dir_name(project);
  fs::create_directories(store);
  std::ofstream(store / "abc.jsonl") << R"({"type":"user","message":{"role":"user","content":"hello"}})"
                                     << "\n";
  auto claude = helper_proto::helper_list_claude_sessions(*connection, project);
  ASSERT_TRUE(claude) << helper_proto::helper_error_text(claude.error());
  ASSERT_EQ(claude->size(), 1u);
  // The session id is the file name without its extension: abc.jsonl gives "abc".
  EXPECT_EQ((*claude)[0].id, "abc");
  EXPECT_EQ((*claude)[0].tool, helper_wire::AgentTool::ClaudeCode);
  auto codex = helper_proto::helper_list_codex_sessions(*connection, project);
  ASSERT_TRUE(codex);
  // No such sessions were prepared, and that is a successful empty list rather than an error.
  EXPECT_TRUE(codex->empty());
  auto opencode = helper_proto::helper_list_opencode_sessions(*connection);
  ASSERT_TRUE(opencode);
  EXPECT_TRUE(opencode->empty());
  // Shutdown takes over the connection, so it has to be the last use.
  EXPECT_TRUE(helper_proto::helper_shutdown(std::move(*connection)));
}

// Writes a small session log into the remote home and checks that each of its lines reaches the
// right field of the dock statistics.
TEST_F(RemoteHelperOverSsh, CodexDockStatsFromTheRemoteHome) {
  ASSERT_TRUE(deployer().ensure_remote_helper(kSshHostAlias, std::nullopt));
  const std::string project = (sshd_->home() / "project").string();
  const std::string id = "0000000a-0000-7000-8000-00000000000a";
  const fs::path sessions = sshd_->home() / ".codex/sessions/2025/03/01";
  fs::create_directories(sessions);
  // The same id stands in the file name and in the first line, and the time in the name agrees
  // with the timestamp inside.
  const fs::path rollout = sessions / ("rollout-2025-03-01T12-00-00-" + id + ".jsonl");
  std::ofstream(rollout)
      << R"({"timestamp":"2025-03-01T12:00:00Z","type":"session_meta","payload":{"id":")" << id
      << R"(","cwd":")" << project << R"("}})"
      << "\n"
      << R"({"type":"event_msg","payload":{"type":"user_message","message":"add the tests"}})"
      << "\n"
      << R"({"type":"event_msg","payload":{"type":"token_count","info":{"last_token_usage":{"total_tokens":4200},"model_context_window":258400}}})"
      << "\n"
      << R"({"type":"turn_context","payload":{"model":"gpt-5-codex","effort":"medium"}})"
      << "\n";
  auto connection =
      connect_remote_helper(kSshHostAlias, std::nullopt, helper_version_tag(), std::chrono::seconds(20));
  ASSERT_TRUE(connection) << helper_proto::helper_error_text(connection.error());
  ASSERT_TRUE(helper_proto::helper_hello(*connection, helper_proto::kDesktopVersion));
  // A fresh session found by its launch time (2025-03-01T12:00:00Z), as the desktop asks for it.
  auto stats = helper_proto::helper_dock_stats(
      *connection, project, "", "",
      {{"codex_not_before_ms", "1740830400000"}, {"skip_subscription", "1"}, {"tool", "codex"}});
  ASSERT_TRUE(stats) << helper_proto::helper_error_text(stats.error());
  // 4200 comes from the last token usage and 258400 from the context window, both in the
  // token_count line.
  EXPECT_EQ(stats->used_tokens, 4200u);
  EXPECT_EQ(stats->limit_tokens, 258400u);
  EXPECT_EQ(stats->extra.at("codex_session_id"), id);
  // Extra values travel as text, so the file size is compared in its decimal form.
  EXPECT_EQ(stats->extra.at("codex_rollout_size"), std::to_string(fs::file_size(rollout)));
  EXPECT_EQ(stats->extra.at("codex_task"), "add the tests");
  EXPECT_EQ(stats->extra.at("codex_model"), "gpt-5-codex");
  EXPECT_EQ(stats->extra.at("codex_effort"), "medium");
  EXPECT_FALSE(stats->git);
  EXPECT_TRUE(helper_proto::helper_shutdown(std::move(*connection)));
}

TEST_F(RemoteHelperOverSsh, UnknownHostKeyIsRefused) {
  sshd_->distrust_host_key();
  // A refused host gives an empty result, and the reason is found only in the log.
  EXPECT_FALSE(deployer().ensure_remote_helper(kSshHostAlias, std::nullopt));
  ASSERT_EQ(log_.size(), 1u);
  // 255 is the status ssh itself exits with when the connection fails, as opposed to the status of
  // a remote command.
  EXPECT_TRUE(log_[0].starts_with("bootstrap_remote: velbrin-test failed: ssh exit Some(255): ")) << log_[0];
  EXPECT_FALSE(fs::exists(installed()));
  auto connection =
      connect_remote_helper(kSshHostAlias, std::nullopt, helper_version_tag(), std::chrono::seconds(20));
  // Connecting succeeds even though the host is refused. The failure appears at the first
  // exchange, when hello finds the connection closed.
  ASSERT_TRUE(connection);
  auto hello = helper_proto::helper_hello(*connection, helper_proto::kDesktopVersion);
  ASSERT_FALSE(hello);
  EXPECT_EQ(helper_proto::helper_error_text(hello.error()), "transport: helper closed the connection");
}

}  // namespace
}  // namespace velbrin::remote

namespace velbrin::remote {
namespace {

TEST_F(RemoteHelperOverSsh, GitStatusScriptOverSsh) {
  // The space in the name checks that the path is quoted properly inside the script that the
  // remote shell runs.
  auto repo = sshd_->home() / "repo dir";
  fs::create_directories(repo);
  // The order matters: the repository must exist before a file can be added. The arguments are
  // copied in each round because the git prefix is inserted into them.
  for (std::vector<std::string> args : {std::vector<std::string>{"init", "-q"}, {"add", "a.txt"}}) {
    // The file is written just before it is staged, since git refuses to add a path that does not
    // exist.
    if (args[0] == "add") std::ofstream(repo / "a.txt") << "one\n";
    args.insert(args.begin(), {"git", "-C", repo.string()});
    ASSERT_EQ(testing_support::LoopbackSshd::run(args), 0);
  }
  auto output = run_ssh_script(kSshHostAlias, std::nullopt, build_git_status_script(repo.string()),
                               std::chrono::seconds(20));
  ASSERT_TRUE(output) << output.error().message;
  EXPECT_TRUE(output->success) << output->stderr_text;
  auto [before, after] = split_marker_sections(output->stdout_bytes, kGitMarker);
  // Anything printed ahead of the first marker would land here, so an empty part means that the
  // script's output is all there is.
  EXPECT_EQ(before, "");
  auto info = parse_git_status_sections(after, repo.string());
  ASSERT_TRUE(info);
  // Nothing has been committed, so the one staged file with its single line counts as one staged
  // entry and one insertion.
  EXPECT_EQ(info->staged, 1u);
  EXPECT_EQ(info->insertions, 1u);
  EXPECT_TRUE(info->dirty);
  EXPECT_FALSE(info->worktree);
}

}  // namespace
}  // namespace velbrin::remote

namespace velbrin::remote {
namespace {

TEST_F(RemoteHelperOverSsh, PromptHistoriesOverSsh) {
  // The path is used as text to match against the log entries; this test creates no folder there.
  const std::string project = (sshd_->home() / "proj").string();
  auto day = sshd_->home() / ".codex/sessions/2025/01/01";
  fs::create_directories(day);
  const std::string id = "0194a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
  // The prompt line carries no session id or folder, so both have to come from elsewhere in the
  // same file, where the first line supplies them.
  std::ofstream(day / ("rollout-2025-01-01T00-00-00-" + id + ".jsonl"))
      << R"({"type":"session_meta","payload":{"id":")" << id << R"(","cwd":")" << project << "\"}}\n"
      << R"({"timestamp":"2025-01-01T00:00:01Z","type":"event_msg","payload":{"type":"user_message","message":"first prompt"}})"
      << "\n";
  fs::create_directories(sshd_->home() / ".claude");
  std::ofstream(sshd_->home() / ".claude/history.jsonl")
      << R"({"display":"fix tests","project":")" << project
      << R"(","timestamp":1750000000000,"sessionId":"s1"})"
      << "\n"
      << R"({"display":"other","project":"/elsewhere","timestamp":3})"
      << "\n";

  auto codex =
      remote_codex_prompt_history(kSshHostAlias, std::nullopt, project, false, std::chrono::seconds(20));
  // The first line is not a prompt and yields no entry, so two lines give one result.
  ASSERT_EQ(codex.size(), 1u);
  EXPECT_EQ(codex[0].text, "first prompt");
  EXPECT_EQ(codex[0].session_id, id);
  auto claude =
      remote_claude_prompt_history(kSshHostAlias, std::nullopt, project, false, std::chrono::seconds(20));
  // The second history line belongs to another project and is left out, leaving one of two.
  ASSERT_EQ(claude.size(), 1u);
  EXPECT_EQ(claude[0], (project_view::PromptEntry{1750000000000, "fix tests", "s1"}));
}

}  // namespace
}  // namespace velbrin::remote
