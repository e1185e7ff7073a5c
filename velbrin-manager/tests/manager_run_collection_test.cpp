/*
 * Tests how the files a run publishes become decisions in the Manager's stored record. A
 * RegisteredRun writes message and receipt files into the run's folder; a collector opens that
 * folder as an inbox, checks the files in sequence and commits each new one as a decision.
 * Collecting again must not commit a file twice, but it does notice when an accepted file has
 * changed. Most tests therefore compare the result of a call with the decisions read back from
 * storage. The last test covers the inbox itself: which run it belongs to, which files may be
 * created in it, and how a replaced folder is detected.
 */
#include <gtest/gtest.h>

#include "manager_registered_run.h"
#include "manager_storage/native_message_collection.h"
#include "manager_storage/native_message_files.h"
#include "manager_storage/receipt_collection.h"
#include "manager_storage/receipt_intake.h"
#include "manager_storage/receipt_registration.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;
namespace np = native_payload;

// A copy shares the folders the inbox holds open and owns everything else.
TEST(ReceiptInbox, ACopySharesOnlyTheHeldFolders) {
  RegisteredRun r;
  const ReceiptInbox inbox = r.inbox();
  ReceiptInbox copy = clone_receipt_inbox(inbox);
  EXPECT_EQ(copy.handles, inbox.handles);
  EXPECT_EQ(copy.directory, inbox.directory);
  EXPECT_EQ(copy.identity, inbox.identity);
  // These changes go to the copy only. Had the cursor or the path been shared, the two checks on
  // the original below would fail.
  copy.message_recheck_cursor = 7;
  copy.directory /= "elsewhere";
  EXPECT_EQ(inbox.message_recheck_cursor, 0u);
  EXPECT_EQ(inbox.directory, r.inbox().directory);
}

TEST(NativeMessageCollection, CommitsEachFileOnceInSequenceSixteenPerCall) {
  RegisteredRun r;
  ReceiptInbox inbox = r.inbox();
  NativeMessageProgress progress;
  ASSERT_TRUE(r.collect(inbox, progress));
  EXPECT_EQ(progress.next_sequence, 1u);
  EXPECT_EQ(progress.committed, 0u);

  // Seventeen is one more than a single call commits, so the last message is left for the second
  // call. The extra blanks after each record must not reach the stored decision, which the
  // rationale check further down proves.
  for (std::uint64_t k = 1; k <= 17; ++k) r.publish(r.question(k), "  \n");
  progress = {};
  // The streamed text is evaluated only if the assertion fails, so a passing run does not make the
  // second collect call inside it.
  ASSERT_TRUE(r.collect(inbox, progress)) << error_text(r.collect(inbox, progress));
  EXPECT_EQ(progress.committed, 16u);
  EXPECT_EQ(progress.next_sequence, 17u);
  // The counters start afresh, so a next_sequence of 18 cannot have been carried over in progress
  // from the earlier call.
  progress = {};
  ASSERT_TRUE(r.collect(inbox, progress));
  EXPECT_EQ(progress.committed, 1u);
  EXPECT_EQ(progress.next_sequence, 18u);
  EXPECT_EQ(progress.rechecked, 8u);

  const auto decisions = r.native_decisions();
  ASSERT_EQ(decisions.size(), 17u);
  // Both identifiers of a decision are built from the folder's name and the sequence, which ties a
  // message to one run's folder. Index 16 holds sequence 17.
  const std::string prefix = "native-message:" + r.folder.filename().native() + ":";
  EXPECT_EQ(decisions[16].source_event, prefix + "17");
  EXPECT_EQ(decisions[16].operation_id, prefix + "17");
  EXPECT_EQ(decisions[16].rationale, write_native_message_record(r.question(17)));

  // Nothing new: the same call again commits nothing and changes nothing.
  progress = {};
  ASSERT_TRUE(r.collect(inbox, progress));
  EXPECT_EQ(progress.committed, 0u);
  EXPECT_EQ(r.native_decisions(), decisions);
}

