/*
 * Describes where a run executes and which agent session it belongs to, and declares the JSON
 * readers and writers for both. A location holds its host as a variant, so the kind of host
 * decides which extra data goes with it. Host, location and session each have one reader for text
 * and one for an already held value, while the writers declared here cover the location and the
 * session.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "manager_json/json_record.h"
#include "manager_records/agent_kind.h"

namespace velbrin::manager {

// Where a run executes.
struct LocalHost {
  // With no members to compare, two local hosts are equal, so ExecutionHost values that are both
  // local also compare equal.
  friend bool operator==(const LocalHost&, const LocalHost&) = default;
};
struct WslHost {
  std::string distribution;
  friend bool operator==(const WslHost&, const WslHost&) = default;
};
struct SshHost {
  std::string host_id;
  friend bool operator==(const SshHost&, const SshHost&) = default;
};
using ExecutionHost = std::variant<LocalHost, WslHost, SshHost>;
// Listed in the order of the variant's alternatives: a WslHost has index 1, and entry 1 is "Wsl".
// Reorder both together, or a host gets another kind's name.
inline constexpr std::string_view kExecutionHostNames[] = {"Local", "Wsl", "Ssh"};

struct LocationSnapshot {
  std::string location_id;
  std::uint64_t version = 0;
  // A default-constructed snapshot is local, since LocalHost is the variant's first alternative.
  ExecutionHost host;
  std::string directory;

  friend bool operator==(const LocationSnapshot&, const LocationSnapshot&) = default;
};

struct SessionSnapshot {
  ManagerAgentKind agent = ManagerAgentKind::ClaudeCode;
  std::string launch_id;
  // Absence differs from an empty id: the defaulted equality treats none and "" as unequal.
  std::optional<std::string> native_session_id;

  friend bool operator==(const SessionSnapshot&, const SessionSnapshot&) = default;
};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(manager::WslHost);
VELBRIN_JSON_CODEC(manager::SshHost);
VELBRIN_JSON_CODEC(manager::ExecutionHost);
VELBRIN_JSON_CODEC(manager::LocationSnapshot);
VELBRIN_JSON_CODEC(manager::SessionSnapshot);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

manager_json::ReadResult<ExecutionHost> read_execution_host(manager_json::TextReader& reader);
manager_json::ReadResult<ExecutionHost> read_execution_host_content(manager_json::Value& value);
manager_json::ReadResult<LocationSnapshot> read_location_snapshot(manager_json::TextReader& reader);
manager_json::ReadResult<LocationSnapshot> read_location_snapshot_content(manager_json::Value& value);
manager_json::ReadResult<SessionSnapshot> read_session_snapshot(manager_json::TextReader& reader);
manager_json::ReadResult<SessionSnapshot> read_session_snapshot_content(manager_json::Value& value);
// The members "location" and "session".
manager_json::WriteResult json_write_location_snapshot(manager_json::JsonWriter& writer,
                                                       const LocationSnapshot& location);
manager_json::WriteResult json_write_session_snapshot(manager_json::JsonWriter& writer,
                                                      const SessionSnapshot& session);

}  // namespace velbrin::manager
