/*
 * Checks how observations of a command run reach the ledger, and how its output files and receipts
 * are read back. CommandRun prepares a run through the execution path and reads the recorded
 * failure from the ledger, while LoggedRun works in the receipt folder of a registered run. Both
 * build a NativeRunContext that names the run to the functions under test, so a copy with one
 * field altered is enough to provoke a refusal. Refusals are compared by their text, with "<ok>"
 * standing for success.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "manager_execution_test_support.h"
#include "manager_json/json_codec.h"
#include "manager_records/receipt_files.h"
#include "manager_registered_run.h"
#include "manager_storage/native_command.h"

namespace velbrin::manager {
namespace {

namespace fs = std::filesystem;
using storage_testing::error_text;
using storage_testing::write_file;

TEST(NativeCommand, ObservationTextsAreCutToAnExcerpt) {
  // The limit is inclusive: 4,096 bytes pass unchanged. One byte more leaves 3,996 bytes plus a
  // 70-byte notice, 4,066 in all, so there is still room under the limit when the byte count in
  // the notice has more digits.
  EXPECT_EQ(cut_observation_text(std::string(4'096, 'a')), std::string(4'096, 'a'));
  const std::string cut = cut_observation_text(std::string(4'097, 'a'));
  EXPECT_EQ(cut, std::string(3'996, 'a') +
                     "\n[Excerpt: original output 4097 bytes; remaining output not included.]");
  // A two-byte character straddling byte 3,996 is dropped whole.
  const std::string straddling = std::string(3'995, 'a') + "\xC3\xA9" + std::string(2'000, 'b');
  // The notice gives the size of the input, 3,995 + 2 + 2,000 = 5,997 bytes, not the size kept.
  EXPECT_TRUE(cut_observation_text(straddling)
                  .starts_with(std::string(3'995, 'a') + "\n[Excerpt: original output 5997"));
}

// A prepared command run of the execution fixture, as its launcher knows it.
struct CommandRun : execution_testing::RunFixture {
  // Members are initialised in order of declaration and context is built from prepared.run, so
  // prepared has to stay ahead of it.
  ExecutionResult prepared = [this] {
    const ExecutionTicket ticket = preview();
    return execution_run(scope, ticket.request_id, ticket, environment, handler).value();
  }();
  NativeRunContext context{scope.manager_id, prepared.run, scope.record_path, "t", scope.registry_root};

  // Opens the manager again and gives it up on return, so call it once other holders are done. A
  // run without a command and a command without a failure both give nullopt; an unknown run makes
  // at() throw.
  std::optional<std::string> failure() const {
    auto open = open_locked_manager(scope.registry_root, scope.manager_id);
    EXPECT_TRUE(open);
    const auto& command = open->snapshot.ledger.runs.at(prepared.run.run_id).command;
    return command ? command->failure : std::nullopt;
  }
};

TEST(NativeCommand, ObservationsWaitForAShortlyHeldLock) {
  CommandRun c;
  std::thread holder;
  {
    auto held = open_locked_manager(c.scope.registry_root, c.scope.manager_id);
    ASSERT_TRUE(held);
    // The lock is taken before the observation starts and travels into the thread with the handle.
    // Destroying `released` at the end of the lambda frees it about 100 ms later.
    holder = std::thread([held = std::move(*held)]() mutable {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      OpenManager released = std::move(held);
    });
  }
  EXPECT_EQ(error_text(wait_native_command_observation(c.context, native_command::Failed{"could not start"})),
            "<ok>");
  // Joining comes before failure() opens the manager itself. The check above is an EXPECT, so a
  // failure there still reaches this line; destroying a joinable std::thread would end the
  // process.
  holder.join();
  EXPECT_EQ(c.failure(), "could not start");
  // The ledger takes one failure only.
  EXPECT_EQ(error_text(wait_native_command_observation(c.context, native_command::Failed{"again"})),
            "invalid command failure");
  NativeRunContext moved = c.context;
  moved.manager_record_path = "/elsewhere/manager.json";
  EXPECT_EQ(error_text(wait_native_command_observation(moved, native_command::Failed{"x"})),
            "invalid Manager record: native command original record changed");
  NativeRunContext unknown = c.context;
  unknown.run.run_id = "nobody";
  EXPECT_EQ(error_text(wait_native_command_observation(unknown, native_command::Failed{"x"})),
            "invalid Manager record: native command Run missing");
}

TEST(NativeCommand, LaunchFailuresAreRecordedOnce) {
  CommandRun c;
  // 5,000 bytes are stored as 3,996 + 70 = 4,066, within the 4,096 checked below.
  record_command_launch_failure(c.scope.registry_root, c.scope.manager_id, c.prepared.run,
                                std::string(5'000, 'e'));
  const auto first = c.failure();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->ends_with("[Excerpt: original output 5000 bytes; remaining output not included.]"));
  EXPECT_LE(first->size(), 4'096u);
  record_command_launch_failure(c.scope.registry_root, c.scope.manager_id, c.prepared.run, "second");
  EXPECT_EQ(c.failure(), first);
}

TEST(NativeCommand, ObservationFilesAreBounded) {
  testing_support::TempFolder folder;
  // Links are refused further down, so the base path is resolved first and the one link in play is
  // the one made here.
  const fs::path base = fs::canonical(folder.path());
  write_file(base / "at_cap", std::string(65'536, 'a'));
  write_file(base / "over", std::string(65'537, 'a'));
  fs::create_directory(base / "folder");
  fs::create_symlink(base / "at_cap", base / "link");
  auto at_cap = read_native_observation_file(base / "at_cap");
  // Two layers are tested: the read succeeded, and a file was there. A missing file is a success
  // holding an empty optional, not an error.
  ASSERT_TRUE(at_cap && *at_cap);
  EXPECT_EQ((*at_cap)->size(), 65'536u);
  EXPECT_EQ(error_text(read_native_observation_file(base / "over")),
            "invalid Manager record: native observation is not a bounded regular file");
  EXPECT_EQ(error_text(read_native_observation_file(base / "folder")),
            "invalid Manager record: native observation must be a regular file");
  EXPECT_EQ(error_text(read_native_observation_file(base / "link")),
            "invalid Manager record: native observation must be a regular file");
  auto missing = read_native_observation_file(base / "missing");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(*missing);
}

struct LoggedRun : storage_testing::RegisteredRun {
  NativeRunContext context{m.first.id, run, manager_record_path(m.first.workspace), "t", m.root};
  std::string log() const {
    // An error is returned as text in place of the log, so the test can compare or search one
    // string for either outcome.
    auto text = read_execution_log(m.root, m.first.id, run);
    return text ? *text : error_text(text);
  }
};

TEST(NativeCommand, TheExecutionLogShowsOutputThenErrors) {
  LoggedRun r;
  EXPECT_EQ(r.log(), "");
  write_file(r.folder / "native-terminal.log", "terminal");
  EXPECT_EQ(r.log(), "terminal");
  // Once the stdout file exists the terminal log no longer shows, although it is still in the
  // folder. The stray byte 0xFF comes out as U+FFFD (EF BF BD), and an empty stderr file adds no
  // heading.
  write_file(r.folder / "native-stdout.jsonl", "out\xff");
  write_file(r.folder / "native-stderr.log", "");
  EXPECT_EQ(r.log(), "out\xEF\xBF\xBD");
  write_file(r.folder / "native-stdout.jsonl", "");
  write_file(r.folder / "native-stderr.log", "oops");
  EXPECT_EQ(r.log(), "\n--- native stderr ---\noops");
  // One byte over 4 MiB (4,194,304 + 1) is refused rather than shortened.
  write_file(r.folder / "native-stdout.jsonl", std::string(4'194'305, 'o'));
  EXPECT_NE(r.log().find("receipt file exceeds bound"), std::string::npos) << r.log().substr(0, 80);
}

TEST(NativeCommand, HostWrittenSlotsArePublishedOnceAndCollected) {
  LoggedRun r;
  EXPECT_EQ(error_text(publish_native_command_receipt(r.context, 1, receipt_payload::Started{})), "<ok>");
  const std::string slot = storage_testing::read_file(r.folder / "00000001.json");
  // Compact, on one line, ended by a line feed.
  EXPECT_NE(slot.find("\"event_id\":\"native-command-" + r.run.launch_id + "-1\""), std::string::npos)
      << slot;
  EXPECT_TRUE(slot.ends_with("\"payload\":{\"kind\":\"started\"}}\n")) << slot;
  EXPECT_EQ(std::ranges::count(slot, '\n'), 1) << slot;
  EXPECT_EQ(error_text(publish_native_command_receipt(r.context, 1, receipt_payload::Started{})), "<ok>");
  EXPECT_EQ(storage_testing::read_file(r.folder / "00000001.json"), slot);
  // A slot an earlier version wrote indented still counts as this receipt.
  auto parsed = read_native_receipt(slot);
  ASSERT_TRUE(parsed);
  auto indented = manager_json::to_json_string(*parsed, manager_json::JsonStyle::indented);
  ASSERT_TRUE(indented);
  write_file(r.folder / "00000001.json", *indented);
  EXPECT_EQ(error_text(publish_native_command_receipt(r.context, 1, receipt_payload::Started{})), "<ok>");
  EXPECT_EQ(storage_testing::read_file(r.folder / "00000001.json"), *indented);
  // Three publications of the same receipt, one of them against the indented file, leave a single
  // decision.
  EXPECT_EQ(r.receipt_decisions().size(), 1u);
  EXPECT_EQ(error_text(publish_native_command_receipt(r.context, 2, receipt_payload::Result{"first"})),
            "<ok>");
  // Slot 2 already holds another payload, so this is a conflict and not a repeat; the count below
  // stays at 2.
  EXPECT_EQ(error_text(publish_native_command_receipt(r.context, 2, receipt_payload::Result{"second"})),
            "invalid Manager record: native receipt slot already exists");
  EXPECT_EQ(r.receipt_decisions().size(), 2u);
  NativeRunContext foreign = r.context;
  foreign.task_id = "other";
  EXPECT_EQ(error_text(publish_native_command_receipt(foreign, 1, receipt_payload::Started{})),
            "invalid Manager record: foreign native command receipt");
}

}  // namespace
}  // namespace velbrin::manager
