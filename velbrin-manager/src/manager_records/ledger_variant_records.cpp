// The struct variants of the ledger's enumerations (Change and MessageEvent::ResolveInbox): a
// translation unit of their own, since every record codec instantiates the record reader and
// writer for its fields.
#include "manager_records/ledger_records.h"

namespace velbrin::manager_json {

namespace ch = manager::change;
namespace me = manager::message_event;

namespace {

// Fills in the two settings that the struct variants here share, so a caller gives just the texts
// and the fields. The result only views its arguments: the strings and the field array have to
// outlive it, which holds because the callers pass string literals and constexpr arrays at
// namespace scope. R has to be spelled out at the call, since the compiler cannot deduce it from a
// plain array passed where a span is expected.
template <class R>
constexpr RecordDef<R> change_def(std::string_view type, std::string_view length,
                                  std::span<const FieldDef<R>> fields) {
  // The type text and the text with the element count share one C++ type, so swapping them still
  // compiles. UnknownKeys::skip is the policy for keys outside the field list, whereas the records
  // in manager_session.cpp use UnknownKeys::reject.
  return RecordDef<R>{type, length, expect::kStructVariant, UnknownKeys::skip, fields};
}

// The member pointer says which struct member an entry stands for, and the string is its JSON key.
// The array has a name of its own because kResolveDef keeps a span into it.
constexpr FieldDef<me::ResolveInbox> kResolveFields[] = {field<&me::ResolveInbox::messages>("messages")};
// Written out by hand because VELBRIN_CHANGE_DEF below puts ch:: before the type and Change:: into
// the texts, and neither fits a MessageEvent variant.
constexpr auto kResolveDef =
    change_def<me::ResolveInbox>("struct variant MessageEvent::ResolveInbox",
                                 "struct variant MessageEvent::ResolveInbox with 1 element", kResolveFields);

// Makes two constants from one entry, the field array and the definition that views it. For
// Started with "1 element" these are kStartedFields and kStartedDef, with the texts "struct
// variant Change::Started" and "struct variant Change::Started with 1 element". The texts are
// joined as adjacent literals, so count_text must be a string literal and not a variable. The
// fields are variadic because their number differs from entry to entry.
#define VELBRIN_CHANGE_DEF(Name, count_text, ...)                 \
  constexpr FieldDef<ch::Name> k##Name##Fields[] = {__VA_ARGS__}; \
  constexpr auto k##Name##Def =                                   \
      change_def<ch::Name>("struct variant Change::" #Name,       \
                           "struct variant Change::" #Name " with " count_text, k##Name##Fields);

// The macro does not compare the count text with the fields that follow, so adding or removing a
// field means changing both: CreateTask lists id, goal_id, project_id and spec and therefore says
// "4 elements". The JSON key is a separate literal from the member pointer, so renaming a C++
// member leaves the stored key as it was.
VELBRIN_CHANGE_DEF(PrepareCommandRun, "2 elements", field<&ch::PrepareCommandRun::request>("request"),
                   field<&ch::PrepareCommandRun::protocol>("protocol"))
VELBRIN_CHANGE_DEF(NativeCommand, "2 elements", field<&ch::NativeCommand::run>("run"),
                   field<&ch::NativeCommand::event>("event"))
VELBRIN_CHANGE_DEF(BeginManagerSession, "1 element", field<&ch::BeginManagerSession::launch>("launch"))
VELBRIN_CHANGE_DEF(RecordManagerSessionChild, "2 elements",
                   field<&ch::RecordManagerSessionChild::session>("session"),
                   field<&ch::RecordManagerSessionChild::pid>("pid"))
VELBRIN_CHANGE_DEF(ObserveManagerSessionBinding, "2 elements",
                   field<&ch::ObserveManagerSessionBinding::session>("session"),
                   field<&ch::ObserveManagerSessionBinding::pid>("pid"))
VELBRIN_CHANGE_DEF(ObserveManagerSessionExit, "2 elements",
                   field<&ch::ObserveManagerSessionExit::session>("session"),
                   field<&ch::ObserveManagerSessionExit::pid>("pid"))
VELBRIN_CHANGE_DEF(CreateGoal, "3 elements", field<&ch::CreateGoal::id>("id"),
                   field<&ch::CreateGoal::objective>("objective"),
                   field<&ch::CreateGoal::acceptance>("acceptance"))
VELBRIN_CHANGE_DEF(CreateTask, "4 elements", field<&ch::CreateTask::id>("id"),
                   field<&ch::CreateTask::goal_id>("goal_id"),
                   field<&ch::CreateTask::project_id>("project_id"), field<&ch::CreateTask::spec>("spec"))
VELBRIN_CHANGE_DEF(ReviseTask, "2 elements", field<&ch::ReviseTask::id>("id"),
                   field<&ch::ReviseTask::spec>("spec"))
VELBRIN_CHANGE_DEF(ReviseTaskDependencies, "3 elements",
                   field<&ch::ReviseTaskDependencies::task_id>("task_id"),
                   field<&ch::ReviseTaskDependencies::expected_task_revision>("expected_task_revision"),
                   field<&ch::ReviseTaskDependencies::dependencies>("dependencies"))
VELBRIN_CHANGE_DEF(PrepareReceiptAwareLocalRun, "2 elements",
                   field<&ch::PrepareReceiptAwareLocalRun::request>("request"),
                   field<&ch::PrepareReceiptAwareLocalRun::protocol>("protocol"))
VELBRIN_CHANGE_DEF(RetireUnattemptedRun, "1 element", field<&ch::RetireUnattemptedRun::run>("run"))
VELBRIN_CHANGE_DEF(BindLocalDirectory, "2 elements", field<&ch::BindLocalDirectory::run>("run"),
                   field<&ch::BindLocalDirectory::identity>("identity"))
VELBRIN_CHANGE_DEF(RegisterReceiptLocation, "2 elements", field<&ch::RegisterReceiptLocation::run>("run"),
                   field<&ch::RegisterReceiptLocation::intent>("intent"))
VELBRIN_CHANGE_DEF(ConfirmReceiptLocation, "2 elements", field<&ch::ConfirmReceiptLocation::run>("run"),
                   field<&ch::ConfirmReceiptLocation::directory>("directory"))
VELBRIN_CHANGE_DEF(BeginNativeLaunch, "1 element", field<&ch::BeginNativeLaunch::run>("run"))
VELBRIN_CHANGE_DEF(RecordDelivery, "2 elements", field<&ch::RecordDelivery::run_id>("run_id"),
                   field<&ch::RecordDelivery::delivery>("delivery"))
VELBRIN_CHANGE_DEF(NativeInput, "2 elements", field<&ch::NativeInput::run>("run"),
                   field<&ch::NativeInput::event>("event"))
VELBRIN_CHANGE_DEF(ObserveClaudeTurn, "2 elements", field<&ch::ObserveClaudeTurn::run>("run"),
                   field<&ch::ObserveClaudeTurn::event>("event"))
VELBRIN_CHANGE_DEF(Started, "1 element", field<&ch::Started::run>("run"))
VELBRIN_CHANGE_DEF(Report, "2 elements", field<&ch::Report::run>("run"), field<&ch::Report::report>("report"))
VELBRIN_CHANGE_DEF(ConfirmStopped, "2 elements", field<&ch::ConfirmStopped::run>("run"),
                   field<&ch::ConfirmStopped::evidence>("evidence"))
VELBRIN_CHANGE_DEF(AcceptTask, "4 elements", field<&ch::AcceptTask::task_id>("task_id"),
                   field<&ch::AcceptTask::run_id>("run_id"),
                   field<&ch::AcceptTask::task_revision>("task_revision"),
                   field<&ch::AcceptTask::evidence>("evidence"))

#undef VELBRIN_CHANGE_DEF

}  // namespace

// Ties each type to its definition. These lines stand outside the unnamed namespace because
// members of Json<T> must be defined in a namespace that encloses it, while the definitions
// themselves can stay local to this translation unit. A new Change variant needs both an entry
// above and a line here that uses the generated name, as CreateGoal does with kCreateGoalDef.
VELBRIN_JSON_RECORD_CODEC(me::ResolveInbox, kResolveDef)
VELBRIN_JSON_RECORD_CODEC(ch::PrepareCommandRun, kPrepareCommandRunDef)
VELBRIN_JSON_RECORD_CODEC(ch::NativeCommand, kNativeCommandDef)
VELBRIN_JSON_RECORD_CODEC(ch::BeginManagerSession, kBeginManagerSessionDef)
VELBRIN_JSON_RECORD_CODEC(ch::RecordManagerSessionChild, kRecordManagerSessionChildDef)
VELBRIN_JSON_RECORD_CODEC(ch::ObserveManagerSessionBinding, kObserveManagerSessionBindingDef)
VELBRIN_JSON_RECORD_CODEC(ch::ObserveManagerSessionExit, kObserveManagerSessionExitDef)
VELBRIN_JSON_RECORD_CODEC(ch::CreateGoal, kCreateGoalDef)
VELBRIN_JSON_RECORD_CODEC(ch::CreateTask, kCreateTaskDef)
VELBRIN_JSON_RECORD_CODEC(ch::ReviseTask, kReviseTaskDef)
VELBRIN_JSON_RECORD_CODEC(ch::ReviseTaskDependencies, kReviseTaskDependenciesDef)
VELBRIN_JSON_RECORD_CODEC(ch::PrepareReceiptAwareLocalRun, kPrepareReceiptAwareLocalRunDef)
VELBRIN_JSON_RECORD_CODEC(ch::RetireUnattemptedRun, kRetireUnattemptedRunDef)
VELBRIN_JSON_RECORD_CODEC(ch::BindLocalDirectory, kBindLocalDirectoryDef)
VELBRIN_JSON_RECORD_CODEC(ch::RegisterReceiptLocation, kRegisterReceiptLocationDef)
VELBRIN_JSON_RECORD_CODEC(ch::ConfirmReceiptLocation, kConfirmReceiptLocationDef)
VELBRIN_JSON_RECORD_CODEC(ch::BeginNativeLaunch, kBeginNativeLaunchDef)
VELBRIN_JSON_RECORD_CODEC(ch::RecordDelivery, kRecordDeliveryDef)
VELBRIN_JSON_RECORD_CODEC(ch::NativeInput, kNativeInputDef)
VELBRIN_JSON_RECORD_CODEC(ch::ObserveClaudeTurn, kObserveClaudeTurnDef)
VELBRIN_JSON_RECORD_CODEC(ch::Started, kStartedDef)
VELBRIN_JSON_RECORD_CODEC(ch::Report, kReportDef)
VELBRIN_JSON_RECORD_CODEC(ch::ConfirmStopped, kConfirmStoppedDef)
VELBRIN_JSON_RECORD_CODEC(ch::AcceptTask, kAcceptTaskDef)

}  // namespace velbrin::manager_json
