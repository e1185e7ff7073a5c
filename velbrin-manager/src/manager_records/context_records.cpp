/*
 * Maps the project context records to and from JSON by tables instead of hand-written parsing.
 * Each record has a field list, which ties JSON names to struct members, and a RecordDef, which
 * adds the type texts and the rule for unknown keys. The codec macros turn these into Json
 * specializations, and the functions at the end are thin entries to them. Records nest through
 * their codecs: a ContextDocument leads to Binding and ImportVersion, and the latter to SourceRoot
 * and SourceRecord. SourceState differs, being an enumeration read and written through a table of
 * names.
 */
#include "manager_records/context_records.h"

#include "manager_records/home_location.h"

namespace velbrin::manager_json {

using namespace manager;

namespace {

// The quoted names are the stored format: a C++ member can be renamed freely, but a changed string
// no longer matches existing documents. ManagerIdCodec replaces the codec that manager_id would
// get from its string type; project_id keeps the default one.
constexpr FieldDef<Binding> kBindingFields[] = {
    field<&Binding::version>("version"),         field<&Binding::manager_id, ManagerIdCodec>("manager_id"),
    field<&Binding::record_path>("record_path"), field<&Binding::project_id>("project_id"),
    field<&Binding::directory>("directory"),
};
// The element count in the text is kept by hand, so a sixth field means changing "5 elements" too.
// Because unknown keys are rejected, a document with an added member cannot be read by a build
// whose table lacks it.
constexpr RecordDef<Binding> kBindingDef{"struct Binding", "struct Binding with 5 elements", "struct Binding",
                                         UnknownKeys::reject, kBindingFields};

constexpr FieldDef<SourceRoot> kRootFields[] = {
    field<&SourceRoot::kind>("kind"),
    field<&SourceRoot::path>("path"),
    field<&SourceRoot::identity>("identity"),
};
constexpr RecordDef<SourceRoot> kRootDef{"struct SourceRoot", "struct SourceRoot with 3 elements",
                                         "struct SourceRoot", UnknownKeys::reject, kRootFields};

// Here "root" is a number, while in SourceSnippet the same JSON name holds a path, so the two
// records cannot share a field list.
constexpr FieldDef<SourceRecord> kSourceFields[] = {
    field<&SourceRecord::id>("id"),     field<&SourceRecord::root>("root"),
    field<&SourceRecord::path>("path"), field<&SourceRecord::state>("state"),
    field<&SourceRecord::hash>("hash"), field<&SourceRecord::bytes>("bytes"),
};
constexpr RecordDef<SourceRecord> kSourceDef{"struct SourceRecord", "struct SourceRecord with 6 elements",
                                             "struct SourceRecord", UnknownKeys::reject, kSourceFields};

constexpr FieldDef<ImportVersion> kVersionFields[] = {
    field<&ImportVersion::revision>("revision"),
    field<&ImportVersion::request_id>("request_id"),
    field<&ImportVersion::imported_at_ms>("imported_at_ms"),
    field<&ImportVersion::roots>("roots"),
    field<&ImportVersion::sources>("sources"),
    field<&ImportVersion::discovery_limited>("discovery_limited"),
    field<&ImportVersion::include_project_sources>("include_project_sources"),
};
constexpr RecordDef<ImportVersion> kVersionDef{"struct ImportVersion", "struct ImportVersion with 7 elements",
                                               "struct ImportVersion", UnknownKeys::reject, kVersionFields};

// contents is a std::map, so its entries are visited in key order whatever order they were added
// in, which keeps the written bytes repeatable.
constexpr FieldDef<ContextDocument> kDocumentFields[] = {
    field<&ContextDocument::binding>("binding"),
    field<&ContextDocument::versions>("versions"),
    field<&ContextDocument::contents>("contents"),
};
constexpr RecordDef<ContextDocument> kDocumentDef{
    "struct ContextDocument", "struct ContextDocument with 3 elements", "struct ContextDocument",
    UnknownKeys::reject, kDocumentFields};

constexpr FieldDef<GoalContext> kGoalFields[] = {
    field<&GoalContext::id>("id"),
    field<&GoalContext::objective>("objective"),
    field<&GoalContext::acceptance>("acceptance"),
};
constexpr RecordDef<GoalContext> kGoalDef{"struct GoalContext", "struct GoalContext with 3 elements",
                                          "struct GoalContext", UnknownKeys::reject, kGoalFields};

constexpr FieldDef<SourceSnippet> kSnippetFields[] = {
    field<&SourceSnippet::source_id>("source_id"),
    field<&SourceSnippet::root>("root"),
    field<&SourceSnippet::path>("path"),
    field<&SourceSnippet::source_sha256>("source_sha256"),
    field<&SourceSnippet::source_bytes>("source_bytes"),
    field<&SourceSnippet::excerpt_start_byte>("excerpt_start_byte"),
    field<&SourceSnippet::excerpt_end_byte>("excerpt_end_byte"),
    field<&SourceSnippet::complete>("complete"),
    field<&SourceSnippet::content>("content"),
};
constexpr RecordDef<SourceSnippet> kSnippetDef{"struct SourceSnippet", "struct SourceSnippet with 9 elements",
                                               "struct SourceSnippet", UnknownKeys::reject, kSnippetFields};

// usage is an ordinary field: it is written with the context, and a read takes the text found in
// the JSON, not the current kTaskContextUsage. goal and imported_at_ms are optional, so an absent
// value stays distinct from an empty goal or a time of 0.
constexpr FieldDef<TaskContext> kContextFields[] = {
    field<&TaskContext::project_id>("project_id"),
    field<&TaskContext::context_revision>("context_revision"),
    field<&TaskContext::imported_at_ms>("imported_at_ms"),
    field<&TaskContext::goal>("goal"),
    field<&TaskContext::sources>("sources"),
    field<&TaskContext::omitted_sources>("omitted_sources"),
    field<&TaskContext::unavailable_sources>("unavailable_sources"),
    field<&TaskContext::discovery_limited>("discovery_limited"),
    field<&TaskContext::usage>("usage"),
};
constexpr RecordDef<TaskContext> kContextDef{"struct TaskContext", "struct TaskContext with 9 elements",
                                             "struct TaskContext", UnknownKeys::reject, kContextFields};

}  // namespace

// Forwards to read_source_state, which therefore has to call UnitEnumJson directly. Were it to
// call Json<SourceState>::read, as read_binding does for its own type, the two would call each
// other without end.
ReadResult<SourceState> Json<SourceState>::read(TextReader& reader) { return read_source_state(reader); }
// Serves input already parsed into a Value. It uses the same name table as the text reader and the
// writer, so the spellings cannot drift apart.
ReadResult<SourceState> Json<SourceState>::read_content(Value& value) {
  return UnitEnumJson<SourceState>::read_content(value, small_readers::kSourceStateNames);
}
WriteResult Json<SourceState>::write(JsonWriter& writer, const SourceState& state) {
  return UnitEnumJson<SourceState>::write(writer, state, small_readers::kSourceStateNames);
}

// Each line needs its RecordDef defined above. The header already declares the specializations, so
// a record may refer to one whose line comes later.
VELBRIN_JSON_RECORD_CODEC(Binding, kBindingDef)
VELBRIN_JSON_RECORD_CODEC(SourceRoot, kRootDef)
VELBRIN_JSON_RECORD_CODEC(SourceRecord, kSourceDef)
VELBRIN_JSON_RECORD_CODEC(ImportVersion, kVersionDef)
VELBRIN_JSON_RECORD_CODEC(ContextDocument, kDocumentDef)
VELBRIN_JSON_RECORD_CODEC(GoalContext, kGoalDef)
VELBRIN_JSON_RECORD_CODEC(SourceSnippet, kSnippetDef)
VELBRIN_JSON_RECORD_CODEC(TaskContext, kContextDef)

}  // namespace velbrin::manager_json

