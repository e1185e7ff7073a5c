/*
 * Supplies ledger values with fixed defaults and pushes decisions through apply_decision, so that
 * a test spells out just what it varies. The builders fit together because they share those
 * defaults: task "t", revision 1, a launch id derived from the run id, and one receipt leaf.
 * LedgerDriver owns the state and the decision counter, and its with_ steps build on one another
 * before the test sends its own changes through ok() or refused(). Each with_ chain begins by
 * creating task "t", so a driver takes one chain.
 */
#pragma once

// Builders of ledger decisions and a small ledger driver shared by the ledger tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/decision.h"
#include "ledger/ledger_state.h"

namespace velbrin::manager::ledger_testing {

inline constexpr char kUuidA[] = "0f8fad5b-d9cb-469f-a165-70867728950e";
inline constexpr char kUuidB[] = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
inline constexpr char kUuidM[] = "16fd2706-8baf-433b-82eb-8c7fada847da";

inline TaskSpec spec(std::string tag = "1") {
  return TaskSpec{"objective " + tag, "scope " + tag, "done " + tag};
}

inline Change create_task(std::string id, std::string project = "p") {
  return change::CreateTask{std::move(id), std::nullopt, std::move(project), spec()};
}

inline LocalDirectoryIdentity unix_dir(std::string path, std::uint64_t inode = 7, std::uint64_t device = 1) {
  return LocalDirectoryIdentity{std::move(path), UnixDirectoryObject{device, inode}};
}

inline RunRequest request(std::string run_id, std::string task_id, std::uint64_t revision = 1,
                          std::string launch = "", std::optional<std::string> native = std::nullopt,
                          ManagerAgentKind agent = ManagerAgentKind::ClaudeCode) {
  // The launch id is derived from the run id, so request("r", "t") carries "launch-r" whenever it
  // is called. Tests depend on that to rebuild an equal request later instead of keeping the first
  // one.
  if (launch.empty()) launch = "launch-" + run_id;
  return RunRequest{run_id,
                    task_id,
                    revision,
                    LocationSnapshot{"loc", 1, LocalHost{}, "/work/p"},
                    SessionSnapshot{agent, launch, std::move(native)},
                    "do the task\r\n\tnow"};
}

inline RunRef ref(const RunRequest& r) { return RunRef{r.id, r.task_revision, r.session.launch_id}; }

// By default this is "run-" and 64 times 'a', 68 characters in all. protocol(), intent() and
// receipt_dir() rely on the same default, which makes them name one receipt folder.
inline std::string leaf(char c = 'a') { return "run-" + std::string(64, c); }

inline WorkerReceiptProtocol protocol(std::uint32_t version, const TaskSpec& task_spec = spec()) {
  return WorkerReceiptProtocol{version,   "manager-test", "/ws/.velbrin/manager.json", "/ws/receipts", leaf(),
                               task_spec, "input"};
}

inline ReceiptLocationIntent intent() {
  return ReceiptLocationIntent{"/ws/.velbrin/manager.json", unix_dir("/ws/receipts", 10), leaf()};
}

// This is the folder named by intent(): its parent path plus its leaf. Its inode is 11 where the
// parent has 10, because the two are different directories.
inline LocalDirectoryIdentity receipt_dir() { return unix_dir("/ws/receipts/" + leaf(), 11); }

inline Change append(MessageDraft draft) { return change::Message{message_event::Append{std::move(draft)}}; }

inline MessageDraft draft(std::string id, MessageDirection direction, MessageKind kind,
                          std::string task = "t", std::optional<RunRef> run = std::nullopt) {
  return MessageDraft{std::move(id), MessageAttribution{std::move(task), 1, std::move(run)}, direction,
                      std::move(kind), "body"};
}

// A ledger state driven one decision at a time.
class LedgerDriver {
 public:
  DecisionRequest decision(std::vector<Change> changes) {
    // The counter moves first, so the first decision is "event-1" and "op-1". It moves for refused
    // decisions too, so a driver does not use an id twice. The revision is read here, which means
    // a decision should be applied before the next one is built.
    ++counter_;
    return DecisionRequest{"event-" + std::to_string(counter_), "op-" + std::to_string(counter_),
                           state.revision(), "because", std::move(changes)};
  }

  DecisionOutcome ok(std::vector<Change> changes) {
    auto outcome = apply_decision(state, decision(std::move(changes)));
    // A failure is recorded without ending the test, and the caller gets a default outcome.
    // error() is read just when there is no value.
    EXPECT_TRUE(outcome.has_value()) << (outcome ? "" : ledger_error_text(outcome.error()));
    return outcome ? *outcome : DecisionOutcome{};
  }

  // The refusal sentence; the state must be unchanged by the refused decision.
  std::string refused(std::vector<Change> changes) {
    const ManagerLedgerState before = clone_ledger_state(state);
    auto outcome = apply_decision(state, decision(std::move(changes)));
    EXPECT_TRUE(ledger_state_equals(before, state)) << "a refused decision changed the state";
    // An accepted decision has no error to read. This marker makes a comparison with the expected
    // sentence fail with a readable text.
    if (outcome) return "<accepted>";
    return ledger_error_text(outcome.error());
  }

  // Task "t" at revision 1.
  LedgerDriver& with_task() {
    ok({create_task("t")});
    return *this;
  }
  // Task "t" and the legacy run "r" prepared for it.
  LedgerDriver& with_legacy_run() {
    with_task();
    ok({change::PrepareRun{request("r", "t")}});
    return *this;
  }
  // Task "t" and the owned fresh run "r".
  LedgerDriver& with_owned_run() {
    with_task();
    ok({change::PrepareOwnedLocalRun{request("r", "t", 1, "", kUuidA)}});
    return *this;
  }
  // An owned run launched with its directory bound.
  LedgerDriver& with_launched_owned_run() {
    with_owned_run();
    // The request is rebuilt with the arguments of with_owned_run(), so ref() gives the run,
    // revision and launch id that were prepared there.
    const RunRequest r = request("r", "t", 1, "", kUuidA);
    ok({change::BindLocalDirectory{ref(r), unix_dir("/work/p")}, change::BeginNativeLaunch{ref(r)}});
    return *this;
  }
  // A command run "r" with its receipt location registered, launched and confirmed.
  LedgerDriver& with_command_run(std::uint32_t version = 2) {
    with_task();
    const RunRequest r = request("r", "t", 1, "", kUuidA);
    ok({change::PrepareCommandRun{r, protocol(version)}});
    // The binding and the receipt location go in ahead of the launch, within one decision. The
    // confirmation follows in a decision of its own and names the folder that intent() announced.
    ok({change::BindLocalDirectory{ref(r), unix_dir("/work/p")},
        change::RegisterReceiptLocation{ref(r), intent()}, change::BeginNativeLaunch{ref(r)}});
    ok({change::ConfirmReceiptLocation{ref(r), receipt_dir()}});
    return *this;
  }

  ManagerLedgerState state;

 private:
  int counter_ = 0;
};

// ref() leaves out the native id, so this and legacy_ref() both come to run "r", revision 1,
// "launch-r".
inline RunRef owned_ref() { return ref(request("r", "t", 1, "", kUuidA)); }
inline RunRef legacy_ref() { return ref(request("r", "t")); }

}  // namespace velbrin::manager::ledger_testing
