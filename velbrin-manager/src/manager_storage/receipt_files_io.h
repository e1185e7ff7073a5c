#pragma once

#include <filesystem>

#include "manager_records/receipt_files.h"
#include "manager_storage/storage_error.h"

namespace velbrin::manager {

// identity.json and the receipt slot files are created once and never replaced.
StorageResult<> write_inbox_identity(const std::filesystem::path& target, const InboxIdentity& identity);
StorageResult<> write_native_receipt(const std::filesystem::path& target, const NativeReceipt& receipt);

}  // namespace velbrin::manager
