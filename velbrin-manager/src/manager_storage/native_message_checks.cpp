/*
 * Decides whether a native message belongs to an inbox and which ledger change it stands for. Both
 * the collection of new messages and the replay of committed ones call the identity check and then
 * the derivation, so a message read back from the ledger is held to the same rules as one fresh
 * from a file. The recheck works on the other side of a commit: it compares accepted messages with
 * their files, a window per call, and keeps its place in a cursor owned by the caller.
 */
#include "manager_storage/native_message_checks.h"

#include <algorithm>

#include "manager_storage/native_message_files.h"

namespace velbrin::manager {

namespace {

constexpr std::size_t kEventIdLimit = 128;
constexpr std::size_t kRecheckWindow = 8;

MessageDraft inbox_draft(const NativeMessage& message, std::string id, MessageKind kind, std::string body) {
  return MessageDraft{std::move(id), native_message_attribution(message), MessageDirection::Inbox,
                      std::move(kind), std::move(body)};
}

Change append(MessageDraft draft) { return change::Message{message_event::Append{std::move(draft)}}; }

}  // namespace

// The pointer refers into the given change, so it is valid only while that change lives and is not
// moved from. Acknowledgements give null, which callers take as having no message ID to check for
// duplicates.
const MessageDraft* appended_message_draft(const Change& change) {
  const auto* message = std::get_if<change::Message>(&change);
  if (!message) return nullptr;
  const auto* appended = std::get_if<message_event::Append>(&message->event);
  return appended ? &appended->draft : nullptr;
}

bool is_native_message_id_text(std::string_view text) {
  return std::ranges::all_of(text, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == ':' || c == '_';
  });
}

bool valid_native_event_id(std::string_view event_id) {
  // The empty test is needed on its own because the character test accepts an empty text.
  return !event_id.empty() && event_id.size() <= kEventIdLimit && is_native_message_id_text(event_id);
}

StorageResult<> check_native_message_identity(const NativeMessage& message, const InboxIdentity& identity,
                                              std::uint64_t expected_sequence) {
  // The expected sequence comes from the caller's own count, so a valid message stored under
  // another number is refused. A task revision of 0 is refused too.
  const bool valid = message.version == 1 && message.manager_id == identity.manager_id &&
                     message.task_id == identity.task_id && message.run == identity.run &&
                     message.sequence == expected_sequence && message.task_revision != 0 &&
                     valid_native_event_id(message.event_id);
  if (!valid) return storage_format(storage_text::kForeignNativeMessage);
  return {};
}

MessageAttribution native_message_attribution(const NativeMessage& message) {
  return MessageAttribution{message.task_id, message.task_revision, message.run};
}

StorageResult<Change> native_message_change(const NativeMessage& message) {
  namespace np = native_payload;
  namespace mk = message_kind;
  // One overload per payload type: a payload type added without its own overload stops the visit
  // from compiling instead of being dropped silently at run time.
  struct Derive {
    const NativeMessage& message;
    StorageResult<Change> operator()(const np::Question& p) const {
      return append(inbox_draft(message, p.id, mk::Question{}, p.body));
    }
    StorageResult<Change> operator()(const np::Answer& p) const {
      return append(inbox_draft(message, p.id, mk::Answer{p.question}, p.body));
    }
    StorageResult<Change> operator()(const np::FollowUp& p) const {
      return append(inbox_draft(message, p.id, mk::FollowUp{p.previous}, p.body));
    }
    StorageResult<Change> operator()(const np::CancellationReply& p) const {
      return append(inbox_draft(message, p.id, mk::CancellationReply{p.request, p.outcome}, p.body));
    }
    StorageResult<Change> operator()(const np::Received& p) const {
      if (!own_reference(p.message)) return storage_format(storage_text::kForeignAcknowledgment);
      return Change(change::Message{message_event::AcknowledgeReceipt{p.message}});
    }
    StorageResult<Change> operator()(const np::Processed& p) const {
      if (!own_reference(p.message)) return storage_format(storage_text::kForeignAcknowledgment);
      return Change(change::Message{message_event::AcknowledgeProcessing{p.message}});
    }
    // The acknowledged message must belong to the publishing run's own task revision.
    bool own_reference(const MessageRef& ref) const {
      // A reference without a run is refused outright; otherwise task, task revision and run must
      // all equal those of the acknowledging message.
      return ref.attribution.run.has_value() && ref.attribution == native_message_attribution(message);
    }
  };
  return std::visit(Derive{message}, message.payload);
}

StorageResult<> check_accepted_native_message(std::uint64_t& cursor, const ReceiptDirectory& messages_folder,
                                              std::span<const NativeMessage> accepted,
                                              NativeMessageProgress& progress) {
  const std::uint64_t count = accepted.size();
  if (count == 0) {
    cursor = 0;
    return {};
  }
  std::uint64_t index = cursor;
  // The smaller of count and window keeps a short list from being read twice in one call. With 3
  // accepted and the cursor at 2, the indexes read are 2, 0, 1; with 10 accepted and the cursor at
  // 7, they are 7, 8, 9, 0 to 4, and the next call starts at 5.
  for (std::uint64_t step = 0; step < std::min<std::uint64_t>(count, kRecheckWindow); ++step) {
    // Brings a cursor left over from a longer list back into range before it is used as an index.
    index %= count;
    // Stored before the read, so after a failure the cursor still points at the failing file and
    // the next call meets it again first.
    cursor = index;
    const NativeMessage& expected = accepted[index];
    auto found = read_native_message(messages_folder, expected.sequence);
    if (!found) return fail(std::move(found.error()));
    if (*found && **found != expected) return storage_format(storage_text::kMessageChangedAfterAcceptance);
    index = (index + 1) % count;
    cursor = index;
    ++progress.rechecked;
  }
  return {};
}

}  // namespace velbrin::manager
