/*
 * Moves a run's published message files into the ledger, one decision per file, while the Manager
 * is held open under its lock. The ledger is the source of truth for progress: the next sequence
 * is derived from the decisions already committed, not from a stored counter. Accepted files are
 * rechecked before new ones are read, and each new file passes identity, event ID and message ID
 * checks before its commit. The inbox is opened again between these stages, and a failure there
 * ends the call.
 */
#include "manager_storage/native_message_collection.h"

#include <limits>

#include "manager_storage/native_message_files.h"
#include "manager_storage/native_message_ledger.h"
#include "manager_storage/record_transactions.h"

namespace velbrin::manager {

namespace {

// Bounds how many commits one call makes under the lock; a longer backlog is continued by later
// calls, which find their starting point from the ledger.
constexpr int kCommitsPerCall = 16;

StorageResult<> verify_messages(const ReceiptDirectory& messages) {
  if (auto verified = verify_receipt_directory(messages); !verified)
    return storage_io(std::move(verified.error()));
  return {};
}

// One published file: checked against the inbox and the ledger, then committed as its own decision.
StorageResult<> commit_message(ReceiptInbox& inbox, OpenManager& open, const ReceiptDirectory& messages,
                               const NativeMessage& message, std::uint64_t sequence,
                               std::set<std::string, std::less<>>& event_ids) {
  if (auto opened = open_receipt_inbox(inbox, open); !opened) return opened;
  if (auto identity = check_native_message_identity(message, inbox.identity, sequence); !identity)
    return identity;
  // The set starts with the event IDs of the committed messages and grows with each round, so a
  // repeat inside the same call is caught as well.
  if (!event_ids.insert(message.event_id).second) return storage_format(storage_text::kMessageEventReused);
  auto change = native_message_change(message);
  if (!change) return fail(std::move(change.error()));
  // Looks at all messages in the ledger, not just those of this inbox. Acknowledgements carry no
  // draft and skip the test.
  if (const MessageDraft* draft = appended_message_draft(*change);
      draft && open.snapshot.ledger.messages.contains(draft->id))
    return storage_format(storage_text::kMessageIdTaken);
  auto key = native_message_source(inbox.directory, sequence);
  if (!key) return fail(std::move(key.error()));
  if (auto verified = verify_messages(messages); !verified) return verified;
  if (auto opened = open_receipt_inbox(inbox, open); !opened) return opened;
  // The key serves as both operation ID and source event, and the rationale holds the whole
  // message record. The replay in accepted_native_messages depends on both: it requires the two
  // keys to be equal and parses the rationale back into the message.
  DecisionRequest decision{*key,
                           *key,
                           open.snapshot.ledger.revision(),
                           write_native_message_record(message),
                           {std::move(*change)}};
  auto committed = commit_host_decision(open, open.snapshot.revision, std::move(decision));
  if (!committed) return fail(std::move(committed.error()));
  return {};
}

}  // namespace

StorageResult<> collect_native_messages(ReceiptInbox& inbox, const std::filesystem::path& registry_root,
                                        NativeMessageProgress& progress) {
  auto open = open_locked_manager(registry_root, inbox.identity.manager_id);
  if (!open) return fail(std::move(open.error()));
  if (auto opened = open_receipt_inbox(inbox, *open); !opened) return opened;
  auto prefix = native_message_source_prefix(inbox.directory);
  if (!prefix) return fail(std::move(prefix.error()));
  auto accepted = accepted_native_messages(open->snapshot.ledger.decisions, *prefix, inbox.identity);
  if (!accepted) return fail(std::move(accepted.error()));
  // Set before the folder is opened, so the caller learns it even when the folder is missing or a
  // recheck fails. Five accepted messages give 6.
  progress.next_sequence = accepted->messages.size() + 1;

  auto folder = inbox_receipt_folder(inbox);
  if (!folder) return fail(std::move(folder.error()));
  auto messages = open_receipt_child(*folder, "messages");
  if (!messages) {
    // A missing folder is not an error: there is nothing to collect, and the result is that of the
    // last inbox check.
    if (messages.error().kind == IoErrorKind::not_found) return open_receipt_inbox(inbox, *open);
    return storage_io(std::move(messages.error()));
  }
  if (auto rechecked = check_accepted_native_message(inbox.message_recheck_cursor, *messages,
                                                     accepted->messages, progress);
      !rechecked)
    return rechecked;
  if (auto opened = open_receipt_inbox(inbox, *open); !opened) return opened;

  std::uint64_t sequence = *progress.next_sequence;
  for (int round = 0; round < kCommitsPerCall; ++round) {
    auto message = read_native_message(*messages, sequence);
    if (!message) return fail(std::move(message.error()));
    // The first gap ends the collection. If 7 is absent and 8 is present, 8 waits until 7 has been
    // committed.
    if (!*message) break;
    if (auto committed = commit_message(inbox, *open, *messages, **message, sequence, accepted->event_ids);
        !committed)
      return committed;
    ++progress.committed;
    // Tested before the increment, which would wrap to 0. The commit just made is already counted
    // in the progress.
    if (sequence == std::numeric_limits<std::uint64_t>::max()) return fail(message_source_overflow_error());
    progress.next_sequence = ++sequence;
  }
  if (auto verified = verify_messages(*messages); !verified) return verified;
  return open_receipt_inbox(inbox, *open);
}

}  // namespace velbrin::manager
