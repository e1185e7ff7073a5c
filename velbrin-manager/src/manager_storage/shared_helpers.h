#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "ledger/ledger_state.h"
#include "manager_records/context_records.h"

namespace velbrin::manager {

// The first committed decision filed under `key`, in ledger order, if any.
const DecisionRequest* find_decision_by_key(const ManagerLedgerState& state, std::string_view key);

// The length of the longest prefix of `text` of at most `limit` bytes that ends on a UTF-8
// character boundary.
std::size_t utf8_prefix_length(std::string_view text, std::size_t limit);

// An absolute path as it is; a relative one joined onto the folder. Text that is not UTF-8 is
// mended with U+FFFD.
std::string resolve_against_folder(const std::filesystem::path& folder, const std::filesystem::path& path);

// Two snippet lists of equal length, element by element: texts byte for byte, roots by `same_path`.
bool source_snippet_list_equals(std::span<const SourceSnippet> a, std::span<const SourceSnippet> b);

// Two task contexts field by field, their snippets by `source_snippet_list_equals`.
bool task_context_equals(const TaskContext& a, const TaskContext& b);

}  // namespace velbrin::manager
