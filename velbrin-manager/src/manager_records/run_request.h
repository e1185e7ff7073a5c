#pragma once

#include <cstdint>
#include <string>

#include "manager_records/run_snapshots.h"

namespace velbrin::manager {

// The request that prepares a run.
struct RunRequest {
  std::string id;
  std::string task_id;
  std::uint64_t task_revision = 0;
  LocationSnapshot location;
  SessionSnapshot session;
  std::string input;

  friend bool operator==(const RunRequest&, const RunRequest&) = default;
};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(manager::RunRequest);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

manager_json::ReadResult<RunRequest> read_run_request(manager_json::TextReader& reader);
manager_json::ReadResult<RunRequest> read_run_request_content(manager_json::Value& value);
// The whole object, braces included.
manager_json::WriteResult write_run_request(manager_json::JsonWriter& writer, const RunRequest& request);

}  // namespace velbrin::manager
