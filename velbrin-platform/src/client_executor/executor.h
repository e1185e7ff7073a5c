#pragma once

// The executing end of the agent bridge: admits each request once, finds its approved rule and
// prepares the command, or performs the approved file operation. File reads run on several
// threads at once: every operation may be called from any thread.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/expected.h"
#include "client_executor/executor_error.h"
#include "client_executor/policy.h"
#include "os/unique_fd.h"
#include "relay/capability_session.h"
#include "remote/ssh_command.h"

namespace velbrin::client_executor {

struct LocalRoot {
  std::filesystem::path root;  // absolute and canonical
};
struct SshLocation {
  remote::SshTerminalTarget target;
  std::string directory;  // remote working directory; may be empty
};
using TargetLocation = std::variant<LocalRoot, SshLocation>;

struct ClientTarget {
  relay::BridgeCapability capability;
  TargetLocation location;
};

struct ProcessCommand {
  std::string program;
  std::vector<std::string> args;
  std::optional<std::filesystem::path> cwd;  // local targets only
  // Local targets: the folder that was checked, held open so the command enters it by
  // descriptor and never by its name, which a link swapped in afterwards could redirect.
  os::UniqueFd cwd_folder;
};

struct PreparedExecution {
  std::string run_id;
  std::string request_id;
  ProcessCommand command;
};

class ClientExecutor {
 public:
  const relay::BridgeCapabilitySet& capabilities() const { return session_.capabilities(); }

  // Everything a command request needs before it may run; failures after admission are stored
  // as the request's completion.
  expected<PreparedExecution, ClientExecutorError> prepare_execute_request(
      const relay::BridgeExecuteCommand& request);

  // The failed event for an error, offered to the ledger as the request's completion.
  relay::BridgeCommandEvent record_failed_completion(const relay::BridgeExecuteCommand& request,
                                                     const ClientExecutorError& error);

  // A completed command's final event, stored so a repeat is answered from memory.
  void record_completion(const relay::BridgeCommandEvent& event);

  expected<relay::BridgeOperationEvent, ClientExecutorError> run_file_request(
      const relay::BridgeOperationRequest& request);

 private:
  friend expected<ClientExecutor, ClientExecutorError> build_client_executor(std::vector<ClientTarget>,
                                                                             ClientExecutorPolicy,
                                                                             ClientExecutorFilePolicy);
  ClientExecutor(ClientExecutorPolicy commands, ClientExecutorFilePolicy files,
                 relay::BridgeCapabilitySession session, std::map<std::string, TargetLocation> locations)
      : commands_(std::move(commands)),
        files_(std::move(files)),
        session_(std::move(session)),
        locations_(std::move(locations)) {}

  expected<ProcessCommand, ClientExecutorError> approved_command(
      const relay::BridgeExecuteCommand& request) const;
  expected<relay::BridgeOperationResult, ClientExecutorError> perform_file_operation(
      const relay::BridgeOperationRequest& request) const;
  expected<relay::SessionAdmission, relay::AgentBridgeRoomError> admit(
      const relay::BridgeOperationRequest& request);

  ClientExecutorPolicy commands_;
  ClientExecutorFilePolicy files_;
  relay::BridgeCapabilitySession session_;
  std::unique_ptr<std::mutex> session_mutex_ = std::make_unique<std::mutex>();  // guards `session_`
  std::map<std::string, TargetLocation> locations_;
};

expected<ClientExecutor, ClientExecutorError> build_client_executor(std::vector<ClientTarget> targets,
                                                                    ClientExecutorPolicy commands,
                                                                    ClientExecutorFilePolicy files);

// The failed event for a request, without touching any ledger.
relay::BridgeCommandEvent make_failure_event(const relay::BridgeExecuteCommand& request,
                                             relay::ClientExecutorErrorKind kind, std::string message);

// The remote working directory: the target's directory joined with the request's folder.
std::string remote_directory(std::string_view target_directory, std::string_view cwd_relative);

struct LocalDirectory {
  std::filesystem::path path;  // canonical and inside the root
  os::UniqueFd folder;         // that folder, opened beneath the root without crossing a link
};

// The local working directory of a request.
expected<LocalDirectory, ClientExecutorError> local_directory(const std::filesystem::path& root,
                                                              std::string_view cwd_relative);

}  // namespace velbrin::client_executor
