/*
 * Converts a saved task context to and from JSON through one field table, which the record reader
 * and the hand-written writer share. Reads go through kDef, which refuses unknown keys, while
 * writes walk kFields directly so that one member can be omitted. The functions in the manager
 * namespace are thin entries to these codecs for whole documents and for a transport on its own.
 */
#include "manager_records/saved_context.h"

namespace velbrin::manager_json {

using manager::ExecutionTransport;
using manager::SavedContext;

namespace {

// The writer emits members in this order, so moving an entry changes the text produced for the
// same record.
constexpr FieldDef<SavedContext> kFields[] = {
    field<&SavedContext::transport>("transport"),
    field<&SavedContext::format>("format"),
    field<&SavedContext::request_id>("request_id"),
    field<&SavedContext::configuration_revision>("configuration_revision"),
    field<&SavedContext::previous_ledger_revision>("previous_ledger_revision"),
    field<&SavedContext::task_id>("task_id"),
    field<&SavedContext::task_revision>("task_revision"),
    field<&SavedContext::agent>("agent"),
    field<&SavedContext::context>("context"),
};
// The element count in the text is written by hand; a field added to kFields or removed from it
// needs this 9 changed too.
constexpr RecordDef<SavedContext> kDef{"struct SavedContext", "struct SavedContext with 9 elements",
                                       "struct SavedContext", UnknownKeys::reject, kFields};

}  // namespace

// Reader, held-value reader and writer take the same name table, which follows the enumerator
// order: tui is 0, interactive 1, native_command 2.
ReadResult<ExecutionTransport> Json<ExecutionTransport>::read(TextReader& reader) {
  return UnitEnumJson<ExecutionTransport>::read(reader, manager::kExecutionTransportNames);
}
ReadResult<ExecutionTransport> Json<ExecutionTransport>::read_content(Value& value) {
  return UnitEnumJson<ExecutionTransport>::read_content(value, manager::kExecutionTransportNames);
}
WriteResult Json<ExecutionTransport>::write(JsonWriter& writer, const ExecutionTransport& transport) {
  return UnitEnumJson<ExecutionTransport>::write(writer, transport, manager::kExecutionTransportNames);
}

ReadResult<SavedContext> Json<SavedContext>::read(TextReader& reader) { return read_record(reader, kDef); }
ReadResult<SavedContext> Json<SavedContext>::read_content(Value& value) {
  return read_record_content(value, kDef);
}

// Like every record but for the transport, which is left out rather than written as null.
WriteResult Json<SavedContext>::write(JsonWriter& writer, const SavedContext& record) {
  if (auto r = writer.begin_object(); !r) return r;
  for (const auto& member : kFields) {
    // The test must come before the key is written, since a key without a value would break the
    // object. A context with no transport therefore has eight members and begins with "format".
    if (member.key == "transport" && !record.transport) continue;
    if (auto r = writer.key(member.key); !r) return r;
    if (auto r = member.write(writer, record); !r) return r;
  }
  return writer.end_object();
}

}  // namespace velbrin::manager_json

namespace velbrin::manager {

expected<std::string, IoError> write_task_context_record(const SavedContext& record) {
  return manager_json::to_json_string(record);
}

manager_json::ReadResult<SavedContext> read_saved_context(std::string_view text) {
  return manager_json::read_document<SavedContext>(text);
}

// Reads just the transport value at the reader's position, not a whole SavedContext.
manager_json::ReadResult<std::optional<ExecutionTransport>> read_saved_transport(
    manager_json::TextReader& reader) {
  return manager_json::Json<std::optional<ExecutionTransport>>::read(reader);
}

}  // namespace velbrin::manager