TEST(NativeMessageCollection, WaitsAtAGapAndWithoutAMessagesFolder) {
  RegisteredRun r;
  ReceiptInbox inbox = r.inbox();
  // Message 2 lies in the folder without message 1. The call succeeds, commits nothing and keeps
  // asking for sequence 1, so a gap means waiting, not failure.
  r.publish(r.question(2));
  NativeMessageProgress progress;
  ASSERT_TRUE(r.collect(inbox, progress));
  EXPECT_EQ(progress.committed, 0u);
  EXPECT_EQ(progress.next_sequence, 1u);
  std::filesystem::remove_all(r.folder / "messages");
  ASSERT_TRUE(r.collect(inbox, progress));
  EXPECT_TRUE(r.native_decisions().empty());
}

TEST(NativeMessageCollection, ABadFileStopsEveryCallAtThatFile) {
  RegisteredRun r;
  ReceiptInbox inbox = r.inbox();
  r.publish(r.question(1));
  NativeMessage repeated_event = r.question(2);
  repeated_event.event_id = "event-1";
  r.publish(repeated_event);
  // The first call commits message 1 and stops at file 2; the second finds message 1 already
  // stored and stops at the same place. The error repeats for as long as the file stays as it is.
  for (int call = 0; call < 2; ++call) {
    NativeMessageProgress progress;
    EXPECT_EQ(error_text(r.collect(inbox, progress)),
              "invalid Manager record: native message event ID reused for another sequence");
    EXPECT_EQ(progress.next_sequence, 2u);
  }
  // This message has its proper event ID, event-2, and so passes the check that failed above, but
  // its question ID q1 was already taken by message 1.
  NativeMessage taken_id = r.question(2);
  std::get<np::Question>(taken_id.payload).id = "q1";
  r.publish(taken_id);
  NativeMessageProgress progress;
  EXPECT_EQ(
      error_text(r.collect(inbox, progress)),
      "invalid Manager record: native message ID already committed; retry its original source sequence");
  NativeMessage wrong_sequence = r.question(2);
  wrong_sequence.sequence = 3;
  // The file is written directly because publish would name it after the altered sequence, 3, and
  // the mismatch between name and content would be lost.
  write_file(r.folder / "messages" / sequence_file_name(2), write_native_message_record(wrong_sequence));
  EXPECT_EQ(error_text(r.collect(inbox, progress)),
            "invalid Manager record: foreign or invalid native message identity/version/sequence");
  // One byte over the cap, and nothing but blanks: the size is reported, not the missing JSON.
  write_file(r.folder / "messages" / sequence_file_name(2), std::string(kNativeMessageFileCap + 1, ' '));
  EXPECT_EQ(error_text(r.collect(inbox, progress)), "receipt file exceeds bound");
  EXPECT_EQ(r.native_decisions().size(), 1u);

  // An accepted file rewritten with other values is refused from then on.
  NativeMessage changed = r.question(1);
  std::get<np::Question>(changed.payload).body = "rewritten";
  r.publish(changed);
  // File 2 is valid now, yet the number of decisions stays at one: the changed file 1 fails the
  // call before message 2 is committed.
  r.publish(r.question(2));
  EXPECT_EQ(error_text(r.collect(inbox, progress)),
            "invalid Manager record: published native message changed after acceptance");
  EXPECT_EQ(r.native_decisions().size(), 1u);
}

TEST(NativeMessageCollection, AcknowledgementsGoThroughTheLedgerRules) {
  RegisteredRun r;
  ReceiptInbox inbox = r.inbox();
  r.publish(r.question(1));
  const MessageRef unknown{"never-sent", 9, MessageAttribution{"t", r.run.task_revision, r.run}};
  r.publish(r.message(2, np::Received{unknown}));
  NativeMessageProgress progress;
  const auto collected = r.collect(inbox, progress);
  ASSERT_FALSE(collected);
  // Either layer may refuse an acknowledgement of a message that was never sent, so the test
  // accepts both kinds of error and leaves the wording open.
  EXPECT_TRUE(std::holds_alternative<storage_error::Workspace>(collected.error()) ||
              std::holds_alternative<storage_error::Ledger>(collected.error()))
      << error_text(collected);
  // The question before the refused acknowledgement stays committed. Messages are committed one by
  // one, and a later failure does not undo the earlier ones.
  EXPECT_EQ(progress.committed, 1u);
  EXPECT_EQ(r.native_decisions().size(), 1u);
}

