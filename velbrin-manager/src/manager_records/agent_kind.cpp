#include "manager_records/agent_kind.h"

namespace velbrin::manager {

std::string_view agent_kind_name(ManagerAgentKind kind) {
  return kAgentKindNames[static_cast<std::size_t>(kind)];
}

manager_json::ReadResult<std::size_t> agent_kind_variant_from_str(std::string_view name) {
  return manager_json::match_variant(name, kAgentKindNames);
}

}  // namespace velbrin::manager

namespace velbrin::manager_json {

using manager::kAgentKindNames;
using manager::ManagerAgentKind;

ReadResult<ManagerAgentKind> Json<ManagerAgentKind>::read(TextReader& reader) {
  // Unlike other enumerations, a value that is neither a name nor a one-member object is a
  // type error here (null included), so that a missing agent reads as the wrong kind of value.
  const auto peek = reader.peek_non_ws();
  if (peek && *peek != '"' && *peek != '{') return fail(reader.invalid_type_here("enum ManagerAgentKind"));
  return UnitEnumJson<ManagerAgentKind>::read(reader, kAgentKindNames);
}
ReadResult<ManagerAgentKind> Json<ManagerAgentKind>::read_content(Value& value) {
  return UnitEnumJson<ManagerAgentKind>::read_content(value, kAgentKindNames);
}
WriteResult Json<ManagerAgentKind>::write(JsonWriter& writer, const ManagerAgentKind& kind) {
  return UnitEnumJson<ManagerAgentKind>::write(writer, kind, kAgentKindNames);
}

}  // namespace velbrin::manager_json
