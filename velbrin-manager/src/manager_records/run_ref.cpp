/*
 * Reads and writes run references through a single codec, so the output functions differ only in
 * where the text goes and which limit applies. Those that return a WriteResult pass a refusal on
 * to the caller.
 */
#include "manager_records/run_ref.h"

namespace velbrin::manager_json {

using manager::RunRef;

namespace {
constexpr FieldDef<RunRef> kFields[] = {
    field<&RunRef::run_id>("run_id"),
    field<&RunRef::task_revision>("task_revision"),
    field<&RunRef::launch_id>("launch_id"),
};
// Unknown keys are skipped, even when the reference sits inside a record that rejects them.
constexpr RecordDef<RunRef> kDef{"struct RunRef", "struct RunRef with 3 elements", "struct RunRef",
                                 UnknownKeys::skip, kFields};
}  // namespace

VELBRIN_JSON_RECORD_CODEC(RunRef, kDef)

}  // namespace velbrin::manager_json

namespace velbrin::manager {

using namespace manager_json;

ReadResult<RunRef> read_manager_run_ref(TextReader& reader) { return Json<RunRef>::read(reader); }

ReadResult<RunRef> read_manager_run_ref_content(Value& value) { return Json<RunRef>::read_content(value); }

ReadResult<std::optional<RunRef>> read_optional_run_ref(TextReader& reader) {
  return Json<std::optional<RunRef>>::read(reader);
}

WriteResult json_write_run_ref(os::LimitedBuffer& buffer, const RunRef& run) {
  return write_capped(buffer, run);
}

// The enclosing object must already be open; a refused key ends the call before the value.
WriteResult json_write_run_field(JsonWriter& writer, const RunRef& run) {
  if (auto r = writer.key("run"); !r) return r;
  return Json<RunRef>::write(writer, run);
}

// Builds its own writer over the string, so the result is one complete value.
void json_buffer_write_run_ref(std::string& out, const RunRef& run) {
  StringSink sink(out);
  JsonWriter writer(sink);
  (void)Json<RunRef>::write(writer, run);  // an unbounded buffer cannot refuse
}

WriteResult json_limited_write_run_ref(os::LimitedBuffer& read_view_buffer, const RunRef& run) {
  CappedSink sink(read_view_buffer, kReadViewLimit);
  JsonWriter writer(sink);
  return Json<RunRef>::write(writer, run);
}

// Indentation comes from the writer passed in; the codec is the same one the compact forms use.
WriteResult json_pretty_write_run_ref(JsonWriter& writer, const RunRef& run) {
  return Json<RunRef>::write(writer, run);
}

}  // namespace velbrin::manager
