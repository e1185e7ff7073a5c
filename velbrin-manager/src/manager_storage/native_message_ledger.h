#pragma once

// What a Manager's ledger already holds from one run's native messages, proved consistent before
// anything new is committed from that run.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "manager_records/ledger_records.h"
#include "manager_records/native_message.h"
#include "manager_records/receipt_files.h"
#include "manager_storage/storage_error.h"

namespace velbrin::manager {

namespace storage_text {
inline constexpr std::string_view kReusedCommittedMessageId =
    "committed native message reused an existing message ID";
inline constexpr std::string_view kNoncontiguousMessageSource =
    "noncontiguous or conflicting committed message source";
inline constexpr std::string_view kCommittedMessageMismatch =
    "committed message decision or event identity mismatch";
}  // namespace storage_text

struct AcceptedNativeMessages {
  std::vector<NativeMessage> messages;  // in sequence order, parsed from their rationales
  std::set<std::string, std::less<>> event_ids;
};

// Walks every decision: message IDs are collected from all of them; a decision whose source starts
// with `source_prefix` must be the next sequence, keyed the same twice, and hold exactly the change
// its stored record derives.
StorageResult<AcceptedNativeMessages> accepted_native_messages(const std::vector<DecisionRequest>& decisions,
                                                               std::string_view source_prefix,
                                                               const InboxIdentity& identity);

}  // namespace velbrin::manager
