/*
 * Saves a ledger as a format version and its list of decisions, and loads it by replaying them, so
 * the rest of the state is rebuilt rather than read. The two readers do the same work on different
 * sources, a text reader and an already parsed value.
 */
#include "ledger/ledger_json.h"

#include "ledger/replay.h"

namespace velbrin::manager {

using manager_json::Json;
using manager_json::JsonWriter;
using manager_json::ReadResult;
using manager_json::WriteResult;

// Begins with a key, so the caller must have an object open in the writer.
WriteResult write_ledger_member(JsonWriter& writer, const ManagerLedgerState& state) {
  if (auto r = writer.key("ledger"); !r) return r;
  if (auto r = writer.begin_object(); !r) return r;
  if (auto r = writer.key("version"); !r) return r;
  // Worked out from the decisions at each write, not taken from a stored number.
  if (auto r = writer.unsigned_integer(required_ledger_format(state.decisions)); !r) return r;
  if (auto r = writer.key("decisions"); !r) return r;
  if (auto r = writer.begin_array(); !r) return r;
  for (const DecisionRequest& decision : state.decisions) {
    if (auto r = Json<DecisionRequest>::write(writer, decision); !r) return r;
  }
  if (auto r = writer.end_array(); !r) return r;
  return writer.end_object();
}

ReadResult<ManagerLedgerState> read_ledger_snapshot(manager_json::TextReader& reader) {
  auto snapshot = Json<LedgerSnapshot>::read(reader);
  if (!snapshot) return fail(std::move(snapshot.error()));
  auto state = replay_ledger(std::move(*snapshot));
  // A snapshot can parse well and still break a ledger rule on replay; that error's text is then
  // reported as a JSON error.
  if (!state) return fail(reader.fix(manager_json::custom_error(ledger_error_text(state.error()))));
  return std::move(*state);
}

ReadResult<ManagerLedgerState> read_ledger_content(manager_json::Value& value) {
  auto snapshot = Json<LedgerSnapshot>::read_content(value);
  if (!snapshot) return fail(std::move(snapshot.error()));
  auto state = replay_ledger(std::move(*snapshot));
  if (!state) return fail(manager_json::custom_error(ledger_error_text(state.error())));
  return std::move(*state);
}

}  // namespace velbrin::manager
