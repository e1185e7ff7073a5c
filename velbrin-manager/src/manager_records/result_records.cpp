/*
 * Converts saved plan and resolve outcomes between JSON and structs, and writes the session host
 * descriptor. Reading is driven by the field tables, with each plan operation chosen by its
 * "kind". The record writers do not use those tables: they spell out each member through
 * RecordText, which opens the object when constructed and closes it in finish. A member added to a
 * record must therefore be added to both its table and its writer.
 */
#include "manager_records/result_records.h"

#include "manager_records/variant_tags.h"

#include "manager_json/json_writer.h"

namespace velbrin::manager_json {

namespace po = manager::plan_operation;
using manager::PlanOperationResult;
using manager::PlanRecord;

namespace {

constexpr FieldDef<po::CreateGoal> kGoalFields[] = {field<&po::CreateGoal::goal_id>("goal_id")};
// The two task fields recur in the next two tables because a FieldDef is typed on its struct. As
// the three alternatives look alike in JSON, "kind" alone tells them apart.
constexpr FieldDef<po::CreateTask> kCreateFields[] = {field<&po::CreateTask::task_id>("task_id"),
                                                      field<&po::CreateTask::task_revision>("task_revision")};
constexpr FieldDef<po::ReviseTask> kReviseFields[] = {field<&po::ReviseTask::task_id>("task_id"),
                                                      field<&po::ReviseTask::task_revision>("task_revision")};
constexpr FieldDef<po::ReviseTaskDependencies> kDependencyFields[] = {
    field<&po::ReviseTaskDependencies::task_id>("task_id"),
    field<&po::ReviseTaskDependencies::task_revision>("task_revision")};

constexpr RecordDef<po::CreateGoal> kGoalDef{"struct variant PlanOperationResult::CreateGoal",
                                             "struct variant PlanOperationResult::CreateGoal with 1 element",
                                             expect::kStructVariant, UnknownKeys::reject, kGoalFields};
constexpr RecordDef<po::CreateTask> kCreateDef{
    "struct variant PlanOperationResult::CreateTask",
    "struct variant PlanOperationResult::CreateTask with 2 elements", expect::kStructVariant,
    UnknownKeys::reject, kCreateFields};
constexpr RecordDef<po::ReviseTask> kReviseDef{
    "struct variant PlanOperationResult::ReviseTask",
    "struct variant PlanOperationResult::ReviseTask with 2 elements", expect::kStructVariant,
    UnknownKeys::reject, kReviseFields};
constexpr RecordDef<po::ReviseTaskDependencies> kDependencyDef{
    "struct variant PlanOperationResult::ReviseTaskDependencies",
    "struct variant PlanOperationResult::ReviseTaskDependencies with 2 elements", expect::kStructVariant,
    UnknownKeys::reject, kDependencyFields};

constexpr InternalTagDef kTagDef{"kind", "internally tagged enum PlanOperationResult",
                                 manager::kPlanOperationResultTags,
                                 manager::plan_operation_result_kind_from_text};
// Follows the order of the PlanOperationResult variant and of kPlanOperationResultTags. Swapping
// two task entries would still compile, as their fields match, but would pair a tag with the wrong
// type.
constexpr InternalVariantDef<PlanOperationResult> kVariants[] = {
    internal_struct_variant<PlanOperationResult, po::CreateGoal>(),
    internal_struct_variant<PlanOperationResult, po::CreateTask>(),
    internal_struct_variant<PlanOperationResult, po::ReviseTask>(),
    internal_struct_variant<PlanOperationResult, po::ReviseTaskDependencies>(),
};

constexpr FieldDef<PlanRecord> kRecordFields[] = {
    field<&PlanRecord::version>("version"),
    field<&PlanRecord::planning_id>("planning_id"),
    field<&PlanRecord::configuration_revision>("configuration_revision"),
    field<&PlanRecord::operations>("operations"),
};
// Unknown keys are rejected, so a key that write_plan_record spells differently from kRecordFields
// would make the saved document unreadable here.
constexpr RecordDef<PlanRecord> kRecordDef{"struct PlanRecord", "struct PlanRecord with 4 elements",
                                           "struct PlanRecord", UnknownKeys::reject, kRecordFields};

using manager::ResolveRecord;
constexpr FieldDef<ResolveRecord> kResolveFields[] = {
    field<&ResolveRecord::version>("version"),
    field<&ResolveRecord::processing_id>("processing_id"),
    field<&ResolveRecord::configuration_revision>("configuration_revision"),
};
constexpr RecordDef<ResolveRecord> kResolveDef{"struct ResolveRecord", "struct ResolveRecord with 3 elements",
                                               "struct ResolveRecord", UnknownKeys::reject, kResolveFields};

}  // namespace

VELBRIN_JSON_RECORD_CODEC(ResolveRecord, kResolveDef)
VELBRIN_JSON_RECORD_CODEC(po::CreateGoal, kGoalDef)
VELBRIN_JSON_RECORD_CODEC(po::CreateTask, kCreateDef)
VELBRIN_JSON_RECORD_CODEC(po::ReviseTask, kReviseDef)
VELBRIN_JSON_RECORD_CODEC(po::ReviseTaskDependencies, kDependencyDef)
VELBRIN_JSON_RECORD_CODEC(PlanRecord, kRecordDef)

ReadResult<PlanOperationResult> Json<PlanOperationResult>::read(TextReader& reader) {
  return read_internal_enum<PlanOperationResult>(reader, kTagDef, kVariants);
}
ReadResult<PlanOperationResult> Json<PlanOperationResult>::read_content(Value& value) {
  return read_internal_enum_content<PlanOperationResult>(value, kTagDef, kVariants);
}
WriteResult Json<PlanOperationResult>::write(JsonWriter& writer, const PlanOperationResult& result) {
  // Overload resolution picks the record definition from the held type, while the index picks the
  // tag. A ReviseTask, for example, has index 2 and so gets the tag "revise_task" together with
  // kReviseDef. An alternative added to the variant without an overload here stops std::visit from
  // compiling.
  struct Write {
    JsonWriter& writer;
    std::size_t index;
    WriteResult operator()(const po::CreateGoal& v) const {
      return write_internal_variant(writer, kTagDef, index, v, &kGoalDef);
    }
    WriteResult operator()(const po::CreateTask& v) const {
      return write_internal_variant(writer, kTagDef, index, v, &kCreateDef);
    }
    WriteResult operator()(const po::ReviseTask& v) const {
      return write_internal_variant(writer, kTagDef, index, v, &kReviseDef);
    }
    WriteResult operator()(const po::ReviseTaskDependencies& v) const {
      return write_internal_variant(writer, kTagDef, index, v, &kDependencyDef);
    }
  };
  return std::visit(Write{writer, result.index()}, result);
}

}  // namespace velbrin::manager_json

