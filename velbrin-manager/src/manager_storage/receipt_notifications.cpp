/*
 * Turns the committed receipts of one Run into inbox messages, going through the Started slot and
 * then the Result slot under a single lock on the Manager. For a slot, the receipt is found by its
 * derived key, proved against its own decision, and used to build a notification whose text
 * depends only on the receipt key, Run and slot. That makes repeated calls harmless: a
 * notification already filed is compared with the rebuilt one and counted instead of committed
 * again. Commits are separate, so an error in the second slot leaves the first slot's notification
 * in place.
 */
#include "manager_storage/receipt_notifications.h"

#include "manager_storage/open_manager.h"
#include "manager_storage/receipt_collection.h"
#include "manager_storage/record_transactions.h"
#include "manager_storage/shared_helpers.h"
#include "manager_storage/storage_paths.h"

namespace velbrin::manager {

namespace {

// Slot 1 holds the Started receipt and slot 2 the Result receipt.
constexpr std::uint32_t kSlots = 2;

struct Notification {
  std::string id;
  std::string rationale;
  MessageDraft draft;
  Change change;
};

// The result must stay the same for the same arguments, with no clock or random part, because
// check_existing compares it with what an earlier call stored. For receipt key "k" the id is
// "run-receipt-notification:k". Changing a sentence here would make notifications already filed
// count as conflicts.
Notification build_notification(const std::string& receipt_key, const Run& run, const RunRef& ref,
                                std::uint32_t slot) {
  std::string id = std::string(kNotificationIdPrefix) + receipt_key;
  MessageDraft draft{
      id, MessageAttribution{run.task_id, run.task_revision, ref}, MessageDirection::Inbox,
      message_kind::RunReceiptNotification{receipt_key,
                                           slot == 1 ? ReceiptKind::Started : ReceiptKind::Result},
      slot == 1 ? "Original Run started receipt recorded." : "Original Run result receipt recorded."};
  // The draft is copied into the change, not moved, because check_existing also needs it to
  // compare with the stored message.
  Change change = change::Message{message_event::Append{draft}};
  return Notification{std::move(id), "Queue notification for committed receipt " + receipt_key,
                      std::move(draft), std::move(change)};
}

// The receipt committed under `key`, proved to be exactly what the receipt commit writes.
StorageResult<NativeReceipt> committed_receipt(const DecisionRequest& decision, const std::string& key,
                                               std::string_view manager_id, const Run& run, const RunRef& ref,
                                               std::uint32_t slot) {
  // The size is checked before parsing, so an oversized rationale never reaches the receipt
  // reader.
  if (decision.operation_id != key || decision.rationale.size() > kReceiptSlotFileCap)
    return storage_format(storage_text::kReceiptDecisionIdentity);
  auto receipt = read_native_receipt(decision.rationale);
  if (!receipt)
    return storage_format(std::string(storage_text::kInvalidCommittedReceipt) + receipt.error().text());
  if (auto checked = check_native_receipt(*receipt, manager_id, run.task_id, ref, slot); !checked)
    return fail(std::move(checked.error()));
  // The decision's rationale is the receipt's own text. Rebuilding the change from it and
  // comparing shows that the text and the applied change agree, and that nothing else was
  // committed alongside.
  if (decision.changes.size() != 1 || decision.changes.front() != receipt_change(*receipt))
    return storage_format(storage_text::kReceiptChangeMismatch);
  return std::move(*receipt);
}

// An earlier call's notification must be exactly the one this call would commit.
StorageResult<> check_existing(const DecisionRequest& decision, const Notification& notification,
                               const ManagerLedgerState& ledger) {
  const auto message = ledger.messages.find(notification.id);
  // Both the decision and the message it produced are compared; the lookup result is tested
  // against end() before it is dereferenced.
  const bool same = decision.operation_id == notification.id && decision.changes.size() == 1 &&
                    decision.changes.front() == notification.change &&
                    decision.rationale == notification.rationale && message != ledger.messages.end() &&
                    message->second.draft == notification.draft;
  if (!same) return storage_format(storage_text::kConflictingNotification);
  return {};
}

}  // namespace

StorageResult<ReceiptNotificationCounts> queue_receipt_notifications(
    const std::filesystem::path& registry_root, std::string_view manager_id, const RunRef& ref) {
  auto open = open_locked_manager(registry_root, manager_id);
  if (!open) return fail(std::move(open.error()));
  const auto found = open->snapshot.ledger.runs.find(ref.run_id);
  if (found == open->snapshot.ledger.runs.end()) return storage_format(storage_text::kUnknownNotificationRun);
  // The ledger replaces its run records on commit: keep a copy of what the checks read.
  const Run run = found->second;
  // The run id alone is not enough: a reference with an older task revision or another launch id
  // is refused.
  if (!run.native_launch_attempted || run.task_revision != ref.task_revision ||
      run.session.launch_id != ref.launch_id)
    return storage_format(storage_text::kNotificationRunMismatch);
  // A Run without a registered receipt location skips this test and may still have its receipts
  // announced.
  if (run.receipt_location && !same_path(run.receipt_location->manager_record_path, open->record_path))
    return storage_format(storage_text::kNotificationOtherRecord);

  ReceiptNotificationCounts counts;
  // Carries the Started event from the first pass to the second, where the Result receipt must
  // name a different event.
  std::optional<std::string> started_event;
  for (std::uint32_t slot = 1; slot <= kSlots; ++slot) {
    const ManagerLedgerState& ledger = open->snapshot.ledger;
    const std::string key = native_receipt_key(manager_id, ref, slot);
    // Points into the held ledger, which a commit replaces, so it is looked up inside the loop and
    // not used after the commit below.
    const DecisionRequest* decision = find_decision_by_key(ledger, key);
    if (!decision) {
      // A missing receipt is counted, not an error. With only the Started receipt present, a first
      // call returns created 1, existing 0, missing 1.
      ++counts.missing_receipts;
      continue;
    }
    auto receipt = committed_receipt(*decision, key, manager_id, run, ref, slot);
    if (!receipt) return fail(std::move(receipt.error()));
    if (slot == 1) {
      started_event = receipt->event_id;
    } else if (!started_event || *started_event == receipt->event_id) {
      return storage_format(storage_text::kResultNeedsStarted);
    }
    Notification notification = build_notification(key, run, ref, slot);
    if (const DecisionRequest* existing = find_decision_by_key(ledger, notification.id)) {
      if (auto checked = check_existing(*existing, notification, ledger); !checked)
        return fail(std::move(checked.error()));
      ++counts.existing;
      continue;
    }
    // No decision was filed under this id, yet a message already uses it, so the message came from
    // some other decision.
    if (ledger.messages.contains(notification.id)) return storage_format(storage_text::kNotificationIdTaken);
    // The id serves as both operation id and source event, which lets find_decision_by_key
    // recognise it next time. The decision carries the ledger's revision, while the commit call
    // takes the snapshot's own; the two are separate values.
    DecisionRequest queued{notification.id,
                           notification.id,
                           ledger.revision(),
                           std::move(notification.rationale),
                           {std::move(notification.change)}};
    if (auto committed = commit_host_decision(*open, open->snapshot.revision, std::move(queued)); !committed)
      return fail(std::move(committed.error()));
    ++counts.created;
  }
  return counts;
}

}  // namespace velbrin::manager
