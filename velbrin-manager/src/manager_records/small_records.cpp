/*
 * Answers small questions about record text: which position a key has, whether an id uses the
 * allowed characters, and how context sources are ordered. The key lookups share one linear search
 * over a fixed list, and the source order is built on a rank taken from the file name. The
 * functions keep no state between calls.
 */
#include "manager_records/small_records.h"

#include <array>
#include <tuple>

namespace velbrin::manager {

using namespace manager_json;

ReadResult<ScheduledInputState> read_scheduled_input_state(TextReader& reader) {
  return UnitEnumJson<ScheduledInputState>::read(reader, kScheduledInputStateNames);
}

// Uses the same name table as the reader above, so both give a state name the same index.
ReadResult<std::size_t> scheduled_input_state_variant_from_str(std::string_view name) {
  return match_variant(name, kScheduledInputStateNames);
}

namespace {

// The match is exact, including case, and the first equal entry wins.
std::optional<std::size_t> position_of(std::string_view key, std::span<const std::string_view> members) {
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (members[i] == key) return i;
  }
  return std::nullopt;
}

// Folds just A to Z, so bytes outside ASCII must match exactly. The size check first keeps b[i] in
// range.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// The index follows the list order: "id" is 0, "acceptance" is 2, and "goal_id" gives none here
// though create_task_member knows it.
std::optional<std::size_t> create_goal_member(std::string_view key) {
  static constexpr std::string_view kMembers[] = {"id", "objective", "acceptance"};
  return position_of(key, kMembers);
}

std::optional<std::size_t> create_task_member(std::string_view key) {
  static constexpr std::string_view kMembers[] = {"id", "goal_id", "project_id", "spec"};
  return position_of(key, kMembers);
}

std::optional<std::size_t> revise_task_dependencies_member(std::string_view key) {
  static constexpr std::string_view kMembers[] = {"task_id", "expected_task_revision", "dependencies"};
  return position_of(key, kMembers);
}

bool is_native_message_id_text(std::string_view text) {
  for (const char c : text) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                         c == '-' || c == '.' || c == ':' || c == '_';
    if (!allowed) return false;
  }
  return true;
}

// Trailing slashes go first, so "docs/Claude.md//" is judged by "Claude.md" and ranks 1. An empty
// root, or one made of slashes alone, leaves an empty name and ranks 4.
int context_source_rank(std::string_view root) {
  while (!root.empty() && root.back() == '/') root.remove_suffix(1);
  const auto slash = root.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? root : root.substr(slash + 1);
  static constexpr std::array<std::string_view, 4> kRanked = {"AGENTS.md", "CLAUDE.md", "MEMORY.md",
                                                              "README.md"};
  for (std::size_t i = 0; i < kRanked.size(); ++i) {
    if (equals_ignoring_ascii_case(last, kRanked[i])) return static_cast<int>(i);
  }
  return static_cast<int>(kRanked.size());
}

bool context_source_before(std::string_view root_a, std::string_view source_id_a, std::string_view root_b,
                           std::string_view source_id_b) {
  // Tuples compare left to right: "b/AGENTS.md" (0) comes before "a/README.md" (3) despite its
  // later text. Equal triples give false, as a sort predicate requires.
  return std::make_tuple(context_source_rank(root_a), root_a, source_id_a) <
         std::make_tuple(context_source_rank(root_b), root_b, source_id_b);
}

}  // namespace velbrin::manager
