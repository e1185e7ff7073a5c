#pragma once

// The project-context store of one Manager and one linked project: a binding file beside the
// Manager record and a context document in the workspace's ".velbrin/project-context-v1" folder.

#include <filesystem>
#include <optional>
#include <string>

#include "ledger/workspace_record.h"
#include "manager_context/context_error.h"
#include "manager_records/context_records.h"
#include "manager_storage/open_manager.h"
#include "manager_storage/receipt_directory.h"

namespace velbrin::manager {

inline constexpr std::size_t kContextVersionLimit = 32;
inline constexpr std::size_t kContextRootLimit = 5;
inline constexpr std::size_t kVersionSourceLimit = 64;
inline constexpr std::uint64_t kVersionTextBudget = 524'288;
inline constexpr std::string_view kContextStoreFolder = "project-context-v1";

// What a Manager and project expect of their store.
struct ContextTarget {
  Binding binding;
  std::string binding_file_name;
  ReceiptDirectory workspace;
  ReceiptDirectory record_folder;
};

// "project-" + SHA-256 of the project ID + ".json".
std::string context_document_file_name(std::string_view project_id);

ContextResult<ContextTarget> resolve_context_target(const std::filesystem::path& registry_folder,
                                                    const WorkspaceSnapshot& manager,
                                                    std::string_view project_id);
// None while no import was ever saved.
ContextResult<std::optional<ContextDocument>> load_project_context(const ContextTarget& target);
ContextResult<> validate_context_document(const ContextDocument& document, const ContextTarget& target);
// The caller holds the Manager's storage lock. A new store gets its binding file first.
ContextResult<> save_project_context(const ContextTarget& target, const ContextDocument& document,
                                     bool document_is_new, const OpenManager& manager);
ContextResult<> write_context_document(const std::filesystem::path& path, const ContextDocument& document);
// None when the store folder is absent and `create` is false.
ContextResult<std::optional<ReceiptDirectory>> open_context_store(const ReceiptDirectory& workspace,
                                                                  bool create);

}  // namespace velbrin::manager
