#include "orchestrator_web/response_values.h"

#include <algorithm>

namespace velbrin::orchestrator_web {

using manager_json::Value;

SortedObject& SortedObject::set(std::string name, Value value) {
  auto it = std::lower_bound(
      members_.begin(), members_.end(), name,
      [](const manager_json::ValueMember& member, const std::string& key) { return member.first < key; });
  if (it != members_.end() && it->first == name) {
    it->second = std::move(value);
  } else {
    members_.emplace(it, std::move(name), std::move(value));
  }
  return *this;
}

Value paging_cursor_value(const std::optional<manager::ReadCursor>& cursor) {
  if (!cursor) return Value{};
  SortedObject object;
  if (const auto* after = std::get_if<manager::read_cursor::AfterId>(&*cursor)) {
    object.set("after_id", Value{after->after_id});
  } else {
    object.set("after_sequence",
               Value{std::get<manager::read_cursor::AfterSequence>(*cursor).after_sequence});
  }
  return object.take();
}

Value read_result_value(manager::ReadResponse response) {
  SortedObject object;
  object.set("config_revision", Value{response.config_revision})
      .set("ledger_revision", Value{response.ledger_revision})
      .set("snapshot_only", Value{response.snapshot_only})
      .set("view_version", Value{std::uint64_t{response.view_version}})
      .set("next_cursor", paging_cursor_value(response.next_cursor))
      .set("data", std::move(response.data));
  return object.take();
}

}  // namespace velbrin::orchestrator_web