namespace velbrin::manager {

using namespace manager_json;

ReadResult<PlanOperationResult> read_plan_operation_result(TextReader& reader) {
  return Json<PlanOperationResult>::read(reader);
}

ReadResult<PlanRecord> read_plan_record_document(std::string_view text) {
  return read_document<PlanRecord>(text);
}
ReadResult<ResolveRecord> read_resolve_record_document(std::string_view text) {
  return read_document<ResolveRecord>(text);
}

namespace {

// Writers into a growing buffer cannot fail: every value here is a text or a number.
class RecordText {
 public:
  // The object is open as soon as construction ends, so callers can add members at once.
  RecordText() : sink_(out_), writer_(sink_) {
    out_.reserve(128);
    (void)writer_.begin_object();
  }
  // For values that text and number do not cover, such as the operations array. The caller must
  // close whatever it opens before calling finish.
  JsonWriter& writer() { return writer_; }
  void text(std::string_view key, std::string_view value) {
    (void)writer_.key(key);
    (void)writer_.string(value);
  }
  // Takes the widest unsigned type in these records, so 16-bit ports and 32-bit versions widen
  // without loss.
  void number(std::string_view key, std::uint64_t value) {
    (void)writer_.key(key);
    (void)writer_.unsigned_integer(value);
  }
  // Call it once and last: it closes the object and gives the text away, while the writer still
  // points at the emptied member.
  std::string finish() {
    (void)writer_.end_object();
    // A member is not moved implicitly on return, so without std::move the text would be copied.
    return std::move(out_);
  }

 private:
  // Declaration order matters: members are initialised in this order, the sink is built on the
  // string and the writer on the sink.
  std::string out_;
  StringSink sink_;
  JsonWriter writer_;
};

}  // namespace

// Member order follows kRecordFields. With version 1, planning_id "p", configuration_revision 3
// and no operations, the text is
// {"version":1,"planning_id":"p","configuration_revision":3,"operations":[]}. The array is written
// even when it is empty.
std::string write_plan_record(const PlanRecord& record) {
  RecordText out;
  out.number("version", record.version);
  out.text("planning_id", record.planning_id);
  out.number("configuration_revision", record.configuration_revision);
  (void)out.writer().key("operations");
  (void)out.writer().begin_array();
  // Each element goes through the variant codec into the same writer, so operations keep their
  // order in the vector.
  for (const auto& operation : record.operations)
    (void)Json<PlanOperationResult>::write(out.writer(), operation);
  (void)out.writer().end_array();
  return out.finish();
}

// Version 1, processing_id "r" and configuration_revision 7 give
// {"version":1,"processing_id":"r","configuration_revision":7}. These keys must match
// kResolveFields, whose definition rejects others.
std::string write_resolve_record(const ResolveRecord& record) {
  RecordText out;
  out.number("version", record.version);
  out.text("processing_id", record.processing_id);
  out.number("configuration_revision", record.configuration_revision);
  return out.finish();
}

// The descriptor has no field table or codec in this module, so these key texts are the only
// statement of its JSON form here.
std::string write_session_host_descriptor(const SessionHostDescriptor& descriptor) {
  RecordText out;
  out.number("version", descriptor.version);
  out.number("pid", descriptor.pid);
  out.number("port", descriptor.port);
  out.text("token", descriptor.token);
  return out.finish();
}

}  // namespace velbrin::manager
