/*
 * Holds the JSON codecs for task briefs and task dependencies, with the entry points that read and
 * write them. Field tables drive the plain structs, and a variant table adds the outer name that
 * tells which kind of dependency follows. The list functions reuse the single-dependency codec
 * through the vector codec, and one writer sends a lone dependency to a size-capped buffer.
 */
#include "manager_records/task_records.h"

namespace velbrin::manager_json {

using manager::AcceptedTaskRevision;
using manager::TaskDependency;
using manager::TaskSpec;

namespace {
constexpr FieldDef<TaskSpec> kSpecFields[] = {
    field<&TaskSpec::objective>("objective"),
    field<&TaskSpec::scope>("scope"),
    field<&TaskSpec::acceptance>("acceptance"),
};
// Unknown keys are skipped here, unlike in a dependency. A brief with extra members still reads,
// but they have no place in TaskSpec and are gone when it is written again.
constexpr RecordDef<TaskSpec> kSpecDef{"struct TaskSpec", "struct TaskSpec with 3 elements",
                                       "struct TaskSpec", UnknownKeys::skip, kSpecFields};

constexpr FieldDef<AcceptedTaskRevision> kAcceptedFields[] = {
    field<&AcceptedTaskRevision::task_id>("task_id"),
    field<&AcceptedTaskRevision::task_revision>("task_revision"),
};
// Unknown keys are refused, so an extra member beside task_id and task_revision fails the
// dependency.
constexpr RecordDef<AcceptedTaskRevision> kAcceptedDef{
    "struct variant TaskDependency::AcceptedTaskRevision",
    "struct variant TaskDependency::AcceptedTaskRevision with 2 elements", expect::kStructVariant,
    UnknownKeys::reject, kAcceptedFields};

// Entries must stand in the order of kTaskDependencyNames, because kDependencyDef pairs the two
// lists.
constexpr VariantDef<TaskDependency> kDependencyVariants[] = {
    struct_variant<TaskDependency, AcceptedTaskRevision>(),
};
constexpr EnumDef<TaskDependency> kDependencyDef{manager::kTaskDependencyNames, kDependencyVariants};
}  // namespace

VELBRIN_JSON_RECORD_CODEC(TaskSpec, kSpecDef)
VELBRIN_JSON_RECORD_CODEC(AcceptedTaskRevision, kAcceptedDef)

ReadResult<TaskDependency> Json<TaskDependency>::read(TextReader& reader) {
  return read_external_enum(reader, kDependencyDef);
}
ReadResult<TaskDependency> Json<TaskDependency>::read_content(Value& value) {
  return read_external_enum_content(value, kDependencyDef);
}
// Written for a variant with a single alternative: name 0 and std::get are fixed. A second
// alternative would need a choice by index here, or std::get would throw when that one is held.
WriteResult Json<TaskDependency>::write(JsonWriter& writer, const TaskDependency& dependency) {
  return write_struct_variant(writer, manager::kTaskDependencyNames[0],
                              std::get<AcceptedTaskRevision>(dependency), kAcceptedDef);
}

}  // namespace velbrin::manager_json

namespace velbrin::manager {

using namespace manager_json;

ReadResult<TaskSpec> read_task_spec(TextReader& reader) { return Json<TaskSpec>::read(reader); }
ReadResult<TaskSpec> read_task_spec_content(Value& value) { return Json<TaskSpec>::read_content(value); }

// Writes a key and then its value, so the writer must already be inside an open object.
WriteResult json_write_task_spec(JsonWriter& writer, std::string_view key, const TaskSpec& spec) {
  if (auto r = writer.key(key); !r) return r;
  return Json<TaskSpec>::write(writer, spec);
}

ReadResult<std::vector<TaskDependency>> read_task_dependency_list(TextReader& reader) {
  return Json<std::vector<TaskDependency>>::read(reader);
}
ReadResult<std::vector<TaskDependency>> read_task_dependency_list_content(Value& value) {
  return Json<std::vector<TaskDependency>>::read_content(value);
}

// Writes one bare value with no key, through a fresh writer whose sink is bound by kReadViewLimit.
// The caller must check the result, as hitting the cap ends the write early.
WriteResult json_limited_write_dependency(os::LimitedBuffer& read_view_buffer,
                                          const TaskDependency& dependency) {
  CappedSink sink(read_view_buffer, kReadViewLimit);
  JsonWriter writer(sink);
  return Json<TaskDependency>::write(writer, dependency);
}

// The key is written for an empty list too, so the member is present in either case.
WriteResult json_write_task_dependencies(JsonWriter& writer,
                                         const std::vector<TaskDependency>& dependencies) {
  if (auto r = writer.key("dependencies"); !r) return r;
  return Json<std::vector<TaskDependency>>::write(writer, dependencies);
}

}  // namespace velbrin::manager
