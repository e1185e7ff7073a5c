/*
 * Comparison, lookup and text-cutting helpers that work only on their arguments. Task contexts are
 * compared field by field, with their snippet lists handed to the list comparison once the sizes
 * are known to match.
 */
#include "manager_storage/shared_helpers.h"

#include <algorithm>

#include "base/utf8.h"
#include "manager_storage/storage_paths.h"

namespace velbrin::manager {

std::string resolve_against_folder(const std::filesystem::path& folder, const std::filesystem::path& path) {
  const std::filesystem::path joined = path.is_absolute() ? path : folder / path;
  return utf8_lossy(joined.native());
}

bool source_snippet_list_equals(std::span<const SourceSnippet> a, std::span<const SourceSnippet> b) {
  // This form of std::equal takes its length from `a` alone, so `b` must be at least as long;
  // task_context_equals compares the sizes first.
  return std::equal(a.begin(), a.end(), b.begin(), [](const SourceSnippet& x, const SourceSnippet& y) {
    return x.source_id == y.source_id && same_path(x.root, y.root) && x.path == y.path &&
           x.source_sha256 == y.source_sha256 && x.source_bytes == y.source_bytes &&
           x.excerpt_start_byte == y.excerpt_start_byte && x.excerpt_end_byte == y.excerpt_end_byte &&
           x.complete == y.complete && x.content == y.content;
  });
}

bool task_context_equals(const TaskContext& a, const TaskContext& b) {
  return a.project_id == b.project_id && a.context_revision == b.context_revision &&
         a.imported_at_ms == b.imported_at_ms && a.goal == b.goal && a.sources.size() == b.sources.size() &&
         source_snippet_list_equals(a.sources, b.sources) && a.omitted_sources == b.omitted_sources &&
         a.unavailable_sources == b.unavailable_sources && a.discovery_limited == b.discovery_limited &&
         a.usage == b.usage;
}

const DecisionRequest* find_decision_by_key(const ManagerLedgerState& state, std::string_view key) {
  // The returned pointer refers into `state`, so it must not be used after the decisions change or
  // the state is gone.
  const auto found = std::ranges::find(state.decisions, key, &DecisionRequest::source_event);
  return found == state.decisions.end() ? nullptr : &*found;
}

std::size_t utf8_prefix_length(std::string_view text, std::size_t limit) {
  // Steps back while the first byte left out is a continuation byte. For the bytes 61 C3 A9 and
  // limit 2, A9 moves the cut to 1; limit 3 keeps all three.
  std::size_t cut = std::min(text.size(), limit);
  while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace velbrin::manager
