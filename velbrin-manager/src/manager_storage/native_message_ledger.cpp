/*
 * Rebuilds the list of messages already accepted from one inbox by replaying the ledger's
 * decisions in order. Decisions whose source event starts with the inbox's prefix are parsed and
 * proved again; the others contribute only their message IDs. The first mismatch fails the whole
 * replay.
 */
#include "manager_storage/native_message_ledger.h"

#include "manager_storage/native_message_checks.h"
#include "manager_storage/native_message_files.h"

namespace velbrin::manager {

StorageResult<AcceptedNativeMessages> accepted_native_messages(const std::vector<DecisionRequest>& decisions,
                                                               std::string_view source_prefix,
                                                               const InboxIdentity& identity) {
  AcceptedNativeMessages accepted;
  std::set<std::string, std::less<>> message_ids;
  for (const DecisionRequest& decision : decisions) {
    const bool native = decision.source_event.starts_with(source_prefix);
    for (const Change& change : decision.changes) {
      const MessageDraft* draft = appended_message_draft(change);
      // The insert comes before the native test so that IDs from all decisions are recorded. A
      // repeat is refused only when the later decision is from this inbox.
      if (draft && !message_ids.insert(draft->id).second && native)
        return storage_format(storage_text::kReusedCommittedMessageId);
    }
    if (!native) continue;
    const std::uint64_t sequence = accepted.messages.size() + 1;
    // Compared as text, so the third native decision must end in exactly "3"; "03" or a skipped
    // number fails.
    if (std::string_view(decision.source_event).substr(source_prefix.size()) != std::to_string(sequence) ||
        decision.operation_id != decision.source_event)
      return storage_format(storage_text::kNoncontiguousMessageSource);
    auto message = read_native_message_record(decision.rationale);
    if (!message) return fail(invalid_committed_native_message_error(message.error()));
    if (auto identity_check = check_native_message_identity(*message, identity, sequence); !identity_check)
      return fail(std::move(identity_check.error()));
    auto change = native_message_change(*message);
    if (!change) return fail(std::move(change.error()));
    // The change is derived afresh from the stored record, so a decision whose change no longer
    // agrees with its rationale is refused.
    if (decision.changes.size() != 1 || decision.changes.front() != *change)
      return storage_format(storage_text::kCommittedMessageMismatch);
    if (!accepted.event_ids.insert(message->event_id).second)
      return storage_format(storage_text::kCommittedMessageMismatch);
    accepted.messages.push_back(std::move(*message));
  }
  return accepted;
}

}  // namespace velbrin::manager
