/*
 * Defines the data model of the ledger: a snapshot holds decisions, a decision holds an ordered
 * list of changes, and a change is one of 26 structs in a std::variant. One of those changes,
 * Message, wraps a second variant of four message events. The structs carry data only; nothing
 * here applies a change or checks it against earlier ones. Names for both variants sit in arrays
 * that parallel the alternatives by index, and the codecs depend on that match. Adding a change
 * means extending the variant, the names, the codec declarations and the variant table in the
 * implementation together.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "manager_records/directory_identity.h"
#include "manager_records/manager_session.h"
#include "manager_records/message_records.h"
#include "manager_records/native_command_event.h"
#include "manager_records/native_input.h"
#include "manager_records/run_ref.h"
#include "manager_records/run_request.h"
#include "manager_records/task_records.h"
#include "manager_records/worker_protocol.h"

namespace velbrin::manager {

// One new message of the ledger.
struct MessageDraft {
  std::string id;
  MessageAttribution attribution;
  // The initializer matters because the codec for Append creates the draft empty before filling
  // it; without one the enum would start out indeterminate.
  MessageDirection direction = MessageDirection::Inbox;
  MessageKind kind;
  std::string body;

  friend bool operator==(const MessageDraft&, const MessageDraft&) = default;
};

namespace message_event {
// In JSON the draft's members stand directly under "Append"; the member name draft does not
// appear.
struct Append {
  MessageDraft draft;
  friend bool operator==(const Append&, const Append&) = default;
};
// Holds the same data as AcknowledgeProcessing, so only the type, and in JSON the tag, tells the
// two acknowledgements apart.
struct AcknowledgeReceipt {
  MessageRef message;
  friend bool operator==(const AcknowledgeReceipt&, const AcknowledgeReceipt&) = default;
};
struct AcknowledgeProcessing {
  MessageRef message;
  friend bool operator==(const AcknowledgeProcessing&, const AcknowledgeProcessing&) = default;
};
// Unlike the other three events this one has named members in JSON, so its list sits under a key
// of its own. One event can cover several messages.
struct ResolveInbox {
  std::vector<MessageRef> messages;
  friend bool operator==(const ResolveInbox&, const ResolveInbox&) = default;
};
}  // namespace message_event

using MessageEvent = std::variant<message_event::Append, message_event::AcknowledgeReceipt,
                                  message_event::AcknowledgeProcessing, message_event::ResolveInbox>;
// Indexed by MessageEvent::index(): 0 is "Append" and 3 is "ResolveInbox". The order must follow
// the variant above.
inline constexpr std::string_view kMessageEventNames[] = {"Append", "AcknowledgeReceipt",
                                                          "AcknowledgeProcessing", "ResolveInbox"};

// The 26 ledger changes, in declaration order.
namespace change {
// Has the same members as PrepareReceiptAwareLocalRun, and the tag alone separates them. Because
// there are two members, the request is nested under its own key here, unlike in PrepareRun.
struct PrepareCommandRun {
  RunRequest request;
  WorkerReceiptProtocol protocol;
  friend bool operator==(const PrepareCommandRun&, const PrepareCommandRun&) = default;
};
struct NativeCommand {
  RunRef run;
  NativeCommandEvent event;
  friend bool operator==(const NativeCommand&, const NativeCommand&) = default;
};
// Carries the full launch value, while the three session changes that follow name a session only
// by its ManagerSessionRef.
struct BeginManagerSession {
  ManagerSessionLaunch launch;
  friend bool operator==(const BeginManagerSession&, const BeginManagerSession&) = default;
};
// This struct and the two after it have identical members. They stay separate types so that the
// variant index, and with it the JSON name, records which of them was meant.
struct RecordManagerSessionChild {
  ManagerSessionRef session;
  // Zero is only the starting value of an empty struct; nothing here rejects it.
  std::uint32_t pid = 0;
  friend bool operator==(const RecordManagerSessionChild&, const RecordManagerSessionChild&) = default;
};
struct ObserveManagerSessionBinding {
  ManagerSessionRef session;
  std::uint32_t pid = 0;
  friend bool operator==(const ObserveManagerSessionBinding&, const ObserveManagerSessionBinding&) = default;
};
struct ObserveManagerSessionExit {
  ManagerSessionRef session;
  std::uint32_t pid = 0;
  friend bool operator==(const ObserveManagerSessionExit&, const ObserveManagerSessionExit&) = default;
};
struct CreateGoal {
  std::string id;
  std::string objective;
  std::string acceptance;
  friend bool operator==(const CreateGoal&, const CreateGoal&) = default;
};
struct CreateTask {
  std::string id;
  // Empty when the task belongs to no goal. The link is by text alone, and this type does not
  // check that such a goal exists.
  std::optional<std::string> goal_id;
  std::string project_id;
  TaskSpec spec;
  friend bool operator==(const CreateTask&, const CreateTask&) = default;
};
// Carries a whole TaskSpec rather than single edits, and has no expected revision of the task, in
// contrast to ReviseTaskDependencies.
struct ReviseTask {
  std::string id;
  TaskSpec spec;
  friend bool operator==(const ReviseTask&, const ReviseTask&) = default;
};
struct ReviseTaskDependencies {
  std::string task_id;
  // Concerns this one task and is separate from DecisionRequest::expected_revision, which belongs
  // to the decision as a whole.
  std::uint64_t expected_task_revision = 0;
  // Compared in order, so the same dependencies listed differently make the changes unequal.
  std::vector<TaskDependency> dependencies;
  friend bool operator==(const ReviseTaskDependencies&, const ReviseTaskDependencies&) = default;
};
// Wraps a single value, so the members of the request appear directly under "PrepareRun". A second
// member would change the stored JSON shape, because the wrapping codec handles exactly one.
struct PrepareRun {
  RunRequest request;
  friend bool operator==(const PrepareRun&, const PrepareRun&) = default;
};
// Same payload and same JSON shape as PrepareRun; only the name differs, so code that handles both
// must look at the alternative and not at the content.
struct PrepareOwnedLocalRun {
  RunRequest request;
  friend bool operator==(const PrepareOwnedLocalRun&, const PrepareOwnedLocalRun&) = default;
};
struct PrepareReceiptAwareLocalRun {
  RunRequest request;
  WorkerReceiptProtocol protocol;
  friend bool operator==(const PrepareReceiptAwareLocalRun&, const PrepareReceiptAwareLocalRun&) = default;
};
struct RetireUnattemptedRun {
  RunRef run;
  friend bool operator==(const RetireUnattemptedRun&, const RetireUnattemptedRun&) = default;
};
// Ties a run to a directory by name and object identity. ConfirmReceiptLocation holds the same
// types, but calls its member directory instead of identity.
struct BindLocalDirectory {
  RunRef run;
  LocalDirectoryIdentity identity;
  friend bool operator==(const BindLocalDirectory&, const BindLocalDirectory&) = default;
};
// Carries an intent, whereas ConfirmReceiptLocation carries the identity of an actual directory.
struct RegisterReceiptLocation {
  RunRef run;
  ReceiptLocationIntent intent;
  friend bool operator==(const RegisterReceiptLocation&, const RegisterReceiptLocation&) = default;
};
struct ConfirmReceiptLocation {
  RunRef run;
  LocalDirectoryIdentity directory;
  friend bool operator==(const ConfirmReceiptLocation&, const ConfirmReceiptLocation&) = default;
};
struct BeginNativeLaunch {
  RunRef run;
  friend bool operator==(const BeginNativeLaunch&, const BeginNativeLaunch&) = default;
};
// Names the run by its plain ID, while most of the changes about a run use a RunRef.
struct RecordDelivery {
  std::string run_id;
  // An empty struct starts as Pending, so the enum has a defined value before it is filled.
  DeliveryState delivery = DeliveryState::Pending;
  friend bool operator==(const RecordDelivery&, const RecordDelivery&) = default;
};
struct NativeInput {
  RunRef run;
  NativeInputEvent event;
  friend bool operator==(const NativeInput&, const NativeInput&) = default;
};
struct ObserveClaudeTurn {
  RunRef run;
  ClaudeTurnEvent event;
  friend bool operator==(const ObserveClaudeTurn&, const ObserveClaudeTurn&) = default;
};
// The event is itself a variant, so handling this change takes a second dispatch, and its JSON has
// two nested tags.
struct Message {
  MessageEvent event;
  friend bool operator==(const Message&, const Message&) = default;
};
struct Started {
  RunRef run;
  friend bool operator==(const Started&, const Started&) = default;
};
struct Report {
  RunRef run;
  std::string report;
  friend bool operator==(const Report&, const Report&) = default;
};
struct ConfirmStopped {
  RunRef run;
  std::string evidence;
  friend bool operator==(const ConfirmStopped&, const ConfirmStopped&) = default;
};
// Names both the task and the run, and also a task revision, so the acceptance is tied to one
// state of the task and not just to its ID.
struct AcceptTask {
  std::string task_id;
  std::string run_id;
  std::uint64_t task_revision = 0;
  std::string evidence;
  friend bool operator==(const AcceptTask&, const AcceptTask&) = default;
};
}  // namespace change

using Change =
    std::variant<change::PrepareCommandRun, change::NativeCommand, change::BeginManagerSession,
                 change::RecordManagerSessionChild, change::ObserveManagerSessionBinding,
                 change::ObserveManagerSessionExit, change::CreateGoal, change::CreateTask,
                 change::ReviseTask, change::ReviseTaskDependencies, change::PrepareRun,
                 change::PrepareOwnedLocalRun, change::PrepareReceiptAwareLocalRun,
                 change::RetireUnattemptedRun, change::BindLocalDirectory, change::RegisterReceiptLocation,
                 change::ConfirmReceiptLocation, change::BeginNativeLaunch, change::RecordDelivery,
                 change::NativeInput, change::ObserveClaudeTurn, change::Message, change::Started,
                 change::Report, change::ConfirmStopped, change::AcceptTask>;

// Indexed by Change::index() and searched by name when reading. These strings are stored in the
// JSON, so renaming one makes existing data with the old name unreadable.
inline constexpr std::string_view kChangeNames[] = {"PrepareCommandRun",
                                                    "NativeCommand",
                                                    "BeginManagerSession",
                                                    "RecordManagerSessionChild",
                                                    "ObserveManagerSessionBinding",
                                                    "ObserveManagerSessionExit",
                                                    "CreateGoal",
                                                    "CreateTask",
                                                    "ReviseTask",
                                                    "ReviseTaskDependencies",
                                                    "PrepareRun",
                                                    "PrepareOwnedLocalRun",
                                                    "PrepareReceiptAwareLocalRun",
                                                    "RetireUnattemptedRun",
                                                    "BindLocalDirectory",
                                                    "RegisterReceiptLocation",
                                                    "ConfirmReceiptLocation",
                                                    "BeginNativeLaunch",
                                                    "RecordDelivery",
                                                    "NativeInput",
                                                    "ObserveClaudeTurn",
                                                    "Message",
                                                    "Started",
                                                    "Report",
                                                    "ConfirmStopped",
                                                    "AcceptTask"};

// One ledger decision: the event it answers, its operation, the revision it was made against,
// why, and its changes in order.
struct DecisionRequest {
  std::string source_event;
  std::string operation_id;
  // A number carried with the request; this type does not compare it with anything.
  std::uint64_t expected_revision = 0;
  std::string rationale;
  // Order is part of the value: two decisions with the same changes in another order are unequal.
  // The type also allows an empty list.
  std::vector<Change> changes;

  friend bool operator==(const DecisionRequest&, const DecisionRequest&) = default;
};

// The stored ledger: its format version and every decision in commit order.
struct LedgerSnapshot {
  // A newly built snapshot has version 1 and no decisions.
  std::uint32_t version = 1;
  std::vector<DecisionRequest> decisions;

  friend bool operator==(const LedgerSnapshot&, const LedgerSnapshot&) = default;
};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
// Each alternative needs its own codec besides the one for its variant, since writing picks the
// codec by the type held. A change added to the variant therefore also needs a line here.
VELBRIN_JSON_CODEC(manager::MessageDraft);
VELBRIN_JSON_CODEC(manager::message_event::Append);
VELBRIN_JSON_CODEC(manager::message_event::AcknowledgeReceipt);
VELBRIN_JSON_CODEC(manager::message_event::AcknowledgeProcessing);
VELBRIN_JSON_CODEC(manager::message_event::ResolveInbox);
VELBRIN_JSON_CODEC(manager::MessageEvent);
VELBRIN_JSON_CODEC(manager::change::PrepareCommandRun);
VELBRIN_JSON_CODEC(manager::change::NativeCommand);
VELBRIN_JSON_CODEC(manager::change::BeginManagerSession);
VELBRIN_JSON_CODEC(manager::change::RecordManagerSessionChild);
VELBRIN_JSON_CODEC(manager::change::ObserveManagerSessionBinding);
VELBRIN_JSON_CODEC(manager::change::ObserveManagerSessionExit);
VELBRIN_JSON_CODEC(manager::change::CreateGoal);
VELBRIN_JSON_CODEC(manager::change::CreateTask);
VELBRIN_JSON_CODEC(manager::change::ReviseTask);
VELBRIN_JSON_CODEC(manager::change::ReviseTaskDependencies);
VELBRIN_JSON_CODEC(manager::change::PrepareRun);
VELBRIN_JSON_CODEC(manager::change::PrepareOwnedLocalRun);
VELBRIN_JSON_CODEC(manager::change::PrepareReceiptAwareLocalRun);
VELBRIN_JSON_CODEC(manager::change::RetireUnattemptedRun);
VELBRIN_JSON_CODEC(manager::change::BindLocalDirectory);
VELBRIN_JSON_CODEC(manager::change::RegisterReceiptLocation);
VELBRIN_JSON_CODEC(manager::change::ConfirmReceiptLocation);
VELBRIN_JSON_CODEC(manager::change::BeginNativeLaunch);
VELBRIN_JSON_CODEC(manager::change::RecordDelivery);
VELBRIN_JSON_CODEC(manager::change::NativeInput);
VELBRIN_JSON_CODEC(manager::change::ObserveClaudeTurn);
VELBRIN_JSON_CODEC(manager::change::Message);
VELBRIN_JSON_CODEC(manager::change::Started);
VELBRIN_JSON_CODEC(manager::change::Report);
VELBRIN_JSON_CODEC(manager::change::ConfirmStopped);
VELBRIN_JSON_CODEC(manager::change::AcceptTask);
VELBRIN_JSON_CODEC(manager::Change);
VELBRIN_JSON_CODEC(manager::DecisionRequest);
VELBRIN_JSON_CODEC(manager::LedgerSnapshot);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

// After the opening brace of a change object (one nesting level taken): the variant name, the
// colon and the variant's value. The caller requires the closing brace.
manager_json::ReadResult<Change> read_change(manager_json::TextReader& reader);
// A change from a buffered list element: its variant name and the member's value, or no value
// for a bare string.
manager_json::ReadResult<Change> read_change_content(std::string_view name, manager_json::Value* value);
// These two handle whole lists, brackets included, while read_change above starts inside an
// element that is already open.
manager_json::ReadResult<std::vector<Change>> read_change_list(manager_json::TextReader& reader);
manager_json::ReadResult<std::vector<Change>> read_change_list_content(manager_json::Value& value);

// One change as one compact object.
manager_json::WriteResult write_change(manager_json::JsonWriter& writer, const Change& change);

}  // namespace velbrin::manager
