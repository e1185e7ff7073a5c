#pragma once

#include "ledger/ledger_state.h"
#include "manager_json/json_codec.h"

namespace velbrin::manager {

// The member "ledger" of the Manager record: the committed decisions stamped with the format
// they need. The state is not changed.
manager_json::WriteResult write_ledger_member(manager_json::JsonWriter& writer,
                                              const ManagerLedgerState& state);

// Reads a stored ledger and replays it; a ledger that does not replay is a reading error.
manager_json::ReadResult<ManagerLedgerState> read_ledger_snapshot(manager_json::TextReader& reader);
manager_json::ReadResult<ManagerLedgerState> read_ledger_content(manager_json::Value& value);

}  // namespace velbrin::manager
