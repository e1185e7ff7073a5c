#pragma once

// The execution service's intake of what a run's agent published: its receipt slots, its native
// messages and the notifications of committed receipts, each through its own short transaction.

#include "manager_storage/execution_close.h"
#include "manager_storage/receipt_inbox.h"

namespace velbrin::manager {

// A copy of an inbox: its texts, paths and records copied, the folders it holds open shared.
ReceiptInbox clone_receipt_inbox(const ReceiptInbox& inbox);

class LedgerReceiptIntake final : public ReceiptIntake {
 public:
  std::optional<std::uint64_t> collect_receipts(const ManagerScope& scope, const RunRef& run) const override;
  std::optional<Count> collect_messages(const ManagerScope& scope, const RunRef& run) const override;
  Count check_notifications(const ManagerScope& scope, const RunRef& run) const override;
};

}  // namespace velbrin::manager
