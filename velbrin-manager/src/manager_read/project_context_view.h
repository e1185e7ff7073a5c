#pragma once

// The project_context view: the import versions of a linked project's context store, one stored
// document, or a search through the stored texts.

#include <filesystem>

#include "ledger/workspace_record.h"
#include "manager_context/context_store.h"
#include "manager_read/read_query.h"
#include "manager_read/read_response.h"

namespace velbrin::manager {

inline constexpr std::uint64_t kSearchResultLimit = 32;
inline constexpr std::size_t kSearchQueryBytes = 256;
inline constexpr std::size_t kSearchTermLimit = 16;
inline constexpr std::size_t kExcerptCharacters = 240;

// `manager` is the record the read opened; the Manager is opened once more at the end, and a
// configuration that changed meanwhile makes the answer unavailable.
ReadViewResult<manager_json::Value> read_project_context_view(const std::filesystem::path& registry_root,
                                                              const WorkspaceSnapshot& manager,
                                                              const read_query::ProjectContext& query);

// The search document, or invalid_query for a refused query.
ReadViewResult<manager_json::Value> search_project_context(const ContextDocument& document,
                                                           const ImportVersion& version,
                                                           std::string_view query, std::uint64_t limit);

}  // namespace velbrin::manager
