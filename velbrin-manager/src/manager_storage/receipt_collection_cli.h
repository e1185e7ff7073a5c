#pragma once

// The one-shot collection mode: commits what one original run's agent published into its receipt
// inbox (receipt slots, native messages, inbox notifications) without the runtime that launched
// it, and reports the three outcomes as one JSON line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "manager_storage/receipt_notifications.h"
#include "manager_storage/storage_error.h"

namespace velbrin::manager {

inline constexpr std::size_t kCollectionLineLimit = 16'384;  // the line feed included

// The outcome of each step: the count or the error's code.
struct CollectionOutcome {
  expected<std::uint64_t, std::string> receipts;
  std::optional<std::string> messages_error;
  std::optional<std::uint64_t> next_sequence;
  std::uint64_t messages_accepted = 0;
  std::uint64_t messages_audited = 0;
  std::optional<std::string> notifications_error;
  ReceiptNotificationCounts notifications;
};

// "invalid_path", "busy", "too_large", "invalid_record", "ledger_rejected", "workspace_rejected"
// or "io".
std::string_view collection_error_code(const ManagerStorageError& error);

// The compact result document, members in byte order of their keys.
std::string collection_result_document(std::string_view manager_id, std::string_view run_id,
                                       const CollectionOutcome& outcome);

// The exit code: 2 (one diagnostic on `err`, nothing on `out`) when the registry, the Manager, the
// run or its record scope is unavailable; 1 when a step failed or the line could not be written;
// else 0.
int run_receipt_collection_cli(const std::filesystem::path& registry, const std::string& manager_id,
                               const std::string& run_id, std::ostream& out, std::ostream& err);

}  // namespace velbrin::manager
