#pragma once

// A started run of the first of two Managers whose receipt folder is registered, with helpers to
// publish its receipts and messages as its agent would, and a race of two collector processes.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "manager_run_fixture.h"
#include "manager_storage/native_message_collection.h"
#include "manager_storage/native_message_files.h"
#include "manager_storage/receipt_collection.h"
#include "manager_storage/receipt_registration.h"

namespace velbrin::manager::storage_testing {

namespace np = native_payload;

// A started run whose receipt folder is registered, and its inbox opened as a collector opens it.
struct RegisteredRun {
  TwoManagers m;
  RunRef run = ledger_testing::ref(m.run_request());
  std::filesystem::path folder;

  RegisteredRun() {
    auto started = m.start(m.first, m.project);
    EXPECT_TRUE(started) << launch_text(started);
    auto registered = register_run_receipt(started->location, started->open);
    EXPECT_TRUE(registered) << error_text(registered);
    folder = registered->directory;
    // The run's input went out: receipts of its start and result may follow.
    OpenManager& open = started->open;
    auto delivered =
        commit_host_decision(open, open.snapshot.revision,
                             DecisionRequest{"delivery",
                                             "delivery",
                                             open.snapshot.ledger.revision(),
                                             "input sent",
                                             {change::RecordDelivery{run.run_id, DeliveryState::Sending}}});
    EXPECT_TRUE(delivered) << error_text(delivered);
    std::filesystem::create_directory(folder / "messages");
  }

  ReceiptInbox inbox() const {
    auto opened = open_original_receipt_inbox(m.root, m.first.id, run);
    EXPECT_TRUE(opened) << error_text(opened);
    return *opened;
  }
  NativeMessage message(std::uint64_t sequence, NativeMessagePayload payload) const {
    return NativeMessage{1,        m.first.id,        "t",
                         run,      run.task_revision, "event-" + std::to_string(sequence),
                         sequence, std::move(payload)};
  }
  NativeMessage question(std::uint64_t sequence) const {
    return message(sequence, np::Question{"q" + std::to_string(sequence), "body"});
  }
  void publish(const NativeMessage& message, std::string_view tail = "\n") const {
    write_file(folder / "messages" / sequence_file_name(message.sequence),
               write_native_message_record(message) + std::string(tail));
  }
  // The native decisions of this run in the stored record.
  std::vector<DecisionRequest> native_decisions() const {
    auto open = open_locked_manager(m.root, m.first.id);
    EXPECT_TRUE(open) << error_text(open);
    std::vector<DecisionRequest> found;
    for (const auto& decision : open->snapshot.ledger.decisions)
      if (decision.source_event.starts_with("native-message:")) found.push_back(decision);
    return found;
  }
  NativeReceipt receipt(std::uint32_t slot, ReceiptPayload payload) const {
    return NativeReceipt{1,    m.first.id,        "t", run, "receipt-" + std::to_string(slot),
                         slot, std::move(payload)};
  }
  void publish_receipt(const NativeReceipt& receipt, std::string_view text = {}) const {
    const auto path = folder / sequence_file_name(receipt.sequence);
    std::filesystem::remove(path);
    write_file(path, text.empty() ? *native_receipt_bytes(receipt) + "\n" : std::string(text));
  }
  std::vector<DecisionRequest> receipt_decisions() const {
    auto open = open_locked_manager(m.root, m.first.id);
    EXPECT_TRUE(open) << error_text(open);
    std::vector<DecisionRequest> found;
    for (const auto& decision : open->snapshot.ledger.decisions)
      if (decision.source_event.starts_with("native-receipt:")) found.push_back(decision);
    return found;
  }
  std::string receipts(const ReceiptInbox& inbox) const {
    auto count = collect_native_receipts(inbox, m.root);
    return count ? std::to_string(*count) : error_text(count);
  }
  StorageResult<> collect(ReceiptInbox& inbox, NativeMessageProgress& progress) const {
    return collect_native_messages(inbox, m.root, progress);
  }
};

// Runs `attempt` in a forked child and here at once; a held lock fails at once, so each side repeats
// its attempt (a fresh inbox and one collection) until one completes. True when both completed.
inline bool race_two_collectors(const std::function<StorageResult<>()>& attempt) {
  auto collector = [&attempt] {
    for (int tries = 0; tries < 2000; ++tries) {
      auto collected = attempt();
      if (collected) return 0;
      if (!std::holds_alternative<storage_error::Busy>(collected.error())) return 2;
      ::usleep(500);
    }
    return 3;
  };
  const pid_t child = ::fork();
  if (child == 0) ::_exit(collector());
  const int here = collector();
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && here == 0;
}

}  // namespace velbrin::manager::storage_testing
