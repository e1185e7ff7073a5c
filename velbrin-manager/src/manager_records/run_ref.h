#pragma once

#include <cstdint>
#include <string>

#include "manager_json/json_record.h"

namespace velbrin::manager {

// Names one run of a Manager task exactly.
struct RunRef {
  std::string run_id;
  std::uint64_t task_revision = 0;
  std::string launch_id;

  friend bool operator==(const RunRef&, const RunRef&) = default;
};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(manager::RunRef);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

manager_json::ReadResult<RunRef> read_manager_run_ref(manager_json::TextReader& reader);
manager_json::ReadResult<RunRef> read_manager_run_ref_content(manager_json::Value& value);
// Absent for the literal null, else the reference.
manager_json::ReadResult<std::optional<RunRef>> read_optional_run_ref(manager_json::TextReader& reader);

// The compact object into the ledger buffer.
manager_json::WriteResult json_write_run_ref(os::LimitedBuffer& buffer, const RunRef& run);
// The member "run" of the object being written.
manager_json::WriteResult json_write_run_field(manager_json::JsonWriter& writer, const RunRef& run);
// The compact object into a growing buffer.
void json_buffer_write_run_ref(std::string& out, const RunRef& run);
// The compact object into the read-view buffer ("read view limit").
manager_json::WriteResult json_limited_write_run_ref(os::LimitedBuffer& read_view_buffer, const RunRef& run);
// The object through an indented writer.
manager_json::WriteResult json_pretty_write_run_ref(manager_json::JsonWriter& writer, const RunRef& run);

}  // namespace velbrin::manager
