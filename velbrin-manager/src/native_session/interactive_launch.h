#pragma once

// Starting a Manager run's interactive agent (Claude Code or Codex) on a pseudo-terminal for the
// desktop: the run is re-read and must still be the original run prepared for this start; the
// native launch is committed, the receipt folder registered and the task files written before the
// agent starts with the task prompt; its start is recorded and its observer runs.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "agent_launch/agent_command.h"
#include "agent_launch/host_lookup.h"
#include "base/expected.h"
#include "ledger/ledger_state.h"
#include "manager_storage/catalog_snapshot.h"
#include "native_session/interactive_session.h"
#include "os/pty_process.h"

namespace velbrin::manager {

namespace launch_text {
inline constexpr std::string_view kAgentUnavailable = "interactive task agent unavailable";
inline constexpr std::string_view kTaskMissing = "interactive task missing";
inline constexpr std::string_view kConfigurationChanged = "command configuration changed";
inline constexpr std::string_view kRunMissing = "command Run missing";
inline constexpr std::string_view kNotOriginal =
    "only an original Run with the matching transport may launch";
inline constexpr std::string_view kCatalogChanged = "command project catalog changed";
inline constexpr std::string_view kLocationChanged = "command project location changed";
inline constexpr std::string_view kTaskPathNotUtf8 = "task path is not UTF-8";
inline constexpr std::string_view kCatalogChangedBeforeStart = "interactive project catalog changed";
inline constexpr std::string_view kChildPidUnavailable = "interactive child PID unavailable";
inline constexpr std::string_view kObserverNotStarted = "interactive task observer could not start";
inline constexpr std::string_view kCommandRunUnavailable = "command Run unavailable";
inline constexpr std::string_view kNeedsInteractiveTerminal =
    "tasks require the desktop interactive terminal";
}  // namespace launch_text

inline constexpr std::string_view kTaskFile = "native-task.md";
inline constexpr std::string_view kCommandFile = "native-command.json";
inline constexpr std::string_view kTranscriptFile = "native-terminal.log";

struct InteractiveLaunchRequest {
  std::string manager_id;
  RunRef run;
  std::uint64_t expected_configuration_revision = 0;
};

// Starts the agent's command on a new pseudo-terminal; the failure's text.
using PtySpawner = std::function<expected<os::ChildProcessHandle, std::string>(
    const agent_launch::LaunchCommand&, os::PtySize)>;

struct InteractiveLaunch {
  std::filesystem::path registry_root;
  InteractiveLaunchRequest request;
  CatalogSnapshot catalog;
  os::PtySize size;
  agent_launch::AgentCommandOptions display;
  const agent_launch::HostEnvironment* host = nullptr;  // where the agent's executable is looked up
  PtySpawner spawn;
};

struct LaunchedTask {
  std::string working_folder;  // the run's folder in display form
  std::unique_ptr<InteractiveSession> session;
  std::string program;  // the agent's executable
};

// The running agent, or the failure's text (recorded for a run never attempted before).
expected<LaunchedTask, std::string> launch_interactive_task(const InteractiveLaunch& launch);

// The run's agent when it works in a terminal: Claude Code or Codex.
expected<ManagerAgentKind, std::string> interactive_run_agent(const std::filesystem::path& registry_root,
                                                              const InteractiveLaunchRequest& request);

// The text of a run this desktop does not start (recorded for the run when it exists).
std::string refuse_native_command_run(const std::filesystem::path& registry_root,
                                      const InteractiveLaunchRequest& request);

// "请读取任务文件 " + the path as a JSON string + the run's instruction.
std::string interactive_task_prompt(std::string_view task_path_json, std::string_view run_id);

// The compact command record: directory, program, run, transport.
std::string native_command_document(std::string_view directory, std::string_view program, const RunRef& run);

}  // namespace velbrin::manager
