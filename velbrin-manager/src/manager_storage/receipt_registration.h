#pragma once

#include "manager_records/receipt_files.h"
#include "manager_storage/open_manager.h"
#include "manager_storage/receipt_directory.h"
#include "manager_storage/receipt_location.h"

namespace velbrin::manager {

inline constexpr std::string_view kReceiptCreatedRationale =
    "host created and verified the original receipt directory";

// A Run's receipt folder as registration left it: created, bound by identity.json, confirmed in
// the ledger.
struct RegisteredReceipt {
  ReceiptDirectory directory;
  InboxIdentity identity;
};

// Creates the Run's receipt folder inside its registered root, writes and reads back identity.json
// and commits the folder's confirmation; a replayed confirmation grants nothing.
StorageResult<RegisteredReceipt> register_run_receipt(const ReceiptLocation& location, OpenManager& open);

}  // namespace velbrin::manager
