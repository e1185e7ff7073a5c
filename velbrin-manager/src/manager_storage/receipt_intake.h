#pragma once

// The collect command's intake that reads the run's own receipt folder.

#include <functional>

#include "manager_storage/execution_close.h"
#include "manager_storage/receipt_inbox.h"

namespace velbrin::manager {

// A copy of an inbox: its texts, paths and records copied, the folders it holds open shared.
ReceiptInbox clone_receipt_inbox(const ReceiptInbox& inbox);

// Receipts and messages are collected from the run's original inbox, each lane opening it anew
// and taking the storage lock for its own transactions. The notification lane is supplied by the
// notification queue.
class NativeReceiptIntake final : public ReceiptIntake {
 public:
  using NotificationCheck = std::function<Count(const ManagerScope&, const RunRef&)>;
  explicit NativeReceiptIntake(NotificationCheck notifications) : notifications_(std::move(notifications)) {}

  std::optional<std::uint64_t> collect_receipts(const ManagerScope& scope, const RunRef& run) const override;
  std::optional<Count> collect_messages(const ManagerScope& scope, const RunRef& run) const override;
  Count check_notifications(const ManagerScope& scope, const RunRef& run) const override;

 private:
  NotificationCheck notifications_;
};

}  // namespace velbrin::manager
