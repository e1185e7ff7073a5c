/*
 * Checks how committed receipts of a Run become inbox notifications in the Manager's ledger. Most
 * tests commit receipts directly as host decisions, run the queue step and compare its counts or
 * its error text. The fixture opens the record anew for every commit and every read, so each step
 * works from what the previous one left on disk. The last test starts earlier, with published
 * receipts, and lets one collection call carry them through intake to notifications.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "manager_registered_run.h"
#include "manager_storage/execution_close.h"
#include "manager_storage/receipt_intake.h"
#include "manager_storage/receipt_notifications.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

// Adds receipt and notification ids to the registered Run, along with ways to commit and read
// back. Ids are computed from the Manager id, the Run and the slot, so a test can name a decision
// without searching the ledger. Slot 1 is the Started receipt and slot 2 the Result.
struct NotifiedRun : RegisteredRun {
  std::string key(std::uint32_t slot) const { return native_receipt_key(m.first.id, run, slot); }
  std::string notification_id(std::uint32_t slot) const {
    return std::string(kNotificationIdPrefix) + key(slot);
  }

  // Folds success and failure into one string so that a single comparison covers both. The numbers
  // are created, existing and missing: "1 0 1" means one notification was queued now, none was
  // there before and one receipt has not arrived.
  std::string queue(const RunRef& ref) const {
    auto counts = queue_receipt_notifications(m.root, m.first.id, ref);
    if (!counts) return error_text(counts);
    return std::to_string(counts->created) + " " + std::to_string(counts->existing) + " " +
           std::to_string(counts->missing_receipts);
  }
  std::string queue() const { return queue(run); }

  // A decision committed as the host commits it, bypassing the collectors' own order checks.
  void commit(std::string source, std::string rationale, Change change) const {
    // Both revisions in the request come from the record opened here, so consecutive commits in a
    // test do not conflict. A failed ASSERT_TRUE leaves only this helper; the calling test carries
    // on with its next line.
    auto open = open_locked_manager(m.root, m.first.id);
    ASSERT_TRUE(open) << error_text(open);
    auto committed = commit_host_decision(
        *open, open->snapshot.revision,
        DecisionRequest{
            source, source, open->snapshot.ledger.revision(), std::move(rationale), {std::move(change)}});
    ASSERT_TRUE(committed) << error_text(committed);
  }
  // The receipt's bytes become the decision's rationale under the key of its own sequence. The
  // tail lengthens that rationale and leaves the change as it was.
  void commit_receipt(const NativeReceipt& receipt, std::string_view tail = {}) const {
    commit(key(receipt.sequence), *native_receipt_bytes(receipt) + std::string(tail),
           receipt_change(receipt));
  }
  std::vector<ManagerMessage> notifications() const {
    auto open = open_locked_manager(m.root, m.first.id);
    EXPECT_TRUE(open) << error_text(open);
    std::vector<ManagerMessage> found;
    for (const auto& [id, message] : open->snapshot.ledger.messages)
      if (id.starts_with(kNotificationIdPrefix)) found.push_back(message);
    // Sorting by sequence makes index 0 the earliest message, whatever order the ledger's
    // container yields.
    std::ranges::sort(found, {}, &ManagerMessage::sequence);
    return found;
  }
  // The record's modification time serves as evidence that a queue call wrote nothing.
  std::filesystem::file_time_type record_time() const {
    return std::filesystem::last_write_time(manager_record_path(m.first.workspace));
  }
};

TEST(ReceiptNotifications, QueuesOneInboxMessagePerCommittedReceiptOnce) {
  NotifiedRun r;
  // With no receipt committed, both slots count as missing and the record file must stay
  // untouched.
  const auto untouched = r.record_time();
  EXPECT_EQ(r.queue(), "0 0 2");
  EXPECT_EQ(r.record_time(), untouched);

  r.commit_receipt(r.receipt(1, receipt_payload::Started{}));
  EXPECT_EQ(r.queue(), "1 0 1");
  // Slot 1 was queued by the call before, so it now counts as existing while slot 2 is created.
  r.commit_receipt(r.receipt(2, receipt_payload::Result{"done"}));
  EXPECT_EQ(r.queue(), "1 1 0");
  // A repeat finds both notifications and must again leave the file alone, which makes polling
  // free of writes.
  const auto written = r.record_time();
  EXPECT_EQ(r.queue(), "0 2 0");
  EXPECT_EQ(r.record_time(), written);

  const auto messages = r.notifications();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].draft,
            (MessageDraft{r.notification_id(1), MessageAttribution{"t", 1, r.run}, MessageDirection::Inbox,
                          message_kind::RunReceiptNotification{r.key(1), ReceiptKind::Started},
                          "Original Run started receipt recorded."}));
  EXPECT_EQ(messages[1].draft.body, "Original Run result receipt recorded.");
  EXPECT_EQ(messages[1].draft.kind,
            MessageKind(message_kind::RunReceiptNotification{r.key(2), ReceiptKind::Result}));
}

TEST(ReceiptNotifications, RefusesReceiptsAndNotificationsItDidNotExpect) {
  {
    // Slot 2 is filled and slot 1 empty: a Result cannot be announced without its Started receipt.
    NotifiedRun r;
    r.commit_receipt(r.receipt(2, receipt_payload::Result{"done"}));
    EXPECT_EQ(r.queue(),
              "invalid Manager record: result notification requires a distinct canonical Started receipt");
  }
  {
    NotifiedRun r;
    r.commit_receipt(r.receipt(1, receipt_payload::Started{}));
    NativeReceipt result = r.receipt(2, receipt_payload::Result{"done"});
    // Both slots are filled this time, but changing the Result's event id is enough to bring the
    // same refusal. Slot 1 is handled and committed first, so a failing call can still leave one
    // new notification behind.
    result.event_id = "receipt-1";
    r.commit_receipt(result);
    EXPECT_EQ(r.queue(),
              "invalid Manager record: result notification requires a distinct canonical Started receipt");
    EXPECT_EQ(r.notifications().size(), 1u) << "slot 1's notification stays committed";
  }
  {
    NotifiedRun r;
    r.commit_receipt(r.receipt(1, receipt_payload::Started{}));
    // The draft equals the one the first test expects for slot 1, but it was committed by hand. A
    // matching message alone does not make the decision count as an existing notification.
    r.commit(r.notification_id(1), "Queue notification for committed receipt " + r.key(1) + ".",
             ledger_testing::append(MessageDraft{
                 r.notification_id(1), MessageAttribution{"t", 1, r.run}, MessageDirection::Inbox,
                 message_kind::RunReceiptNotification{r.key(1), ReceiptKind::Started},
                 "Original Run started receipt recorded."}));
    EXPECT_EQ(r.queue(), "invalid Manager record: conflicting receipt notification source or message");
  }
  {
    NotifiedRun r;
    r.commit_receipt(r.receipt(1, receipt_payload::Started{}));
    // The notification's id is already used by a Question from another source, which is told apart
    // from the conflict above.
    r.commit("elsewhere", "taken",
             ledger_testing::append(ledger_testing::draft(r.notification_id(1), MessageDirection::Inbox,
                                                          message_kind::Question{})));
    EXPECT_EQ(r.queue(), "invalid Manager record: receipt notification ID already belongs to another source");
  }
  {
    NotifiedRun r;
    // The rationale holds the bytes of a Started receipt under the right key, while the change is
    // a Report. Key and bytes are not enough; the committed change must agree with them.
    r.commit(r.key(1), *native_receipt_bytes(r.receipt(1, receipt_payload::Started{})),
             change::Report{r.run, "not a start"});
    EXPECT_EQ(r.queue(),
              "invalid Manager record: native receipt rationale does not match its exact committed change");
  }
  // A Run id the ledger does not know and a known Run with another launch id fail with different
  // texts.
  NotifiedRun r;
  RunRef unknown = r.run;
  unknown.run_id = "nobody";
  EXPECT_EQ(r.queue(unknown), "invalid Manager record: unknown original receipt notification Run");
  RunRef other_launch = r.run;
  other_launch.launch_id = "another";
  EXPECT_EQ(r.queue(other_launch),
            "invalid Manager record: receipt notification does not match original attempted Run");
}

TEST(ReceiptNotifications, ReceiptRationaleIsReadUpToItsCap) {
  // The cap is inclusive: 65,536 bytes are read and 65,537 are refused.
  for (const std::size_t size : {std::size_t{65'536}, std::size_t{65'537}}) {
    NotifiedRun r;
    const NativeReceipt started = r.receipt(1, receipt_payload::Started{});
    const std::string bytes = *native_receipt_bytes(started);
    // Spaces fill the rationale to the exact size; 100 receipt bytes, for instance, would need
    // 65,436 of them to reach the cap. The smaller case also shows that trailing spaces do not
    // spoil the match with the change.
    r.commit_receipt(started, std::string(size - bytes.size(), ' '));
    EXPECT_EQ(r.queue(), size == 65'536 ? "1 0 1"
                                        : "invalid Manager record: invalid original native receipt decision "
                                          "identity or size");
  }
}

TEST(ReceiptNotifications, TwoRacingProcessesQueueEachNotificationOnce) {
  NotifiedRun r;
  r.commit_receipt(r.receipt(1, receipt_payload::Started{}));
  r.commit_receipt(r.receipt(2, receipt_payload::Result{"done"}));
  // Both receipts are committed beforehand, so the two processes compete for the same work. The
  // counts are dropped because either side may create a given notification; what matters is that
  // neither fails and that two messages remain.
  EXPECT_TRUE(race_two_collectors([&r]() -> StorageResult<> {
    auto counts = queue_receipt_notifications(r.m.root, r.m.first.id, r.run);
    if (!counts) return fail(std::move(counts.error()));
    return {};
  }));
  EXPECT_EQ(r.notifications().size(), 2u);
  EXPECT_EQ(r.queue(), "0 2 0");
}

TEST(ReceiptIntake, CollectsReceiptsMessagesAndNotificationsOfARun) {
  NotifiedRun r;
  // Published and not committed: the collection has to accept these receipts into the ledger
  // before it can queue their notifications.
  r.publish_receipt(r.receipt(1, receipt_payload::Started{}));
  r.publish_receipt(r.receipt(2, receipt_payload::Result{"done"}));
  r.publish(r.question(1));
  const ManagerScope scope{r.m.root, r.m.first.id, manager_record_path(r.m.first.workspace)};
  const LedgerReceiptIntake intake;
  auto collected = execution_collect(scope, r.run, intake);
  ASSERT_TRUE(collected);
  EXPECT_EQ(collected->receipts, (CollectionLane{2, std::nullopt, true}));
  EXPECT_EQ(collected->messages, (CollectionLane{1, std::nullopt, true}));
  EXPECT_EQ(collected->notifications, (CollectionLane{2, std::nullopt, true}));

  // The counts cover what this call added and not the total, so an unchanged folder yields 0.
  auto again = execution_collect(scope, r.run, intake);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->receipts, (CollectionLane{0, std::nullopt, true}));
  EXPECT_EQ(again->notifications, (CollectionLane{0, std::nullopt, true}));

  // A folder that no longer holds what was accepted stops the receipt lane only.
  r.publish_receipt(r.receipt(1, receipt_payload::Started{}), "{}");
  auto changed = execution_collect(scope, r.run, intake);
  ASSERT_TRUE(changed);
  // The failed lane carries an error code in place of a count. Notifications still succeed with 0
  // new, since they rest on the receipts already committed.
  EXPECT_EQ(changed->receipts, (CollectionLane{std::nullopt, WireCode("receipt_intake_unavailable"), false}));
  EXPECT_EQ(changed->notifications, (CollectionLane{0, std::nullopt, true}));
}

}  // namespace
}  // namespace velbrin::manager
