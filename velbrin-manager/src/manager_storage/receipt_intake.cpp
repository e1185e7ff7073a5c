#include "manager_storage/receipt_intake.h"

#include "manager_storage/native_message_collection.h"
#include "manager_storage/receipt_collection.h"

namespace velbrin::manager {

ReceiptInbox clone_receipt_inbox(const ReceiptInbox& inbox) { return inbox; }

std::optional<std::uint64_t> NativeReceiptIntake::collect_receipts(const ManagerScope& scope,
                                                                   const RunRef& run) const {
  auto inbox = open_original_receipt_inbox(scope.registry_root, scope.manager_id, run);
  if (!inbox) return std::nullopt;
  auto committed = collect_native_receipts(*inbox, scope.registry_root);
  if (!committed) return std::nullopt;
  return *committed;
}

std::optional<ReceiptIntake::Count> NativeReceiptIntake::collect_messages(const ManagerScope& scope,
                                                                          const RunRef& run) const {
  auto inbox = open_original_receipt_inbox(scope.registry_root, scope.manager_id, run);
  if (!inbox) return std::nullopt;
  ReceiptInbox copy = clone_receipt_inbox(*inbox);
  NativeMessageProgress progress;
  const bool finished = collect_native_messages(copy, scope.registry_root, progress).has_value();
  return Count{progress.committed, finished};
}

ReceiptIntake::Count NativeReceiptIntake::check_notifications(const ManagerScope& scope,
                                                              const RunRef& run) const {
  return notifications_(scope, run);
}

}  // namespace velbrin::manager