namespace velbrin::manager {

manager_json::ReadResult<SourceState> read_source_state(manager_json::TextReader& reader) {
  return manager_json::UnitEnumJson<SourceState>::read(reader, small_readers::kSourceStateNames);
}

// Takes the whole text at once, whereas read_binding and read_task_context read one value from a
// reader that the caller owns and may go on using.
manager_json::ReadResult<ContextDocument> read_context_document(std::string_view bytes) {
  return manager_json::read_document<ContextDocument>(bytes);
}

manager_json::ReadResult<Binding> read_binding(manager_json::TextReader& reader) {
  return manager_json::Json<Binding>::read(reader);
}

manager_json::WriteResult json_write_binding(manager_json::JsonWriter& writer, const Binding& binding) {
  return manager_json::Json<Binding>::write(writer, binding);
}

manager_json::ReadResult<TaskContext> read_task_context(manager_json::TextReader& reader) {
  return manager_json::Json<TaskContext>::read(reader);
}

// The sink works on the caller's buffer, so after a failed result the buffer may already hold part
// of the context; use it only on success. The sink is declared before the writer that refers to
// it, and so outlives it.
manager_json::WriteResult write_task_context(const TaskContext& context, std::string& buffer) {
  manager_json::StringSink sink(buffer);
  manager_json::JsonWriter writer(sink);
  return manager_json::Json<TaskContext>::write(writer, context);
}

}  // namespace velbrin::manager
