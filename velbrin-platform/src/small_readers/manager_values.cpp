#include "small_readers/manager_values.h"

namespace velbrin::small_readers {
using namespace strict_json;

namespace {
constexpr std::string_view kNames[] = {"imported", "missing", "unavailable", "too_large", "not_text"};

JsonResult<SourceState> from_name(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    if (name == kNames[i]) return static_cast<SourceState>(i);
  }
  return fail(unknown_variant(name, {kNames[0], kNames[1], kNames[2], kNames[3], kNames[4]}));
}
}  // namespace

std::string_view source_state_name(SourceState state) { return kNames[static_cast<std::size_t>(state)]; }

JsonResult<SourceState> read_source_state(const JsonNode& node) {
  if (const auto* name = node.text()) return from_name(*name);
  const auto* members = node.members();
  if (!members) return fail(invalid_type(node, "enum SourceState"));
  if (members->size() != 1) return fail(invalid_type(node, "map with a single key"));
  const auto& [name, value] = members->front();
  auto state = from_name(name);
  if (!state) return state;
  if (!value.is_null()) return fail(invalid_type(value, "unit"));
  return state;
}

}  // namespace velbrin::small_readers
