#pragma once

#include <string_view>

#include "ledger/workspace_record.h"
#include "manager_json/json_codec.h"

namespace velbrin::manager {

// "unspecified", or {"limited":N}; {"unspecified":null} is read as well.
manager_json::ReadResult<NativeLaunchBudget> read_native_launch_budget_text(manager_json::TextReader& reader);
manager_json::ReadResult<NativeLaunchBudget> read_native_launch_budget(manager_json::Value& value);
manager_json::WriteResult write_native_launch_budget(manager_json::JsonWriter& writer,
                                                     const NativeLaunchBudget& budget);

// The Manager record as manager.json holds it: compact, the budget only from version 2 on, the
// creation receipt only when there is one.
manager_json::WriteResult write_workspace_snapshot(manager_json::JsonWriter& writer,
                                                   const WorkspaceSnapshot& record);

// A whole manager.json: the record, replayed and checked against its version rules; only white
// space may follow it.
manager_json::ReadResult<WorkspaceSnapshot> read_workspace_snapshot(std::string_view bytes);
// The same record out of buffered content (a registry entry of the older form).
manager_json::ReadResult<WorkspaceSnapshot> read_workspace_snapshot_content(manager_json::Value& value);

}  // namespace velbrin::manager
