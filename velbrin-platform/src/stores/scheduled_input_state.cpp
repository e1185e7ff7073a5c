#include "stores/scheduled_input_state.h"

namespace velbrin::stores {
using namespace strict_json;

JsonResult<ScheduledInputState> read_scheduled_input_state(const JsonNode& node) {
  // A name may also stand as the only key of an object whose value is null.
  const JsonNode* name = &node;
  JsonNode key;
  if (const auto* members = node.members();
      members && members->size() == 1 && members->front().second.is_null()) {
    key.value = members->front().first;
    name = &key;
  }
  auto index = read_variant_name(*name, kScheduledInputStateNames);
  if (!index) return fail(index.error());
  return static_cast<ScheduledInputState>(*index);
}

}  // namespace velbrin::stores
