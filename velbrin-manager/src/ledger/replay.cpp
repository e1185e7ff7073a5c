/*
 * Converts between a stored ledger snapshot and the state held in memory. Each change has a
 * minimum format, and the highest of these is what the whole ledger needs. Loading refuses a
 * version that is out of range or too low for its contents, then applies the decisions in stored
 * order, because each is judged against the state left by those before it. Saving writes out just
 * the decisions and their format.
 */
#include "ledger/replay.h"

#include <algorithm>

#include "ledger/decision.h"

namespace velbrin::manager {
namespace {

std::uint32_t message_format(const change::Message& message) {
  const auto* append = std::get_if<message_event::Append>(&message.event);
  if (!append) return 5;
  if (std::holds_alternative<message_kind::RunReceiptNotification>(append->draft.kind)) return 7;
  if (std::holds_alternative<message_kind::CancelRequest>(append->draft.kind) ||
      std::holds_alternative<message_kind::CancellationReply>(append->draft.kind))
    return 6;
  return 5;
}

std::uint32_t change_format(const Change& change) {
  // Minimum formats by variant, in declaration order; three variants look further.
  static constexpr std::uint32_t kByVariant[] = {14, 14, 11, 11, 11, 11, 1, 1, 1, 8, 1, 10, 13,
                                                 10, 9,  12, 12, 3,  1,  2, 4, 5, 1, 1, 1,  1};
  // Guards the length only. The table is indexed by variant position, so reordering alternatives
  // without reordering the numbers would still compile and give wrong formats.
  static_assert(std::size(kByVariant) == std::variant_size_v<Change>);
  if (const auto* c = std::get_if<change::PrepareCommandRun>(&change))
    return c->protocol.version == 3 ? 15 : c->protocol.version == 4 ? 16 : 14;
  if (const auto* c = std::get_if<change::NativeCommand>(&change))
    return std::holds_alternative<native_command::BeginLaunchPrompt>(c->event) ? 15 : 14;
  if (const auto* c = std::get_if<change::Message>(&change)) return message_format(*c);
  return kByVariant[change.index()];
}

}  // namespace

// An empty journal needs 1. One that holds an appended CancelRequest (6) and a BeginLaunchPrompt
// (15) needs 15.
std::uint32_t required_ledger_format(const std::vector<DecisionRequest>& decisions) {
  std::uint32_t format = 1;
  for (const DecisionRequest& decision : decisions)
    for (const Change& change : decision.changes) format = std::max(format, change_format(change));
  return format;
}

LedgerResult<ManagerLedgerState> replay_ledger(LedgerSnapshot snapshot) {
  if (snapshot.version < 1 || snapshot.version > kLatestLedgerFormat)
    return invalid("unsupported ledger format");
  // A version higher than needed is accepted: a ledger marked 16 whose changes need 6 loads, and
  // is stamped 6 when next saved.
  if (snapshot.version < required_ledger_format(snapshot.decisions))
    return invalid("events require a newer ledger format");
  ManagerLedgerState state;
  state.decisions.reserve(snapshot.decisions.size());
  for (DecisionRequest& decision : snapshot.decisions) {
    if (state.outcomes.contains(decision.source_event)) return invalid("duplicate journal event");
    // The first refused decision ends the replay with its error; no partly built state is
    // returned.
    if (auto applied = apply_decision_rebuilding(state, std::move(decision)); !applied)
      return fail(std::move(applied.error()));
  }
  return state;
}

LedgerSnapshot ledger_snapshot_from_state(ManagerLedgerState state) {
  LedgerSnapshot snapshot;
  // Must come before the move below, which takes the decisions the format is computed from.
  snapshot.version = required_ledger_format(state.decisions);
  snapshot.decisions = std::move(state.decisions);
  return snapshot;
}

}  // namespace velbrin::manager
