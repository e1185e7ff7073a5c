#pragma once

// Following an interactive Codex run through the rollout files Codex writes: the rollouts that
// existed before the launch are never followed; a new one is the run's own when its meta record
// names the run's folder and its first user message is the launch prompt.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "agent_launch/launch_command.h"
#include "base/expected.h"
#include "native_session/launch_context.h"
#include "project_view/codex/codex_user_input.h"

namespace velbrin::manager {

inline constexpr std::string_view kCodexHomeUnavailable = "Codex home unavailable";
inline constexpr std::string_view kCodexCwdMissing = "Codex task cwd missing";
inline constexpr std::size_t kFollowedRolloutLimit = 64;
inline constexpr std::size_t kRolloutReadSize = 65'536;
inline constexpr std::size_t kRolloutPendingLimit = 4'194'304;

struct CodexRollout {
  std::filesystem::path home;
  std::filesystem::path working_folder;  // canonical
  std::string prompt;
  std::chrono::system_clock::time_point launched_at;
  std::set<std::string> seen;  // rollouts never to follow
};

// The Codex home of the command (its CODEX_HOME, else the process's, else ~/.codex; a relative
// one under the command's folder) and the rollouts that exist before the agent starts.
expected<CodexRollout, std::string> prepare_codex_rollout(const agent_launch::LaunchCommand& command,
                                                          std::string_view prompt);

// One followed rollout's records, judged line by line.
class RolloutRecords {
 public:
  RolloutRecords(std::string session_id, std::filesystem::path working_folder, std::string prompt)
      : session_id_(std::move(session_id)),
        working_folder_(std::move(working_folder)),
        prompt_(std::move(prompt)) {}

  // A line that is not one JSON value fails; the observations of a bound session are appended.
  expected<void, std::string> handle_line(std::string_view line, std::vector<InteractiveObservation>& found);

  const std::string& session_id() const { return session_id_; }
  bool bound() const { return bound_; }
  bool closed() const { return closed_; }

 private:
  void close(std::string_view reason, std::vector<InteractiveObservation>& found);
  void handle_user_input(const project_view::CodexUserInput& input,
                         std::vector<InteractiveObservation>& found);

  std::string session_id_;
  std::filesystem::path working_folder_;
  std::string prompt_;
  std::optional<std::string> turn_;
  bool identified_ = false;
  bool bound_ = false;
  std::optional<project_view::CodexInputForm> bound_form_;
  bool closed_ = false;
};

// The thread "orchestrator-codex-rollout", polling about every 500 ms until the run's turn ends or
// it is stopped.
expected<ObserverHandle, std::string> start_codex_rollout_observer(
    CodexRollout rollout, std::shared_ptr<const InteractiveLaunchContext> context);

}  // namespace velbrin::manager