TEST(NativeMessageCollection, TwoRacingCollectorsCommitEachMessageOnce) {
  RegisteredRun r;
  for (std::uint64_t k = 1; k <= 12; ++k) r.publish(r.question(k));
  EXPECT_TRUE(race_two_collectors([&r]() -> StorageResult<> {
    // This runs in both processes, with a fresh inbox for each attempt. Errors are handed back
    // unchanged because the race helper repeats an attempt only on Busy; any other error ends that
    // side as failed. Twelve messages fit into one call, whose limit is sixteen.
    auto inbox = open_original_receipt_inbox(r.m.root, r.m.first.id, r.run);
    if (!inbox) return fail(std::move(inbox.error()));
    NativeMessageProgress progress;
    return r.collect(*inbox, progress);
  }));
  const auto decisions = r.native_decisions();
  ASSERT_EQ(decisions.size(), 12u);
  // Exactly twelve decisions in sequence order show that neither process repeated or skipped a
  // message.
  for (std::uint64_t k = 1; k <= 12; ++k)
    EXPECT_EQ(decisions[k - 1].rationale, write_native_message_record(r.question(k)));
}

TEST(ReceiptCollection, EachSlotIsCommittedOnceAndProvedAfterwards) {
  RegisteredRun r;
  const ReceiptInbox inbox = r.inbox();
  EXPECT_EQ(r.receipts(inbox), "0");
  const NativeReceipt result = r.receipt(2, receipt_payload::Result{"  done \n"});
  r.publish_receipt(result);
  // A result is not committed before the start of its run. Once slot 1 is filled, the next call
  // takes both slots and returns 2.
  EXPECT_EQ(r.receipts(inbox), "0") << "slot 2 waits for slot 1";
  const NativeReceipt started = r.receipt(1, receipt_payload::Started{});
  r.publish_receipt(started);
  EXPECT_EQ(r.receipts(inbox), "2");
  const auto decisions = r.receipt_decisions();
  ASSERT_EQ(decisions.size(), 2u);
  EXPECT_EQ(decisions[0].source_event, native_receipt_key(r.m.first.id, r.run, 1));
  EXPECT_EQ(decisions[1].operation_id, decisions[1].source_event);
  EXPECT_EQ(decisions[1].rationale, *native_receipt_bytes(result));
  // The report keeps its leading and trailing blanks; the text is not trimmed on its way into the
  // ledger.
  EXPECT_EQ(decisions[1].changes, (std::vector<Change>{change::Report{r.run, "  done \n"}}));
  EXPECT_EQ(r.receipts(inbox), "0");
  EXPECT_EQ(r.receipt_decisions(), decisions);

  // Other layout passes; another value is refused from then on; a removed file is skipped.
  std::string spaced = *native_receipt_bytes(started);
  // Each comma grows to three characters, and the search resumes two further on, past the comma
  // just written. Resuming at the same place would find it again without end.
  for (std::size_t at = spaced.find(','); at != std::string::npos; at = spaced.find(',', at + 2))
    spaced.replace(at, 1, ",\n ");
  r.publish_receipt(started, " " + spaced + "\n");
  EXPECT_EQ(r.receipts(inbox), "0");
  NativeReceipt other_event = started;
  other_event.event_id = "receipt-x";
  r.publish_receipt(other_event);
  EXPECT_EQ(r.receipts(inbox), "invalid Manager record: published receipt changed after acceptance");
  std::filesystem::remove(r.folder / "00000001.json");
  EXPECT_EQ(r.receipts(inbox), "0");
}

