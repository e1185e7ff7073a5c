#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "manager_records/ledger_records.h"
#include "manager_storage/open_manager.h"
#include "manager_storage/receipt_directory.h"

namespace velbrin::manager {

// Where a Run's receipts will live, prepared from verified folders that stay pinned while it lives.
struct ReceiptLocation {
  LocalDirectoryIdentity root;
  std::string manager_record_path;
  std::string leaf_name;  // the Run's receipt source
  std::string manager_id;
  RunRef run;
  std::uint64_t configuration_revision = 0;
  ReceiptDirectory root_folder;
  ReceiptDirectory record_folder;
};

// The Run a launch starts, with the configuration revision it expects.
struct ReceiptLaunch {
  std::string manager_id;
  RunRef run;
  std::uint64_t expected_configuration_revision = 0;
};

enum class ReceiptRootMode { existing, create_missing };

StorageResult<ReceiptLocation> prepare_receipt_location(const std::filesystem::path& receipt_root,
                                                        const ReceiptLaunch& launch,
                                                        const std::filesystem::path& manager_record_path,
                                                        ReceiptRootMode mode);

// The ledger's registrable part of a location.
ReceiptLocationIntent receipt_location_intent(const ReceiptLocation& location);
// Puts the location's registration just before the decision's last change (its BeginNativeLaunch).
void insert_receipt_location_registration(DecisionRequest& decision, const ReceiptLaunch& launch,
                                          const ReceiptLocation& location);

// manager.json read back through its verified folder must still be the held Manager's record.
StorageResult<> check_receipt_notification_scope(const ReceiptDirectory& record_folder,
                                                 const OpenManager& open);
StorageResult<> check_receipt_location_scope(const ReceiptLocation& location, const OpenManager& open);
// The location was registered for this Manager and this launched Run, and for nothing else.
StorageResult<> check_receipt_intent_owner(const ReceiptLocation& location, const OpenManager& open);

}  // namespace velbrin::manager
