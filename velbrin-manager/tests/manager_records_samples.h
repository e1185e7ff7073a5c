/*
 * Builds fixed sample records from smaller ones: the Run, task and identity samples are reused
 * inside requests, sessions and changes. Expected texts in fixtures and in the tests spell out the
 * same values, so an edit to a small sample shows up in the JSON of every record that embeds it.
 * Many strings contain quotes, control characters or backslashes on purpose useful to the writer's
 * escaping.
 */
#pragma once

// Sample values of every Manager record, shared by the round-trip tests.
#include "manager_records/creation_receipt.h"
#include "manager_records/home_location.h"
#include "manager_records/ledger_records.h"
#include "manager_records/manager_settings.h"
#include "manager_records/receipt_payload.h"

namespace velbrin::manager::samples {

inline RunRef run_ref() { return RunRef{"manager-run-1", 2, "launch \"a\"\n"}; }

inline TaskSpec task_spec() { return TaskSpec{"Ship it", "only src/", "tests pass\t\x01"}; }

inline LocalDirectoryIdentity windows_identity() {
  // The number is 2^64 - 1, the largest unsigned 64-bit value; passing it through a signed integer
  // or a double would alter it.
  WindowsDirectoryObject object{18446744073709551615ull, {}};
  // Gives 0, 17, 34 and so on up to 15 * 17 = 255, which still fits in a byte. All sixteen differ,
  // so a swapped or dropped byte is visible.
  for (std::uint8_t i = 0; i < 16; ++i) object.file_id[i] = static_cast<std::uint8_t>(i * 17);
  return LocalDirectoryIdentity{"\\\\?\\C:\\work", object};
}

// The array-form test repeats this path and both numbers literally.
inline LocalDirectoryIdentity unix_identity() {
  return LocalDirectoryIdentity{"/home/u/work", UnixDirectoryObject{64769, 1234567}};
}

inline LocationSnapshot location() {
  return LocationSnapshot{"local-location-1", 1, WslHost{"Debian"}, "/home/u/p"};
}

inline SessionSnapshot session() {
  return SessionSnapshot{ManagerAgentKind::Codex, "launch-1", std::nullopt};
}

inline RunRequest run_request() {
  // The input mixes quotes, a newline and a letter outside ASCII, so escaped and multi-byte text
  // meet in one string.
  return RunRequest{"manager-run-1", "task-1", 3, location(), session(), "do \"this\"\nthen é"};
}

inline CreationReceipt creation_receipt() {
  CreationReceipt receipt;
  receipt.request_id = "manager-create-1-2-3";
  receipt.request.settings = CreationSettings{"Mgr", "/home/u/ws", ManagerAgentKind::ClaudeCode};
  // One project without an agent and one with it cover both states of the optional.
  receipt.request.initial_projects = {CreationProject{"p1", std::nullopt},
                                      CreationProject{"p2", ManagerAgentKind::OpenCode}};
  receipt.resolved_workspace = "/home/u/ws";
  receipt.catalog = CreationCatalogSource{"/home/u/.config/velbrin/projects.toml", std::string(64, 'a')};
  receipt.initial_configuration_revision = 0;
  return receipt;
}

inline HomeLocation home_location() {
  // The array-form test writes these four values out by hand in this order.
  return HomeLocation{1, "manager-abc_1", "/home/u/.config/velbrin/managers", "C:\\ws"};
}

inline WorkerReceiptProtocol worker_protocol() {
  return WorkerReceiptProtocol{
      2,           "manager-abc", "/ws/.velbrin/manager.json", "/tmp/receipts", "run-" + std::string(64, 'f'),
      task_spec(), "input"};
}

inline ReceiptLocationIntent receipt_intent() {
  return ReceiptLocationIntent{"/ws/.velbrin/manager.json", unix_identity(), "run-" + std::string(64, '0')};
}

inline ManagerSessionRef session_ref() {
  return ManagerSessionRef{ManagerSessionId{"session-1"}, "launch-m", "0c8f6a9e-1b2c-4d3e-8f4a-5b6c7d8e9f00",
                           0};
}

inline ManagerSessionLaunch session_launch() {
  return ManagerSessionLaunch{session_ref(), ManagerAgentKind::ClaudeCode, "/ws", unix_identity()};
}

inline ControlStamp stamp() { return ControlStamp{"controller-1", 7}; }

inline MessageAttribution attribution() { return MessageAttribution{"task-1", 3, run_ref()}; }

inline MessageRef message_ref() {
  // Carries no Run, unlike attribution(), so that an absent Run is covered as well; the
  // enumeration test expects `"run":null` from it.
  return MessageRef{"msg-1", 5, MessageAttribution{"task-1", 3, std::nullopt}};
}

// One change of each of the 26 kinds, in declaration order.
inline std::vector<Change> all_changes() {
  // The order is also that of the lines in changes.jsonl, so an entry inserted in the middle needs
  // its line at the same place. Some values sit at the edge of their type: the exit code is
  // negative, and the child's pid 4294967295 is the largest 32-bit unsigned number. CreateTask
  // leaves its goal empty, which keeps the null form in the fixture.
  return {
      change::PrepareCommandRun{run_request(), worker_protocol()},
      change::NativeCommand{run_ref(), native_command::Exited{-1}},
      change::BeginManagerSession{session_launch()},
      change::RecordManagerSessionChild{session_ref(), 4294967295u},
      change::ObserveManagerSessionBinding{session_ref(), 1},
      change::ObserveManagerSessionExit{session_ref(), 2},
      change::CreateGoal{"goal-1", "objective", "acceptance"},
      change::CreateTask{"task-1", std::nullopt, "p1", task_spec()},
      change::ReviseTask{"task-1", task_spec()},
      change::ReviseTaskDependencies{
          "task-1", 2, {AcceptedTaskRevision{"task-0", 1}, AcceptedTaskRevision{"t", 9}}},
      change::PrepareRun{run_request()},
      change::PrepareOwnedLocalRun{run_request()},
      change::PrepareReceiptAwareLocalRun{run_request(), worker_protocol()},
      change::RetireUnattemptedRun{run_ref()},
      change::BindLocalDirectory{run_ref(), windows_identity()},
      change::RegisterReceiptLocation{run_ref(), receipt_intent()},
      change::ConfirmReceiptLocation{run_ref(), unix_identity()},
      change::BeginNativeLaunch{run_ref()},
      change::RecordDelivery{"manager-run-1", DeliveryState::Sending},
      change::NativeInput{run_ref(), native_input::Begin{stamp(), "ready"}},
      change::ObserveClaudeTurn{run_ref(), claude_turn::StopHook{stamp(), true}},
      change::Message{message_event::Append{MessageDraft{
          "msg-1", attribution(), MessageDirection::Outbox,
          message_kind::CancellationReply{"msg-0", CancellationOutcome::UnableToCancel}, "body"}}},
      change::Started{run_ref()},
      change::Report{run_ref(), "done"},
      change::ConfirmStopped{run_ref(), "evidence"},
      change::AcceptTask{"task-1", "manager-run-1", 3, "ok"},
  };
}

}  // namespace velbrin::manager::samples
