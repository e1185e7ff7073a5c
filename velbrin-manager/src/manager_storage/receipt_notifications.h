#pragma once

// One inbox notification per committed receipt of an original run, each committed once under a
// key derived from its receipt's decision key.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "manager_records/run_ref.h"
#include "manager_storage/storage_error.h"

namespace velbrin::manager {

namespace storage_text {
inline constexpr std::string_view kUnknownNotificationRun = "unknown original receipt notification Run";
inline constexpr std::string_view kNotificationRunMismatch =
    "receipt notification does not match original attempted Run";
inline constexpr std::string_view kNotificationOtherRecord =
    "receipt notifications belong to another original Manager record";
inline constexpr std::string_view kReceiptDecisionIdentity =
    "invalid original native receipt decision identity or size";
inline constexpr std::string_view kInvalidCommittedReceipt = "invalid committed native receipt: ";
inline constexpr std::string_view kReceiptChangeMismatch =
    "native receipt rationale does not match its exact committed change";
inline constexpr std::string_view kResultNeedsStarted =
    "result notification requires a distinct canonical Started receipt";
inline constexpr std::string_view kConflictingNotification =
    "conflicting receipt notification source or message";
inline constexpr std::string_view kNotificationIdTaken =
    "receipt notification ID already belongs to another source";
}  // namespace storage_text

inline constexpr std::string_view kNotificationIdPrefix = "run-receipt-notification:";

struct ReceiptNotificationCounts {
  std::uint64_t created = 0;
  std::uint64_t existing = 0;
  std::uint64_t missing_receipts = 0;
  friend bool operator==(const ReceiptNotificationCounts&, const ReceiptNotificationCounts&) = default;
};

// Holds the Manager's storage lock for the whole call. Slot 1 is handled, and its notification
// committed, before slot 2 is read.
StorageResult<ReceiptNotificationCounts> queue_receipt_notifications(
    const std::filesystem::path& registry_root, std::string_view manager_id, const RunRef& run);

}  // namespace velbrin::manager