TEST(ReceiptCollection, RefusesWhatThisRunMayNotPublishInASlot) {
  const std::string foreign =
      "invalid Manager record: foreign or invalid native receipt identity/version/sequence";
  struct Case {
    const char* what;
    std::uint32_t slot;
    // Each case starts from a receipt that is valid for its slot and alters one thing, so the
    // expected error can be traced to that change.
    std::function<void(NativeReceipt&)> change;
    std::string expected;
  };
  const Case cases[] = {
      {"result in slot 1", 1, [](NativeReceipt& n) { n.payload = receipt_payload::Result{"r"}; }, foreign},
      {"started in slot 2", 2, [](NativeReceipt& n) { n.payload = receipt_payload::Started{}; }, foreign},
      {"event ID of 129 bytes", 1, [](NativeReceipt& n) { n.event_id = std::string(129, 'e'); }, foreign},
      {"slash in the event ID", 1, [](NativeReceipt& n) { n.event_id = "a/b"; }, foreign},
      {"another launch", 1, [](NativeReceipt& n) { n.run.launch_id = "other"; }, foreign},
      {"sequence of the other slot", 1, [](NativeReceipt& n) { n.sequence = 2; }, foreign},
      {"blank report", 2, [](NativeReceipt& n) { n.payload = receipt_payload::Result{" \t\n"}; },
       "invalid Manager record: empty native result report"},
      {"result reusing the started event ID", 2, [](NativeReceipt& n) { n.event_id = "receipt-1"; },
       "invalid Manager record: receipt event ID reused for a different sequence"},
  };
  RegisteredRun r;
  const ReceiptInbox inbox = r.inbox();
  r.publish_receipt(r.receipt(1, receipt_payload::Started{}));
  for (const Case& c : cases) {
    NativeReceipt receipt = c.slot == 1 ? r.receipt(1, receipt_payload::Started{})
                                        : r.receipt(2, receipt_payload::Result{"report"});
    c.change(receipt);
    std::filesystem::remove(r.folder / sequence_file_name(c.slot));
    // The name comes from the case's slot, not from the receipt. With publish_receipt, the case
    // that alters the sequence would land in the other slot's file.
    write_file(r.folder / sequence_file_name(c.slot), *native_receipt_bytes(receipt));
    EXPECT_EQ(r.receipts(inbox), c.expected) << c.what;
    std::filesystem::remove(r.folder / sequence_file_name(c.slot));
    // Slot 1 gets its valid receipt back, since the cases for slot 2 are only reached when slot 1
    // is in order.
    r.publish_receipt(r.receipt(1, receipt_payload::Started{}));
  }
  // Slot files are bounded before they are read: the cap itself is read, one byte more is not.
  std::string at_cap = *native_receipt_bytes(r.receipt(2, receipt_payload::Result{"report"}));
  // Blanks after the record keep it valid JSON, so size alone decides between the two attempts
  // that follow. The receipt passed along with this text supplies only the file name.
  at_cap.resize(kReceiptSlotFileCap, ' ');
  r.publish_receipt(r.receipt(2, {}), at_cap + " ");
  EXPECT_EQ(r.receipts(inbox), "receipt file exceeds bound");
  // Each collection so far has returned an error, yet the start in slot 1 is stored: a failure in
  // slot 2 does not take back what was committed before it.
  EXPECT_EQ(r.receipt_decisions().size(), 1u);
  r.publish_receipt(r.receipt(2, {}), at_cap);
  EXPECT_EQ(r.receipts(inbox), "1");
}

TEST(ReceiptCollection, TwoRacingCollectorsCommitEachSlotOnce) {
  RegisteredRun r;
  r.publish_receipt(r.receipt(1, receipt_payload::Started{}));
  r.publish_receipt(r.receipt(2, receipt_payload::Result{"report"}));
  EXPECT_TRUE(race_two_collectors([&r]() -> StorageResult<> {
    auto inbox = open_original_receipt_inbox(r.m.root, r.m.first.id, r.run);
    if (!inbox) return fail(std::move(inbox.error()));
    auto count = collect_native_receipts(*inbox, r.m.root);
    // The race helper expects a result without a value, so the count is dropped and only success
    // or the error is passed on.
    if (!count) return fail(std::move(count.error()));
    return {};
  }));
  EXPECT_EQ(r.receipt_decisions().size(), 2u);
}

