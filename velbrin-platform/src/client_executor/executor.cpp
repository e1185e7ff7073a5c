#include "client_executor/executor.h"

#include <algorithm>

#include "client_executor/beneath_root.h"
#include "client_executor/local_files.h"

namespace velbrin::client_executor {

namespace {

using relay::BridgeOperation;

ClientExecutorError not_a_directory() {
  return WorkspaceUnresolved{std::make_error_code(std::errc::not_a_directory)};
}

relay::BridgeOperation to_wire(executor_rules::CapabilityOperation operation) {
  return static_cast<relay::BridgeOperation>(operation);
}

bool within(const std::filesystem::path& root, const std::filesystem::path& path) {
  auto [root_end, path_at] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return root_end == root.end();
}

ClientExecutorError from_admission(
    const expected<relay::SessionAdmission, relay::AgentBridgeRoomError>& admitted) {
  if (!admitted) return RequestInvalid{static_cast<std::uint8_t>(admitted.error())};
  if (std::holds_alternative<relay::SessionInFlight>(*admitted)) return AlreadyAdmitted{};
  return CachedCompletion{};
}

bool has_file_rule(const ClientExecutorFilePolicy& files, const std::string& capability_id,
                   BridgeOperation op) {
  return std::any_of(files.files.begin(), files.files.end(), [&](const ClientExecutorFileRule& rule) {
    return rule.capability_id == capability_id && to_wire(rule.operation) == op;
  });
}

}  // namespace

std::string remote_directory(std::string_view target_directory, std::string_view cwd_relative) {
  if (target_directory.empty()) return std::string(cwd_relative);
  if (cwd_relative.empty()) return std::string(target_directory);
  auto end = target_directory.find_last_not_of('/');
  std::string joined(end == std::string_view::npos ? std::string_view()
                                                   : target_directory.substr(0, end + 1));
  return joined + "/" + std::string(cwd_relative);
}

expected<LocalDirectory, ClientExecutorError> local_directory(const std::filesystem::path& root,
                                                              std::string_view cwd_relative) {
  std::error_code error;
  auto canonical = std::filesystem::canonical(root / cwd_relative, error);
  if (error) return fail(ClientExecutorError{WorkspaceUnresolved{error}});
  if (!std::filesystem::is_directory(canonical, error)) return fail(not_a_directory());
  if (!within(root, canonical)) return fail(ClientExecutorError{OutsideCapabilityRoot{}});
  // The checks above went by name. The canonical path has no link in it, so opening it beneath
  // the root with links refused gives the folder checked, or fails when a link was swapped in.
  auto root_fd = open_capability_root(root);
  if (!root_fd) return fail(root_fd.error());
  auto folder = open_folder_beneath(root_fd->get(), canonical.lexically_relative(root).string());
  if (!folder) return fail(executor_error(folder.error()));
  return LocalDirectory{std::move(canonical), std::move(*folder)};
}

expected<ClientExecutor, ClientExecutorError> build_client_executor(std::vector<ClientTarget> targets,
                                                                    ClientExecutorPolicy commands,
                                                                    ClientExecutorFilePolicy files) {
  if (auto ok = validate_command_policy(commands); !ok) return fail(ok.error());
  if (auto ok = validate_file_policy(files); !ok) return fail(ok.error());
  for (const auto& rule : files.files) {
    auto target = std::find_if(targets.begin(), targets.end(), [&](const ClientTarget& t) {
      return t.capability.capability_id == rule.capability_id;
    });
    if (target == targets.end()) return fail(ClientExecutorError{CapabilityUnavailable{}});
    if (!std::holds_alternative<LocalRoot>(target->location) ||
        target->capability.max_timeout_ms < rule.max_timeout_ms)
      return fail(ClientExecutorError{OperationNotPermitted{}});
  }
  std::map<std::string, TargetLocation> locations;
  relay::BridgeCapabilitySet set{1, 1, {}};
  for (auto& target : targets) {
    bool local = std::holds_alternative<LocalRoot>(target.location);
    std::erase_if(target.capability.operations, [&](BridgeOperation op) {
      return op != BridgeOperation::Execute &&
             !(local && has_file_rule(files, target.capability.capability_id, op));
    });
    if (target.capability.operations.empty()) continue;
    bool kind_local = target.capability.location == relay::BridgeLocation::Workspace;
    if (kind_local != local) return fail(ClientExecutorError{TargetKindMismatch{}});
    if (const auto* root = std::get_if<LocalRoot>(&target.location)) {
      std::error_code error;
      if (!std::filesystem::is_directory(root->root, error)) return fail(not_a_directory());
    }
    if (!locations.emplace(target.capability.capability_id, target.location).second)
      return fail(ClientExecutorError{RequestInvalid{0}});
    set.capabilities.push_back(target.capability);
  }
  auto session = relay::BridgeCapabilitySession::build(set);
  if (!session) return fail(ClientExecutorError{RequestInvalid{0}});
  return ClientExecutor(std::move(commands), std::move(files), std::move(*session), std::move(locations));
}

relay::BridgeCommandEvent make_failure_event(const relay::BridgeExecuteCommand& request,
                                             relay::ClientExecutorErrorKind kind, std::string message) {
  return {request.request_id, request.run_id, relay::BridgeEventFailed{kind, std::move(message)}};
}

relay::BridgeCommandEvent ClientExecutor::record_failed_completion(const relay::BridgeExecuteCommand& request,
                                                                   const ClientExecutorError& error) {
  auto event = make_failure_event(request, error_kind(error), failed_event_message(error));
  record_completion(event);
  return event;
}

void ClientExecutor::record_completion(const relay::BridgeCommandEvent& event) {
  // A refusal (no such request, a different completion already stored) changes nothing.
  std::lock_guard lock(*session_mutex_);
  (void)session_.record_completion(relay::general_event(event));
}

expected<relay::SessionAdmission, relay::AgentBridgeRoomError> ClientExecutor::admit(
    const relay::BridgeOperationRequest& request) {
  std::lock_guard lock(*session_mutex_);
  return session_.admit(request);
}

expected<ProcessCommand, ClientExecutorError> ClientExecutor::approved_command(
    const relay::BridgeExecuteCommand& request) const {
  auto rule = std::find_if(commands_.commands.begin(), commands_.commands.end(), [&](const auto& r) {
    return r.capability_id == request.capability_id && r.argv == request.argv &&
           r.cwd_relative == request.cwd_relative && r.max_timeout_ms >= request.timeout_ms;
  });
  if (rule == commands_.commands.end()) return fail(ClientExecutorError{CommandNotApproved{}});
  auto location = locations_.find(request.capability_id);
  if (location == locations_.end()) return fail(ClientExecutorError{CapabilityUnavailable{}});
  std::vector<std::string> rest(request.argv.begin() + 1, request.argv.end());
  if (const auto* local = std::get_if<LocalRoot>(&location->second)) {
    auto folder = local_directory(local->root, request.cwd_relative);
    if (!folder) return fail(folder.error());
    return ProcessCommand{request.argv.front(), std::move(rest), std::move(folder->path),
                          std::move(folder->folder)};
  }
  const auto& ssh = std::get<SshLocation>(location->second);
  remote::RemoteLaunch launch;
  launch.cwd = remote_directory(ssh.directory, request.cwd_relative);
  launch.program = remote::RemoteLaunch::Program{request.argv.front(), std::move(rest)};
  auto command = remote::build_ssh_terminal_command(ssh.target, launch);
  if (!command) return fail(ClientExecutorError{RuntimeFailure{command.error()}});
  return ProcessCommand{command->program, command->args, std::nullopt, {}};
}

expected<PreparedExecution, ClientExecutorError> ClientExecutor::prepare_execute_request(
    const relay::BridgeExecuteCommand& request) {
  auto admitted = admit(relay::general_request(request));
  if (!admitted || !std::holds_alternative<relay::SessionAdmitted>(*admitted))
    return fail(from_admission(admitted));
  auto command = approved_command(request);
  if (!command) {
    record_failed_completion(request, command.error());
    return fail(command.error());
  }
  return PreparedExecution{request.run_id, request.request_id, std::move(*command)};
}

expected<relay::BridgeOperationResult, ClientExecutorError> ClientExecutor::perform_file_operation(
    const relay::BridgeOperationRequest& request) const {
  const auto& root = std::get<LocalRoot>(locations_.at(request.capability_id)).root;
  if (const auto* read = std::get_if<relay::ReadFileArguments>(&request.arguments)) {
    auto done = read_local_file(root, read->path_relative, read->max_bytes);
    if (!done) return fail(done.error());
    return relay::BridgeReadResult{std::move(done->content), done->eof};
  }
  const auto& write = std::get<relay::WriteFileArguments>(request.arguments);
  auto done = write_local_file(root, write.path_relative, write.content, write.overwrite);
  if (!done) return fail(done.error());
  return relay::BridgeWriteResult{*done};
}

expected<relay::BridgeOperationEvent, ClientExecutorError> ClientExecutor::run_file_request(
    const relay::BridgeOperationRequest& request) {
  if (!relay::check_operation_request(request) || request.operation == BridgeOperation::Execute)
    return fail(ClientExecutorError{PolicyInvalid{}});
  const auto& announced = session_.capabilities().capabilities;
  auto capability = std::find_if(announced.begin(), announced.end(),
                                 [&](const auto& c) { return c.capability_id == request.capability_id; });
  if (capability == announced.end()) return fail(ClientExecutorError{CapabilityUnavailable{}});
  if (std::find(capability->operations.begin(), capability->operations.end(), request.operation) ==
      capability->operations.end())
    return fail(ClientExecutorError{FileOperationNotApproved{}});
  auto location = locations_.find(request.capability_id);
  if (location == locations_.end()) return fail(ClientExecutorError{CapabilityUnavailable{}});
  if (!std::holds_alternative<LocalRoot>(location->second) || files_.files.empty())
    return fail(ClientExecutorError{FileOperationNotApproved{}});

  auto rule = std::find_if(files_.files.begin(), files_.files.end(), [&](const ClientExecutorFileRule& r) {
    if (r.capability_id != request.capability_id || to_wire(r.operation) != request.operation) return false;
    if (const auto* read = std::get_if<relay::ReadFileArguments>(&request.arguments))
      return r.path_relative == read->path_relative && read->max_bytes <= r.max_bytes;
    const auto& write = std::get<relay::WriteFileArguments>(request.arguments);
    return r.path_relative == write.path_relative && write.content.size() <= r.max_bytes &&
           (!write.overwrite || r.allow_overwrite);
  });
  if (rule == files_.files.end() || request.timeout_ms > rule->max_timeout_ms)
    return fail(ClientExecutorError{FileOperationNotApproved{}});

  auto admitted = admit(request);
  if (!admitted || !std::holds_alternative<relay::SessionAdmitted>(*admitted))
    return fail(from_admission(admitted));

  auto result = perform_file_operation(request);
  relay::BridgeOperationEvent event{request.request_id, request.run_id, request.operation,
                                    relay::BridgeEventStarted{}};
  if (result) {
    event.body = std::move(*result);
  } else {
    event.body = relay::BridgeEventFailed{error_kind(result.error()), failed_event_message(result.error())};
  }
  std::lock_guard lock(*session_mutex_);
  if (auto stored = session_.record_completion(event); !stored)
    return fail(ClientExecutorError{RequestInvalid{static_cast<std::uint8_t>(stored.error())}});
  if (!result) return fail(result.error());
  return event;
}

}  // namespace velbrin::client_executor
