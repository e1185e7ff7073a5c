#pragma once

#include "manager_records/receipt_files.h"
#include "manager_storage/open_manager.h"
#include "manager_storage/receipt_directory.h"
#include "manager_storage/receipt_inbox.h"
#include "manager_storage/receipt_location.h"

namespace velbrin::manager {

inline constexpr std::string_view kReceiptCreatedRationale =
    "host created and verified the original receipt directory";

// Creates the Run's receipt folder inside its registered root, writes and reads back identity.json,
// commits the folder's confirmation (a replayed confirmation grants nothing) and opens the folder
// as the Run's inbox.
StorageResult<ReceiptInbox> register_run_receipt(const ReceiptLocation& location, OpenManager& open);

}  // namespace velbrin::manager
