/*
 * Defines the JSON form of the receipt protocol given to a worker and of the intent that records a
 * receipt location. Each struct has a field table and a record definition, from which the codec
 * macro makes its reader and writer. The functions in the manager namespace call those codecs, and
 * the two writers first put the fixed member name under which the record is nested.
 */
#include "manager_records/worker_protocol.h"

#include "manager_records/home_location.h"

namespace velbrin::manager_json {

using manager::ReceiptLocationIntent;
using manager::WorkerReceiptProtocol;

namespace {
// The manager_id names its own codec, while the other fields use the default one for their type.
// Keep it when editing the table, or the id would be handled as an ordinary string.
constexpr FieldDef<WorkerReceiptProtocol> kProtocolFields[] = {
    field<&WorkerReceiptProtocol::version>("version"),
    field<&WorkerReceiptProtocol::manager_id, manager::ManagerIdCodec>("manager_id"),
    field<&WorkerReceiptProtocol::manager_record_path>("manager_record_path"),
    field<&WorkerReceiptProtocol::receipt_root>("receipt_root"),
    field<&WorkerReceiptProtocol::receipt_leaf>("receipt_leaf"),
    field<&WorkerReceiptProtocol::task_spec>("task_spec"),
    field<&WorkerReceiptProtocol::user_input>("user_input"),
};
// The 7 in the text must follow the number of entries in kProtocolFields. Unknown keys are refused
// at this level, though the nested task_spec skips its own.
constexpr RecordDef<WorkerReceiptProtocol> kProtocolDef{
    "struct WorkerReceiptProtocol", "struct WorkerReceiptProtocol with 7 elements",
    "struct WorkerReceiptProtocol", UnknownKeys::reject, kProtocolFields};

constexpr FieldDef<ReceiptLocationIntent> kIntentFields[] = {
    field<&ReceiptLocationIntent::manager_record_path>("manager_record_path"),
    field<&ReceiptLocationIntent::root>("root"),
    field<&ReceiptLocationIntent::leaf_name>("leaf_name"),
};
// Refuses unknown keys as well, so a member added to the intent makes its new text unreadable to
// code that still has this table.
constexpr RecordDef<ReceiptLocationIntent> kIntentDef{
    "struct ReceiptLocationIntent", "struct ReceiptLocationIntent with 3 elements",
    "struct ReceiptLocationIntent", UnknownKeys::reject, kIntentFields};
}  // namespace

VELBRIN_JSON_RECORD_CODEC(WorkerReceiptProtocol, kProtocolDef)
VELBRIN_JSON_RECORD_CODEC(ReceiptLocationIntent, kIntentDef)

}  // namespace velbrin::manager_json

namespace velbrin::manager {

using namespace manager_json;

ReadResult<WorkerReceiptProtocol> read_worker_receipt_protocol(TextReader& reader) {
  return Json<WorkerReceiptProtocol>::read(reader);
}
ReadResult<WorkerReceiptProtocol> read_worker_receipt_protocol_content(Value& value) {
  return Json<WorkerReceiptProtocol>::read_content(value);
}
// Needs an open object in the writer, since it adds a member and not a whole document. A failed
// key returns at once, before any of the protocol is written.
WriteResult json_write_worker_receipt_protocol(JsonWriter& writer, const WorkerReceiptProtocol& protocol) {
  if (auto r = writer.key("protocol"); !r) return r;
  return Json<WorkerReceiptProtocol>::write(writer, protocol);
}

ReadResult<ReceiptLocationIntent> read_receipt_location_intent(TextReader& reader) {
  return Json<ReceiptLocationIntent>::read(reader);
}
ReadResult<ReceiptLocationIntent> read_receipt_location_intent_content(Value& value) {
  return Json<ReceiptLocationIntent>::read_content(value);
}
// Follows the same key-then-value order, so the two records can sit side by side in one object
// under different names.
WriteResult json_write_receipt_location_intent(JsonWriter& writer, const ReceiptLocationIntent& intent) {
  if (auto r = writer.key("intent"); !r) return r;
  return Json<ReceiptLocationIntent>::write(writer, intent);
}

}  // namespace velbrin::manager
