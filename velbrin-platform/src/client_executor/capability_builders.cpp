/*
 * Builds targets that each pair one capability with the place it applies to, a local folder or an
 * SSH location. The local builders share one helper that resolves the folder first and differ in
 * label and time limit. Capabilities start with Execute alone; file operations are added in a
 * later pass over the finished list, so targets appended after that pass do not get them.
 */
#include "client_executor/capability_builders.h"

#include <algorithm>

namespace velbrin::client_executor {

namespace {

// Five minutes for ordinary commands, five seconds for the self-test.
constexpr std::uint64_t kCapabilityTimeoutMs = 300000;
constexpr std::uint64_t kSelfTestTimeoutMs = 5000;

expected<ClientTarget, std::error_code> local_capability(const std::filesystem::path& path, std::string label,
                                                         std::uint64_t max_timeout_ms) {
  auto root = resolve_client_workspace(path);
  if (!root) return fail(root.error());
  // The id "workspace" is the same for each local target, and file rules are matched against it.
  return ClientTarget{{"workspace",
                       relay::BridgeLocation::Workspace,
                       std::move(label),
                       {relay::BridgeOperation::Execute},
                       max_timeout_ms},
                      LocalRoot{std::move(*root)}};
}

}  // namespace

expected<std::filesystem::path, std::error_code> resolve_client_workspace(const std::filesystem::path& path) {
  std::error_code error;
  // canonical needs the path to exist, so a missing folder fails here with the system's error.
  auto canonical = std::filesystem::canonical(path, error);
  if (error) return fail(error);
  if (!std::filesystem::is_directory(canonical, error))
    return fail(std::make_error_code(std::errc::not_a_directory));
  return canonical;
}

std::string workspace_error_text(const std::error_code& error) {
  // Comparing with std::errc matches by meaning, so the system's own ENOTDIR is recognised as well
  // as the code made above.
  if (error == std::errc::not_a_directory) return "Client workspace must be a directory";
  return error.message();
}

expected<ClientTarget, std::error_code> local_workspace_capability(const std::filesystem::path& path) {
  return local_capability(path, "local workspace", kCapabilityTimeoutMs);
}

expected<ClientTarget, std::error_code> client_workspace_capability(std::string_view folder) {
  return local_capability(std::filesystem::path(folder), "Client workspace", kCapabilityTimeoutMs);
}

expected<ClientTarget, std::error_code> self_test_workspace_capability(std::string_view folder) {
  return local_capability(std::filesystem::path(folder), "temporary smoke-test workspace",
                          kSelfTestTimeoutMs);
}

// Cannot fail, unlike the local builders, because nothing about the place is checked here.
ClientTarget ssh_target_capability(SshLocation place) {
  return {{"ssh-target",
           relay::BridgeLocation::SshTarget,
           "Client SSH target",
           {relay::BridgeOperation::Execute},
           kCapabilityTimeoutMs},
          std::move(place)};
}

void offer_file_operations(std::vector<ClientTarget>& targets, const ClientExecutorFilePolicy& files) {
  for (auto& target : targets) {
    // File operations are offered on local folders only; SSH targets keep Execute alone.
    if (!std::holds_alternative<LocalRoot>(target.location)) continue;
    auto& operations = target.capability.operations;
    for (const auto& rule : files.files) {
      if (rule.capability_id != target.capability.capability_id) continue;
      const auto operation = rule.operation == executor_rules::CapabilityOperation::WriteFile
                                 ? relay::BridgeOperation::WriteFile
                                 : relay::BridgeOperation::ReadFile;
      // The mapping above turns anything but WriteFile into ReadFile, so Execute rules must be
      // kept out here. The search prevents duplicates: two WriteFile rules for one target add the
      // operation once.
      if (rule.operation != executor_rules::CapabilityOperation::Execute &&
          std::ranges::find(operations, operation) == operations.end())
        operations.push_back(operation);
    }
  }
}

}  // namespace velbrin::client_executor
