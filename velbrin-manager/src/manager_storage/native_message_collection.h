#pragma once

#include <filesystem>

#include "manager_storage/native_message_checks.h"
#include "manager_storage/receipt_inbox.h"

namespace velbrin::manager {

namespace storage_text {
inline constexpr std::string_view kMessageEventReused = "native message event ID reused for another sequence";
inline constexpr std::string_view kMessageIdTaken =
    "native message ID already committed; retry its original source sequence";
}  // namespace storage_text

// Commits a run's published messages in sequence order, each once, at most 16 per call, under the
// Manager's storage lock (released on return). What the ledger already holds from this inbox is
// proved first, then a window of accepted files is re-read. `progress` shows how far the call got,
// also after a failure.
StorageResult<> collect_native_messages(ReceiptInbox& inbox, const std::filesystem::path& registry_root,
                                        NativeMessageProgress& progress);

}  // namespace velbrin::manager