TEST(ReceiptInbox, ChecksBindTheFolderToTheOriginalRun) {
  RegisteredRun r;
  // The run ID is right but the launch differs. Receipts belong to one launch of a run, so this
  // gets another error than the unknown run ID tried next.
  RunRef other_launch = r.run;
  other_launch.launch_id = "another";
  EXPECT_EQ(error_text(open_original_receipt_inbox(r.m.root, r.m.first.id, other_launch)),
            "invalid Manager record: receipt recovery requires the original attempted launch");
  RunRef unknown = r.run;
  unknown.run_id = "nobody";
  EXPECT_EQ(error_text(open_original_receipt_inbox(r.m.root, r.m.first.id, unknown)),
            "invalid Manager record: unknown original receipt Run");

  ReceiptInbox inbox = r.inbox();
  ReceiptInbox path_only = inbox;
  // Path and identity still match, but the held folders are gone. A matching path alone is not
  // accepted as access to the original folder.
  path_only.handles.reset();
  {
    auto open = open_locked_manager(r.m.root, r.m.first.id);
    ASSERT_TRUE(open);
    EXPECT_EQ(error_text(open_receipt_inbox(path_only, *open)),
              "invalid Manager record: receipt access does not match the persisted original location");
    ReceiptInbox foreign = inbox;
    // Here the held folders are intact and one identity field differs, which is enough for a
    // refusal with its own message.
    foreign.identity.input_sha256 = std::string(64, '0');
    EXPECT_EQ(error_text(open_receipt_inbox(foreign, *open)),
              "invalid Manager record: receipt inbox does not match original Run");
  }

  auto task = create_receipt_file(inbox, "native-task.md");
  ASSERT_TRUE(task) << error_text(task);
  // Creating the same name again fails with already_exists, so a file that is already there is not
  // overwritten.
  const auto again = create_receipt_file(inbox, "native-task.md");
  ASSERT_FALSE(again);
  EXPECT_EQ(std::get<storage_error::Io>(again.error()).error.kind, IoErrorKind::already_exists);
  // The first two names are ones the folder uses for its own identity and receipt files; the third
  // would leave the folder.
  for (const char* refused : {"identity.json", "00000001.json", "../native-task.md"}) {
    EXPECT_TRUE(
        std::holds_alternative<storage_error::InvalidPath>(create_receipt_file(inbox, refused).error()));
  }

  // The same identity written with other white space passes; any changed value does not.
  const std::string identity = read_file(r.folder / "identity.json");
  std::filesystem::remove(r.folder / "identity.json");
  write_file(r.folder / "identity.json", " " + identity + "\n\n");
  EXPECT_TRUE(verify_receipt_inbox_identity(inbox));
  InboxIdentity changed = inbox.identity;
  // Only the file gets the changed session. The inbox keeps the identity it was opened with, and
  // the file is checked against that.
  changed.session.native_session_id = "s";
  std::filesystem::remove(r.folder / "identity.json");
  write_file(r.folder / "identity.json", *manager_json::to_json_string(changed));
  EXPECT_EQ(error_text(verify_receipt_inbox_identity(inbox)),
            "invalid Manager record: receipt inbox identity changed");
  std::filesystem::remove(r.folder / "identity.json");
  EXPECT_EQ(error_text(verify_receipt_inbox_identity(inbox)),
            "invalid Manager record: original receipt identity is missing");

  // A folder moved away and replaced by a copy fails at the handle check, before identity.json.
  std::filesystem::rename(r.folder, r.folder.native() + ".moved");
  std::filesystem::create_directory(r.folder);
  // The new folder has the same path and the original identity text, so comparing contents would
  // find no difference. Only the folder object held open since the inbox was opened tells them
  // apart.
  write_file(r.folder / "identity.json", identity);
  EXPECT_EQ(error_text(verify_receipt_inbox_identity(inbox)),
            "receipt directory object or canonical path changed");
}

}  // namespace
}  // namespace velbrin::manager
