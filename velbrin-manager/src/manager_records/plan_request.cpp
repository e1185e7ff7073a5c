/*
 * Defines the JSON form of plan and resolve requests and of their results. Plain structs need only
 * a field table and a record definition, which the macro lines turn into codecs. Dependencies and
 * operations are tagged by "kind", so their codecs are written by hand at the end and hand the
 * members to the record definitions. A plan request reaches those codecs through its operations,
 * and an operation that revises dependencies reaches the dependency codec in turn.
 */
#include "manager_records/plan_request.h"

namespace velbrin::manager_json {

namespace pr = manager::plan_request;
using manager::PlanDependency;
using manager::PlanOperation;
using manager::PlanRequest;
using manager::PlanResult;
using manager::PlanTaskSpec;
using manager::ResolveAnswer;

namespace {

// The names in the table are the wire format and the member pointers are the C++ side, so a struct
// member can be renamed without changing the JSON as long as its string stays.
constexpr FieldDef<PlanTaskSpec> kSpecFields[] = {
    field<&PlanTaskSpec::objective>("objective"),
    field<&PlanTaskSpec::scope>("scope"),
    field<&PlanTaskSpec::acceptance>("acceptance"),
};
// The number in the second text repeats the row count of the table, here 3. Nothing in this file
// compares the two, so they have to be changed together, as in the other definitions.
constexpr RecordDef<PlanTaskSpec> kSpecDef{"struct PlanTaskSpec", "struct PlanTaskSpec with 3 elements",
                                           "struct PlanTaskSpec", UnknownKeys::reject, kSpecFields};

constexpr FieldDef<PlanDependency> kDependencyFields[] = {
    field<&PlanDependency::task_id>("task_id"),
    field<&PlanDependency::task_revision>("task_revision"),
};
// The texts speak of a variant AcceptedTaskRevision, yet PlanDependency is a plain struct: the tag
// exists in the JSON and has no counterpart among the members.
constexpr RecordDef<PlanDependency> kDependencyDef{
    "struct variant PlanDependency::AcceptedTaskRevision",
    "struct variant PlanDependency::AcceptedTaskRevision with 2 elements", expect::kStructVariant,
    UnknownKeys::reject, kDependencyFields};
constexpr std::string_view kDependencyTags[] = {"accepted_task_revision"};
constexpr InternalTagDef kDependencyTagDef{"kind", "internally tagged enum PlanDependency", kDependencyTags};
// The row is spelled out because there is no std::variant behind PlanDependency for
// internal_struct_variant to fill. The lambda reads the members by kDependencyDef and yields the
// dependency itself. It captures nothing, which lets it stand in a constexpr table.
constexpr InternalVariantDef<PlanDependency> kDependencyVariants[] = {
    {[](Value& rest) { return read_record_content(rest, kDependencyDef); }, nullptr}};

constexpr FieldDef<pr::CreateGoal> kGoalFields[] = {
    field<&pr::CreateGoal::goal_id>("goal_id"),
    field<&pr::CreateGoal::objective>("objective"),
    field<&pr::CreateGoal::acceptance>("acceptance"),
};
// goal_id is the one optional member here, so its row takes the codec for an optional string while
// task_id and project_id take the one for a plain string.
constexpr FieldDef<pr::CreateTask> kCreateFields[] = {
    field<&pr::CreateTask::task_id>("task_id"),
    field<&pr::CreateTask::goal_id>("goal_id"),
    field<&pr::CreateTask::project_id>("project_id"),
    field<&pr::CreateTask::spec>("spec"),
};
constexpr FieldDef<pr::ReviseTask> kReviseFields[] = {
    field<&pr::ReviseTask::task_id>("task_id"),
    field<&pr::ReviseTask::expected_task_revision>("expected_task_revision"),
    field<&pr::ReviseTask::spec>("spec"),
};
// The list holds PlanDependency values, so each entry has the tagged form with its own "kind" and
// not just the two members of kDependencyFields.
constexpr FieldDef<pr::ReviseTaskDependencies> kReviseDependencyFields[] = {
    field<&pr::ReviseTaskDependencies::task_id>("task_id"),
    field<&pr::ReviseTaskDependencies::expected_task_revision>("expected_task_revision"),
    field<&pr::ReviseTaskDependencies::dependencies>("dependencies"),
};
constexpr RecordDef<pr::CreateGoal> kGoalDef{"struct variant PlanOperation::CreateGoal",
                                             "struct variant PlanOperation::CreateGoal with 3 elements",
                                             expect::kStructVariant, UnknownKeys::reject, kGoalFields};
constexpr RecordDef<pr::CreateTask> kCreateDef{"struct variant PlanOperation::CreateTask",
                                               "struct variant PlanOperation::CreateTask with 4 elements",
                                               expect::kStructVariant, UnknownKeys::reject, kCreateFields};
constexpr RecordDef<pr::ReviseTask> kReviseDef{"struct variant PlanOperation::ReviseTask",
                                               "struct variant PlanOperation::ReviseTask with 3 elements",
                                               expect::kStructVariant, UnknownKeys::reject, kReviseFields};
constexpr RecordDef<pr::ReviseTaskDependencies> kReviseDependencyDef{
    "struct variant PlanOperation::ReviseTaskDependencies",
    "struct variant PlanOperation::ReviseTaskDependencies with 3 elements", expect::kStructVariant,
    UnknownKeys::reject, kReviseDependencyFields};
// The tags are the list that belongs to the operation results, so requests and results cannot
// drift apart in their names. It also means that a change to the names or order of that list
// changes how requests are read and written here.
constexpr InternalTagDef kOperationTagDef{"kind", "internally tagged enum PlanOperation",
                                          manager::kPlanOperationResultTags};
// Must keep the order of the alternatives in PlanOperation and of the shared tags, because a
// position links all three. ReviseTask is alternative 2 counting from 0, so its row is the third
// and its tag must be the third as well.
constexpr InternalVariantDef<PlanOperation> kOperationVariants[] = {
    internal_struct_variant<PlanOperation, pr::CreateGoal>(),
    internal_struct_variant<PlanOperation, pr::CreateTask>(),
    internal_struct_variant<PlanOperation, pr::ReviseTask>(),
    internal_struct_variant<PlanOperation, pr::ReviseTaskDependencies>(),
};

constexpr FieldDef<ResolveAnswer> kAnswerFields[] = {
    field<&ResolveAnswer::question_id>("question_id"),
    field<&ResolveAnswer::reply_id>("reply_id"),
    field<&ResolveAnswer::body>("body"),
};
constexpr RecordDef<ResolveAnswer> kAnswerDef{"struct ResolveAnswer", "struct ResolveAnswer with 3 elements",
                                              "struct ResolveAnswer", UnknownKeys::reject, kAnswerFields};

// Three lists with different element types: operations go through the tagged codec below, answers
// through the record codec of ResolveAnswer, and messages through the codec of MessageRef.
constexpr FieldDef<PlanRequest> kRequestFields[] = {
    field<&PlanRequest::planning_id>("planning_id"),
    field<&PlanRequest::expected_configuration_revision>("expected_configuration_revision"),
    field<&PlanRequest::expected_ledger_revision>("expected_ledger_revision"),
    field<&PlanRequest::operations>("operations"),
    field<&PlanRequest::messages>("messages"),
    field<&PlanRequest::answers>("answers"),
};
constexpr RecordDef<PlanRequest> kRequestDef{"struct PlanRequest", "struct PlanRequest with 6 elements",
                                             "struct PlanRequest", UnknownKeys::reject, kRequestFields};

// disposition and delivery_attempted are ordinary rows, so on reading their values come from the
// document and not from the defaults in the struct.
constexpr FieldDef<PlanResult> kResultFields[] = {
    field<&PlanResult::historical>("historical"),
    field<&PlanResult::configuration_revision>("configuration_revision"),
    field<&PlanResult::ledger_revision>("ledger_revision"),
    field<&PlanResult::planning_id>("planning_id"),
    field<&PlanResult::operations>("operations"),
    field<&PlanResult::resolved>("resolved"),
    field<&PlanResult::queued_answers>("queued_answers"),
    field<&PlanResult::disposition>("disposition"),
    field<&PlanResult::delivery_attempted>("delivery_attempted"),
};
constexpr RecordDef<PlanResult> kResultDef{"struct PlanResult", "struct PlanResult with 9 elements",
                                           "struct PlanResult", UnknownKeys::reject, kResultFields};

using manager::ResolutionResult;
using manager::ResolveRequest;

// The same shape as PlanRequest with processing_id in place of planning_id and without operations,
// hence five rows and not six. The tables are separate, so a member added to both requests must be
// added twice.
constexpr FieldDef<ResolveRequest> kResolveFields[] = {
    field<&ResolveRequest::processing_id>("processing_id"),
    field<&ResolveRequest::expected_configuration_revision>("expected_configuration_revision"),
    field<&ResolveRequest::expected_ledger_revision>("expected_ledger_revision"),
    field<&ResolveRequest::messages>("messages"),
    field<&ResolveRequest::answers>("answers"),
};
constexpr RecordDef<ResolveRequest> kResolveDef{"struct ResolveRequest",
                                                "struct ResolveRequest with 5 elements",
                                                "struct ResolveRequest", UnknownKeys::reject, kResolveFields};

// Mirrors kResultFields in the same way: without operations, nine rows become eight.
constexpr FieldDef<ResolutionResult> kResolutionFields[] = {
    field<&ResolutionResult::historical>("historical"),
    field<&ResolutionResult::configuration_revision>("configuration_revision"),
    field<&ResolutionResult::ledger_revision>("ledger_revision"),
    field<&ResolutionResult::processing_id>("processing_id"),
    field<&ResolutionResult::resolved>("resolved"),
    field<&ResolutionResult::queued_answers>("queued_answers"),
    field<&ResolutionResult::disposition>("disposition"),
    field<&ResolutionResult::delivery_attempted>("delivery_attempted"),
};
constexpr RecordDef<ResolutionResult> kResolutionDef{
    "struct ResolutionResult", "struct ResolutionResult with 8 elements", "struct ResolutionResult",
    UnknownKeys::reject, kResolutionFields};

}  // namespace

// PlanDependency and PlanOperation are not among these lines although they have definitions above:
// the record codec knows nothing of "kind", so a macro line for either would leave the tag out.
VELBRIN_JSON_RECORD_CODEC(ResolveRequest, kResolveDef)
VELBRIN_JSON_RECORD_CODEC(ResolutionResult, kResolutionDef)
VELBRIN_JSON_RECORD_CODEC(PlanTaskSpec, kSpecDef)
VELBRIN_JSON_RECORD_CODEC(pr::CreateGoal, kGoalDef)
VELBRIN_JSON_RECORD_CODEC(pr::CreateTask, kCreateDef)
VELBRIN_JSON_RECORD_CODEC(pr::ReviseTask, kReviseDef)
VELBRIN_JSON_RECORD_CODEC(pr::ReviseTaskDependencies, kReviseDependencyDef)
VELBRIN_JSON_RECORD_CODEC(ResolveAnswer, kAnswerDef)
VELBRIN_JSON_RECORD_CODEC(PlanRequest, kRequestDef)
VELBRIN_JSON_RECORD_CODEC(PlanResult, kResultDef)

ReadResult<PlanDependency> Json<PlanDependency>::read(TextReader& reader) {
  return read_internal_enum<PlanDependency>(reader, kDependencyTagDef, kDependencyVariants);
}
// The form used when the dependency has already been parsed into a Value, with the same tag and
// row as the text form.
ReadResult<PlanDependency> Json<PlanDependency>::read_content(Value& value) {
  return read_internal_enum_content<PlanDependency>(value, kDependencyTagDef, kDependencyVariants);
}
WriteResult Json<PlanDependency>::write(JsonWriter& writer, const PlanDependency& dependency) {
  // The index is a constant because there is one tag, at place 0. A second kind of dependency
  // would need an index taken from the value.
  return write_internal_variant(writer, kDependencyTagDef, 0, dependency, &kDependencyDef);
}

ReadResult<PlanOperation> Json<PlanOperation>::read(TextReader& reader) {
  return read_internal_enum<PlanOperation>(reader, kOperationTagDef, kOperationVariants);
}
// Shares its tables with read, so an operation means the same whether it comes from text or from a
// parsed Value.
ReadResult<PlanOperation> Json<PlanOperation>::read_content(Value& value) {
  return read_internal_enum_content<PlanOperation>(value, kOperationTagDef, kOperationVariants);
}
WriteResult Json<PlanOperation>::write(JsonWriter& writer, const PlanOperation& operation) {
  // Joins the index, known only at run time, with the record definition, which is chosen by the
  // static type of the overload. An alternative without a matching overload stops the build at
  // std::visit.
  struct Write {
    JsonWriter& writer;
    std::size_t index;
    WriteResult operator()(const pr::CreateGoal& v) const {
      return write_internal_variant(writer, kOperationTagDef, index, v, &kGoalDef);
    }
    WriteResult operator()(const pr::CreateTask& v) const {
      return write_internal_variant(writer, kOperationTagDef, index, v, &kCreateDef);
    }
    WriteResult operator()(const pr::ReviseTask& v) const {
      return write_internal_variant(writer, kOperationTagDef, index, v, &kReviseDef);
    }
    WriteResult operator()(const pr::ReviseTaskDependencies& v) const {
      return write_internal_variant(writer, kOperationTagDef, index, v, &kReviseDependencyDef);
    }
  };
  // A CreateTask has index 1, so the second shared tag is written together with the members of
  // kCreateDef. Both facts come from the one operation passed in, so they cannot disagree.
  return std::visit(Write{writer, operation.index()}, operation);
}

}  // namespace velbrin::manager_json
