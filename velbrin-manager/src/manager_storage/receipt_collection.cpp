/*
 * Turns a run's published receipt files into ledger decisions, slot by slot, on one locked
 * Manager. Each file is read, parsed, checked against the inbox identity and re-encoded; those
 * bytes become the rationale of a decision whose key names the Manager, run and slot. A later pass
 * finds the key and compares bytes instead of committing again. An error ends the pass, and a slot
 * committed before it is not rolled back here.
 */
#include "manager_storage/receipt_collection.h"

#include "ledger/ledger_text.h"
#include "manager_storage/execution_access.h"
#include "manager_storage/native_message_checks.h"
#include "manager_storage/native_message_files.h"
#include "manager_storage/record_transactions.h"
#include "manager_storage/shared_helpers.h"

namespace velbrin::manager {

namespace {

constexpr std::uint32_t kSlots = 2;

// The result may be committed only after the started receipt, and never under its event ID.
StorageResult<> check_after_first(const OpenManager& open, const ReceiptInbox& inbox,
                                  const NativeReceipt& result) {
  const DecisionRequest* first = find_decision_by_key(
      open.snapshot.ledger, native_receipt_key(inbox.identity.manager_id, inbox.identity.run, 1));
  if (!first) return storage_format(storage_text::kFirstReceiptUncommitted);
  // The event ID is taken from the rationale stored when slot 1 was committed, not from its file.
  auto started = read_native_receipt(first->rationale);
  if (!started) return storage_format(storage_text::kFirstReceiptHistory);
  if (started->event_id == result.event_id) return storage_format(storage_text::kReceiptEventReused);
  return {};
}

// Absent means neither file nor decision, proved means the decision was already there, and
// committed means this call made it.
enum class SlotOutcome { absent, proved, committed };

StorageResult<SlotOutcome> collect_slot(const ReceiptInbox& inbox, OpenManager& open,
                                        const ReceiptDirectory& folder, std::uint32_t slot) {
  const std::string key = native_receipt_key(inbox.identity.manager_id, inbox.identity.run, slot);
  auto bytes =
      read_receipt_file(folder, sequence_file_name(slot), kReceiptSlotFileCap, ReceiptFileOpener::whole);
  if (!bytes) return storage_io(std::move(bytes.error()));
  const DecisionRequest* accepted = find_decision_by_key(open.snapshot.ledger, key);
  // Once a receipt is accepted its file may be gone: the slot still counts as proved from the
  // ledger alone.
  if (!*bytes) return accepted ? SlotOutcome::proved : SlotOutcome::absent;
  if (auto opened = open_receipt_inbox(inbox, open); !opened) return fail(std::move(opened.error()));
  auto receipt = read_native_receipt(**bytes);
  if (!receipt) return storage_format(receipt.error().text());
  const InboxIdentity& identity = inbox.identity;
  if (auto checked =
          check_native_receipt(*receipt, identity.manager_id, identity.task_id, identity.run, slot);
      !checked)
    return fail(std::move(checked.error()));
  // Encoding the parsed receipt again gives the bytes that are both stored and compared, so a file
  // is judged by its parsed content rather than by its raw text.
  auto canonical = native_receipt_bytes(*receipt);
  if (!canonical) return storage_format(canonical.error().message);
  if (accepted) {
    if (accepted->rationale != *canonical) return storage_format(storage_text::kReceiptChanged);
    return SlotOutcome::proved;
  }
  if (slot == 2) {
    if (auto after = check_after_first(open, inbox, *receipt); !after) return fail(std::move(after.error()));
  }
  // Opened once more right before the commit, so an inbox that stopped matching during the checks
  // blocks the decision.
  if (auto opened = open_receipt_inbox(inbox, open); !opened) return fail(std::move(opened.error()));
  // The key serves as operation ID and source event alike. The expected revision here is the
  // ledger's, while the commit call takes the snapshot's own.
  DecisionRequest decision{
      key, key, open.snapshot.ledger.revision(), std::move(*canonical), {receipt_change(*receipt)}};
  auto committed = commit_host_decision(open, open.snapshot.revision, std::move(decision));
  if (!committed) return fail(std::move(committed.error()));
  return SlotOutcome::committed;
}

}  // namespace

Change receipt_change(const NativeReceipt& receipt) {
  if (const auto* result = std::get_if<receipt_payload::Result>(&receipt.payload))
    return change::Report{receipt.run, result->report};
  // A payload other than a result counts as started; collect_slot calls this after
  // check_native_receipt has tied the payload kind to the slot.
  return change::Started{receipt.run};
}

std::string native_receipt_key(std::string_view manager_id, const RunRef& run, std::uint32_t slot) {
  return "native-receipt:" + receipt_source(manager_id, run) + ":" + std::to_string(slot);
}

StorageResult<> check_native_receipt(const NativeReceipt& receipt, std::string_view manager_id,
                                     std::string_view task_id, const RunRef& run, std::uint32_t slot) {
  // A slot other than 1 or 2 fits no kind and is refused as foreign.
  const bool kind_fits = slot == 1
                             ? std::holds_alternative<receipt_payload::Started>(receipt.payload)
                             : slot == 2 && std::holds_alternative<receipt_payload::Result>(receipt.payload);
  if (receipt.version != 1 || receipt.manager_id != manager_id || receipt.task_id != task_id ||
      receipt.run != run || !kind_fits || receipt.sequence != slot ||
      !valid_native_event_id(receipt.event_id))
    return storage_format(storage_text::kForeignReceipt);
  if (const auto* result = std::get_if<receipt_payload::Result>(&receipt.payload);
      result && is_blank(result->report))
    return storage_format(storage_text::kEmptyReport);
  return {};
}

StorageResult<std::uint64_t> collect_native_receipts(const ReceiptInbox& inbox,
                                                     const std::filesystem::path& registry_root) {
  auto open = open_locked_manager(registry_root, inbox.identity.manager_id);
  if (!open) return fail(std::move(open.error()));
  if (auto opened = open_receipt_inbox(inbox, *open); !opened) return fail(std::move(opened.error()));
  auto folder = inbox_receipt_folder(inbox);
  if (!folder) return fail(std::move(folder.error()));
  std::uint64_t committed = 0;
  // Order matters: slot 2 looks for slot 1's decision in this same open Manager. An absent slot 1
  // ends the loop, so a result file without a started receipt is left alone.
  for (std::uint32_t slot = 1; slot <= kSlots; ++slot) {
    auto outcome = collect_slot(inbox, *open, *folder, slot);
    if (!outcome) return fail(std::move(outcome.error()));
    if (*outcome == SlotOutcome::absent) break;
    // Proved slots are not counted: a first pass over two files returns 2, a repeat returns 0.
    if (*outcome == SlotOutcome::committed) ++committed;
  }
  // A failure here is returned as an error even if slots were committed above.
  if (auto opened = open_receipt_inbox(inbox, *open); !opened) return fail(std::move(opened.error()));
  return committed;
}

}  // namespace velbrin::manager
