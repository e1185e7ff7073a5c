#pragma once

// The two receipt slots a run publishes (started, then its result), each committed once as its own
// decision; later collections prove the published files still say what was accepted.

#include <cstdint>
#include <filesystem>
#include <string>

#include "manager_records/receipt_files.h"
#include "manager_storage/receipt_inbox.h"

namespace velbrin::manager {

namespace storage_text {
inline constexpr std::string_view kForeignReceipt =
    "foreign or invalid native receipt identity/version/sequence";
inline constexpr std::string_view kEmptyReport = "empty native result report";
inline constexpr std::string_view kReceiptChanged = "published receipt changed after acceptance";
inline constexpr std::string_view kFirstReceiptUncommitted = "first receipt is not committed";
inline constexpr std::string_view kFirstReceiptHistory = "first receipt history is invalid";
inline constexpr std::string_view kReceiptEventReused = "receipt event ID reused for a different sequence";
}  // namespace storage_text

inline constexpr std::uint64_t kReceiptSlotFileCap = 65'536;

// "native-receipt:<receipt source>:<slot>".
std::string native_receipt_key(std::string_view manager_id, const RunRef& run, std::uint32_t slot);

// The one change a committed receipt carries: Started, or Report with the result's text.
Change receipt_change(const NativeReceipt& receipt);

// Slot 1 holds the started receipt, slot 2 the result, each naming exactly this run.
StorageResult<> check_native_receipt(const NativeReceipt& receipt, std::string_view manager_id,
                                     std::string_view task_id, const RunRef& run, std::uint32_t slot);

// How many slot decisions this call committed (0 to 2). Runs under the Manager's storage lock,
// released on return.
StorageResult<std::uint64_t> collect_native_receipts(const ReceiptInbox& inbox,
                                                     const std::filesystem::path& registry_root);

}  // namespace velbrin::manager
