/*
 * Opens a Run's original receipt inbox, or its notification queue, for one call and hands the work
 * to the collectors. Nothing is kept between calls, so a later call starts again from the
 * registry. Errors lose their text here: the caller sees an empty optional or a false flag.
 */
#include "manager_storage/receipt_intake.h"

#include "manager_storage/native_message_collection.h"
#include "manager_storage/receipt_collection.h"
#include "manager_storage/receipt_notifications.h"

namespace velbrin::manager {

ReceiptInbox clone_receipt_inbox(const ReceiptInbox& inbox) { return inbox; }

std::optional<std::uint64_t> LedgerReceiptIntake::collect_receipts(const ManagerScope& scope,
                                                                   const RunRef& run) const {
  auto inbox = open_original_receipt_inbox(scope.registry_root, scope.manager_id, run);
  if (!inbox) return std::nullopt;
  auto committed = collect_native_receipts(*inbox, scope.registry_root);
  if (!committed) return std::nullopt;
  return *committed;
}

std::optional<ReceiptIntake::Count> LedgerReceiptIntake::collect_messages(const ManagerScope& scope,
                                                                          const RunRef& run) const {
  auto inbox = open_original_receipt_inbox(scope.registry_root, scope.manager_id, run);
  if (!inbox) return std::nullopt;
  // Passed by reference so the count survives a failed collection: with 3 committed before an
  // error, the result is Count{3, false}.
  NativeMessageProgress progress;
  const bool finished = collect_native_messages(*inbox, scope.registry_root, progress).has_value();
  return Count{progress.committed, finished};
}

ReceiptIntake::Count LedgerReceiptIntake::check_notifications(const ManagerScope& scope,
                                                              const RunRef& run) const {
  auto counts = queue_receipt_notifications(scope.registry_root, scope.manager_id, run);
  // Zero here does not prove that nothing was queued, since slot 1's notification may be committed
  // before slot 2 fails.
  if (!counts) return Count{0, false};
  return Count{counts->created, true};
}

}  // namespace velbrin::manager
