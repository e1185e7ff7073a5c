/*
 * Maps a run request to and from JSON with one field table, which the reader, the content reader
 * and the writer share.
 */
#include "manager_records/run_request.h"

namespace velbrin::manager_json {

using manager::RunRequest;

namespace {
constexpr FieldDef<RunRequest> kFields[] = {
    field<&RunRequest::id>("id"),
    field<&RunRequest::task_id>("task_id"),
    field<&RunRequest::task_revision>("task_revision"),
    field<&RunRequest::location>("location"),
    field<&RunRequest::session>("session"),
    field<&RunRequest::input>("input"),
};
// Unknown keys are skipped here and also in the nested location and session, whose own definitions
// do the same. The count in the second text must be changed along with kFields.
constexpr RecordDef<RunRequest> kDef{"struct RunRequest", "struct RunRequest with 6 elements",
                                     "struct RunRequest", UnknownKeys::skip, kFields};
}  // namespace

VELBRIN_JSON_RECORD_CODEC(RunRequest, kDef)

}  // namespace velbrin::manager_json

namespace velbrin::manager {

using namespace manager_json;

ReadResult<RunRequest> read_run_request(TextReader& reader) { return Json<RunRequest>::read(reader); }
ReadResult<RunRequest> read_run_request_content(Value& value) {
  return Json<RunRequest>::read_content(value);
}
WriteResult write_run_request(JsonWriter& writer, const RunRequest& request) {
  return Json<RunRequest>::write(writer, request);
}

}  // namespace velbrin::manager
