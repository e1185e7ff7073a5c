/*
 * Checks the stored form of receipts and inbox identities by writing them, reading them back and
 * feeding altered JSON to the readers. Both kinds are written once as a single compact line with a
 * line feed, and a second write to the same path is refused. The readers do not depend on member
 * order but are strict about most names and values, with exact error wording where it matters.
 * Shared helpers supply one matching set of IDs, so the literals and the structures must be
 * changed together.
 */
#include <gtest/gtest.h>

#include "manager_storage/receipt_files_io.h"
#include "manager_storage/text_hash.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

// JSON form of the RunRef used in the helpers below. The two must agree, or the exact byte
// comparison fails.
constexpr std::string_view kRun = R"({"run_id":"run-1","task_revision":2,"launch_id":"launch-1"})";

// Only the report varies. The sequence of 2 corresponds to the slot name 00000002.json used by the
// test that writes it.
NativeReceipt result_receipt(std::string report) {
  return NativeReceipt{1,
                       "manager-a1",
                       "task-1",
                       RunRef{"run-1", 2, "launch-1"},
                       "event-1",
                       2,
                       receipt_payload::Result{std::move(report)}};
}

template <class T>
std::string read_error(const manager_json::ReadResult<T>& result) {
  return result ? std::string("<ok>") : result.error().text();
}

// The file holds the canonical bytes plus one line feed, while native_receipt_bytes returns them
// without it. The reader accepts the trailing line feed, so a file can be passed to it unchanged.
TEST(ReceiptSlotFile, IsWrittenOnceAsCanonicalBytesAndALineFeed) {
  testing_support::TempFolder folder;
  const auto slot = folder.path() / "00000002.json";
  const NativeReceipt receipt = result_receipt("line one\n\"quoted\"");
  ASSERT_TRUE(write_native_receipt(slot, receipt));
  const std::string expected = R"({"version":1,"manager_id":"manager-a1","task_id":"task-1","run":)" +
                               std::string(kRun) +
                               R"(,"event_id":"event-1","sequence":2,"payload":{"kind":"result",)"
                               R"("report":"line one\n\"quoted\""}})";
  EXPECT_EQ(read_file(slot), expected + "\n");
  EXPECT_EQ(native_receipt_bytes(receipt).value(), expected);
  EXPECT_EQ(read_native_receipt(read_file(slot)).value(), receipt);

  // A different receipt for an occupied slot is a conflict, and the first content stays byte for
  // byte. The entry count also shows that neither attempt leaves a temporary file behind.
  auto again = write_native_receipt(slot, result_receipt("other"));
  ASSERT_FALSE(again);
  EXPECT_EQ(setup_error_code_name(storage_error_code(again.error())), "request_conflict");
  EXPECT_EQ(read_file(slot), expected + "\n");
  EXPECT_EQ(entries_in(folder.path()), 1u);
}

