/*
 * Value types that identify a manager session and describe its launch, along with their JSON
 * codecs and the functions that read and write them. The types nest, a launch holding a reference
 * and a reference an identifier, and equality compares member by member down through them.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "manager_records/agent_kind.h"
#include "manager_records/directory_identity.h"

namespace velbrin::manager {

// The identifier of a Manager session; in JSON the bare string.
struct ManagerSessionId {
  std::string value;
  friend bool operator==(const ManagerSessionId&, const ManagerSessionId&) = default;
};

// The identity of the Manager's own native agent session.
struct ManagerSessionRef {
  ManagerSessionId session_id;
  std::string launch_id;
  std::string native_session_id;
  // Is 0 in a default-constructed reference and counts in equality, so two references that differ
  // only here, say 0 and 1, are unequal.
  std::uint64_t control_generation = 0;

  friend bool operator==(const ManagerSessionRef&, const ManagerSessionRef&) = default;
};

// What `BeginManagerSession` begins.
struct ManagerSessionLaunch {
  ManagerSessionRef session;
  ManagerAgentKind agent = ManagerAgentKind::ClaudeCode;
  // Equality compares this as a path and not as a place on disk: a/b and a/./b are unequal even
  // when they lead to the same directory.
  std::filesystem::path workspace;
  LocalDirectoryIdentity directory;

  friend bool operator==(const ManagerSessionLaunch&, const ManagerSessionLaunch&) = default;
};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(manager::ManagerSessionId);
VELBRIN_JSON_CODEC(manager::ManagerSessionRef);
VELBRIN_JSON_CODEC(manager::ManagerSessionLaunch);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

manager_json::ReadResult<ManagerSessionRef> read_manager_session_ref(manager_json::TextReader& reader);
manager_json::ReadResult<ManagerSessionRef> read_manager_session_ref_content(manager_json::Value& value);
manager_json::ReadResult<ManagerSessionLaunch> read_manager_session_launch(manager_json::TextReader& reader);
manager_json::ReadResult<ManagerSessionLaunch> read_manager_session_launch_content(
    manager_json::Value& value);
// The member "session".
manager_json::WriteResult json_write_manager_session_ref(manager_json::JsonWriter& writer,
                                                         const ManagerSessionRef& session);

}  // namespace velbrin::manager
