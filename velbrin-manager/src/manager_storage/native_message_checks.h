#pragma once

// The rules every native message meets: bound to its original run and place in the sequence, turned
// into exactly one ledger change, and re-read after acceptance to catch a file changed later.

#include <cstdint>
#include <optional>
#include <span>

#include "manager_records/ledger_records.h"
#include "manager_records/native_message.h"
#include "manager_records/receipt_files.h"
#include "manager_storage/receipt_directory.h"
#include "manager_storage/storage_error.h"

namespace velbrin::manager {

namespace storage_text {
inline constexpr std::string_view kForeignNativeMessage =
    "foreign or invalid native message identity/version/sequence";
inline constexpr std::string_view kForeignAcknowledgment =
    "native acknowledgment does not match original Run and message revision";
inline constexpr std::string_view kMessageChangedAfterAcceptance =
    "published native message changed after acceptance";
}  // namespace storage_text

// How far one collection of native messages got; read after the call, also after a failure.
struct NativeMessageProgress {
  std::optional<std::uint64_t> next_sequence;
  std::uint64_t committed = 0;
  std::uint64_t rechecked = 0;
};

// Every byte an ASCII letter, digit, "-", ".", ":" or "_" (an empty text passes).
bool is_native_message_id_text(std::string_view text);
// 1 to 128 bytes that pass the character test.
bool valid_native_event_id(std::string_view event_id);

// The draft a change appends, or none for any other change.
const MessageDraft* appended_message_draft(const Change& change);

StorageResult<> check_native_message_identity(const NativeMessage& message, const InboxIdentity& identity,
                                              std::uint64_t expected_sequence);

// The message's own task revision and run.
MessageAttribution native_message_attribution(const NativeMessage& message);

// The one ledger change a message stands for; an acknowledgement must name a message of its own run.
StorageResult<Change> native_message_change(const NativeMessage& message);

// Re-reads up to eight accepted message files from `cursor` on, round robin; a file that now holds
// other values is refused, a removed one is not.
StorageResult<> check_accepted_native_message(std::uint64_t& cursor, const ReceiptDirectory& messages_folder,
                                              std::span<const NativeMessage> accepted,
                                              NativeMessageProgress& progress);

}  // namespace velbrin::manager
