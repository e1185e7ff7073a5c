#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "manager_records/context_records.h"
#include "manager_records/saved_context.h"
#include "manager_storage/catalog_snapshot.h"
#include "manager_storage/execution_access.h"

namespace velbrin::manager {

inline constexpr std::string_view kBlockerNone = "none";
inline constexpr std::string_view kBlockerEditorConfirmation = "native_editor_confirmation_unavailable";
inline constexpr std::string_view kBlockerNotIntegrated = "native_agent_not_integrated";

struct ExecutionRequest {
  ExecutionPreviewRequest checks;
  std::optional<ManagerAgentKind> agent;
  std::optional<ExecutionTransport> transport;
};

// A folder as a preview found it: identity and canonical path, no open handle.
struct DirectoryProof {
  LocalDirectoryObject object;
  std::filesystem::path canonical_path;
  friend bool operator==(const DirectoryProof&, const DirectoryProof&) = default;
};

struct ExecutionTicket {
  TaskContext context;
  std::string ticket;
  std::string request_id;
  TaskSpec task;
  std::string_view delivery_blocker;
  bool can_prepare = false;
  ManagerAgentKind agent = ManagerAgentKind::ClaudeCode;
  ExecutionTransport transport = ExecutionTransport::tui;
  DirectoryProof project_directory;
  DirectoryProof state_directory;
  ExecutionRequest request;
  std::string manager_id;
  std::filesystem::path record_path;
  CatalogSnapshot catalog;
};

// What a preview needs from outside the Manager's storage.
class ExecutionEnvironment {
 public:
  virtual ~ExecutionEnvironment() = default;
  // The agent whose program can be found (Claude Code first, then Codex), else `fallback`.
  virtual ManagerAgentKind detect_installed_agent(ManagerAgentKind fallback) const = 0;
  virtual ExecutionResultOr<TaskContext> build_execution_context(const std::filesystem::path& registry_root,
                                                                 const WorkspaceSnapshot& record,
                                                                 std::string_view task_id) const = 0;
};

// Checks the Manager, catalog and folders under the storage lock and issues a ticket; commits nothing.
ExecutionResultOr<ExecutionTicket> execution_preview(const ManagerScope& scope, ExecutionRequest request,
                                                     const CatalogSnapshot& catalog,
                                                     const ExecutionEnvironment& environment);

}  // namespace velbrin::manager