TEST(ReceiptSlotFile, ReaderRules) {
  // Stops right after the payload key, so each use adds a payload object and the brace that closes
  // the receipt.
  const std::string head = R"({"version":1,"manager_id":"manager-a1","task_id":"t","run":)" +
                           std::string(kRun) + R"(,"event_id":"e","sequence":1,"payload":)";
  // Unknown members are ignored in a "started" payload but refused in a "result" payload, as
  // checked further down. The two variants do not share one rule.
  auto started = read_native_receipt(head + R"({"kind":"started","extra":1}})");
  ASSERT_TRUE(started) << read_error(started);
  EXPECT_TRUE(std::holds_alternative<receipt_payload::Started>(started->payload));
  // `report` comes before `kind` here, so the reader cannot rely on knowing the variant first when
  // it meets the other payload members.
  auto reordered =
      read_native_receipt(R"({"payload":{"report":"r","kind":"result"},"sequence":2,"event_id":"e",)"
                          R"("run":)" +
                          std::string(kRun) + R"(,"task_id":"t","manager_id":"manager-a1","version":1})");
  ASSERT_TRUE(reordered) << read_error(reordered);
  EXPECT_EQ(reordered->payload, ReceiptPayload{receipt_payload::Result{"r"}});

  EXPECT_NE(read_error(read_native_receipt(head + R"({"kind":"result","report":"r","x":1}})"))
                .find("unknown field `x`"),
            std::string::npos);
  EXPECT_NE(read_error(read_native_receipt(head + R"({"report":"r"}})")).find("missing field `kind`"),
            std::string::npos);
  EXPECT_NE(
      read_error(read_native_receipt(head + R"({"kind":"finished"}})")).find("unknown variant `finished`"),
      std::string::npos);
  // The prefix has 8 characters and the filler 121, which makes 129. Most other members are absent
  // from this input, yet the ID is what gets reported, so it is checked before missing fields are.
  const std::string long_id = "manager-" + std::string(121, 'a');
  EXPECT_NE(read_error(read_native_receipt(R"({"version":1,"manager_id":")" + long_id + R"("})"))
                .find("invalid Manager ID"),
            std::string::npos);
  EXPECT_EQ(read_error(read_native_receipt("")), "EOF while parsing a value at line 1 column 0");
}

// Stores the input as a SHA-256 digest instead of the text, and has no native session ID yet. It
// returns an equal value on each call, so tests can compare against a fresh copy.
InboxIdentity identity() {
  return InboxIdentity{1,
                       "manager-a1",
                       "task-1",
                       RunRef{"run-1", 2, "launch-1"},
                       LocationSnapshot{"local-location-1", 1, LocalHost{}, "/work/app"},
                       SessionSnapshot{ManagerAgentKind::ClaudeCode, "launch-1", std::nullopt},
                       sha256_hex("Implement the change")};
}

TEST(InboxIdentityFile, IsOneCompactLineCreatedOnce) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "identity.json";
  ASSERT_TRUE(write_inbox_identity(target, identity()));
  const std::string text = read_file(target);
  // The first line feed found is also the last character, so the text is one line.
  EXPECT_EQ(text.find('\n'), text.size() - 1);
  EXPECT_TRUE(text.starts_with(R"({"version":1,"manager_id":"manager-a1","task_id":"task-1","run":)"));
  EXPECT_EQ(read_inbox_identity(text).value(), identity());
  // Even an identical identity is refused the second time; writing is not idempotent.
  EXPECT_FALSE(write_inbox_identity(target, identity()));
  EXPECT_EQ(identity().input_sha256.size(), 64u);
}

TEST(InboxIdentityFile, ReaderRefusals) {
  testing_support::TempFolder folder;
  ASSERT_TRUE(write_inbox_identity(folder.path() / "identity.json", identity()));
  const std::string good = read_file(folder.path() / "identity.json");
  // Replaces the first occurrence of `from` in a valid file, so each case differs from good input
  // in one place. `from` has to occur: otherwise find gives npos and replace throws out_of_range.
  auto with = [&](std::string_view from, std::string_view to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  EXPECT_NE(read_error(read_inbox_identity(with(R"("version":1,)", R"("version":1,"x":0,)")))
                .find("unknown field `x`"),
            std::string::npos);
  EXPECT_NE(read_error(read_inbox_identity(with(R"("version":1,)", R"("version":1,"version":1,)")))
                .find("duplicate field `version`"),
            std::string::npos);
  EXPECT_NE(
      read_error(read_inbox_identity(with(R"("task_id":"task-1",)", ""))).find("missing field `task_id`"),
      std::string::npos);
  // The new ID lacks the "manager-" prefix and is refused as a value, although the JSON around it
  // is still well formed.
  EXPECT_NE(read_error(read_inbox_identity(with("manager-a1", "boss-a1"))).find("invalid Manager ID"),
            std::string::npos);
}

}  // namespace
}  // namespace velbrin::manager
