/*
 * Polls each target of a job in turn and gathers the answers into one batch. Claude Code and Codex
 * targets get a script built from the target, run through `run_script`, and its output parsed into
 * a status; OpenCode and helper targets go through `dock_stats` instead. An empty optional means
 * "no answer" all the way up to push_answer, which alone turns it into an empty status plus an
 * unanswered mark. The roads are passed in, so the polling code itself starts no process.
 */
#include "remote_hosts/session_status_job.h"

#include <cstdio>

#include <fmt/format.h>

#include "base/unicode_text.h"
#include "base/utf8.h"
#include "diagnostics/remote_log.h"
#include "remote/status_output_parsers.h"
#include "remote/status_script.h"
#include "remote_hosts/helper_wiring.h"
#include "remote_hosts/remote_claude_files.h"

namespace velbrin::remote_hosts {
namespace {

constexpr int kSshFailureExit = 255;
// Counted in characters, not bytes; the byte offset is worked out where the text is cut.
constexpr std::size_t kLoggedStderrChars = 200;

std::string exit_text(const std::optional<int>& code) {
  return code ? fmt::format("Some({})", *code) : std::string("None");
}

// The decoded output of a script that ran, or none.
std::optional<std::string> run_status_script(const StatusRoads& roads, const std::string& host,
                                             std::optional<std::uint16_t> port, const std::string& script,
                                             bool log_failure) {
  // A script that could not be run at all ends here without a log line; the log below covers only
  // runs that took place and then failed.
  auto output = roads.run_script(host, port, script);
  if (!output) return std::nullopt;
  if (ssh_script_failed(*output)) {
    if (log_failure && roads.log) {
      const std::string& err = output->stderr_text;
      // Cutting at the byte offset of a character keeps a multi-byte character from being split in
      // the log line.
      auto cut = err.substr(0, utf8_offset_of_char(err, kLoggedStderrChars));
      roads.log(fmt::format("[velbrin] {} remote_session_status host={} exit={} stderr={}\n", log_timestamp(),
                            host, exit_text(output->exit_code), cut));
    }
    return std::nullopt;
  }
  // Remote output may hold bytes that are not valid UTF-8; they are replaced rather than failing
  // the poll.
  return utf8_lossy(output->stdout_bytes);
}

// A target's status; none when its host did not answer.
using Answer = std::optional<remote::RemoteSessionStatus>;

// A target for which no script can be built yields an empty status at once. That counts as
// answered, so its key never enters `unanswered`; only a failed run gives none.
Answer claude_status(const remote::ClaudeRemoteTarget& target, const StatusRoads& roads) {
  auto script = remote::claude_status_script(target);
  if (!script) return remote::RemoteSessionStatus{.key = target.key};
  auto output = run_status_script(roads, target.host, target.port, *script, true);
  if (!output) return std::nullopt;
  return remote::parse_claude_status_output(*output, target);
}

// Same steps as for Claude Code, except that a failed run is not logged.
Answer codex_status(const remote::CodexRemoteTarget& target, const StatusRoads& roads) {
  auto script = remote::codex_status_script(target);
  if (!script) return remote::RemoteSessionStatus{.key = target.key};
  auto output = run_status_script(roads, target.host, target.port, *script, false);
  if (!output) return std::nullopt;
  return remote::parse_codex_status_output(*output, target);
}

Answer opencode_status(const OpenCodeRemoteTarget& target, const StatusRoads& roads) {
  std::map<std::string, std::string> params{{"tool", "opencode"},
                                            {"skip_subscription", "1"},
                                            {"opencode_not_before_ms", std::to_string(target.not_before_ms)}};
  // The title is sent only when there is one, so the helper never receives an empty title
  // parameter.
  if (!target.terminal_title.empty()) params.emplace("opencode_terminal_title", target.terminal_title);
  auto answer = roads.dock_stats({target.host, target.port, target.project_path, target.session_id, ""},
                                 std::move(params));
  if (!answer) return std::nullopt;
  return remote::opencode_status_from_dock_stats(target.key, *answer);
}

// An unanswered target still has its status, an empty one.
void push_answer(RemoteStatusBatch& batch, std::uint64_t key, Answer answer) {
  // The count starts at 1 for this poll alone; merge_remote_status_batch raises it when the
  // previous batch missed the same key.
  if (!answer) {
    batch.unanswered.emplace(key, 1);
    answer = remote::RemoteSessionStatus{.key = key};
  }
  batch.statuses.push_back(std::move(*answer));
}

}  // namespace

bool ssh_script_failed(const os::CommandOutput& output) {
  // The test for a missing exit code must come before the dereference.
  return output.timed_out || !output.exit_code || *output.exit_code == kSshFailureExit;
}

StatusRoads process_status_roads() {
  StatusRoads roads;
  roads.run_script = process_script_runner();
  roads.dock_stats = [access = process_helper_access()](const remote::RemoteDockStatsRequest& request,
                                                        std::map<std::string, std::string> params) {
    return remote::poll_remote_dock_stats(request, std::move(params), access);
  };
  // With logging off `log` stays an empty function, which is why run_status_script tests it before
  // calling.
  if (diagnostics::remote_log_enabled()) {
    roads.log = [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); };
  }
  return roads;
}

RemoteStatusBatch poll_remote_session_status(const RemoteStatusJob& job, const StatusRoads& roads) {
  RemoteStatusBatch batch;
  // Helper targets are left out of the sum because their answers go to `helper_stats`.
  batch.statuses.reserve(job.claude_targets.size() + job.codex_targets.size() + job.opencode_targets.size());
  for (const auto& target : job.claude_targets) push_answer(batch, target.key, claude_status(target, roads));
  for (const auto& target : job.codex_targets) push_answer(batch, target.key, codex_status(target, roads));
  for (const auto& target : job.opencode_targets)
    push_answer(batch, target.key, opencode_status(target, roads));
  for (const auto& target : job.helper_targets) {
    auto answer = roads.dock_stats(
        {target.host, target.port, target.project_path, target.session_id, target.model}, target.params);
    // A silent helper target leaves no trace in this batch; the merge then keeps its previous
    // entry.
    if (answer) batch.helper_stats.emplace_back(target.key, std::move(*answer));
  }
  return batch;
}

}  // namespace velbrin::remote_hosts
