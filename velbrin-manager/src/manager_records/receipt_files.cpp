/*
 * Ties the inbox identity and the native receipt to JSON through one field table and one record
 * definition each. Both readers parse a whole text with the codec made from those tables, and
 * native_receipt_bytes sends a receipt through the same codec into a string. A key renamed in a
 * table therefore changes both what is accepted and what is written.
 */
#include "manager_records/receipt_files.h"

#include "manager_records/home_location.h"

namespace velbrin::manager_json {

using manager::InboxIdentity;
using manager::NativeReceipt;

namespace {

// manager_id names its own codec, ManagerIdCodec, while the other string members use the default
// one for their type.
constexpr FieldDef<InboxIdentity> kIdentityFields[] = {
    field<&InboxIdentity::version>("version"),
    field<&InboxIdentity::manager_id, manager::ManagerIdCodec>("manager_id"),
    field<&InboxIdentity::task_id>("task_id"),
    field<&InboxIdentity::run>("run"),
    field<&InboxIdentity::location>("location"),
    field<&InboxIdentity::session>("session"),
    field<&InboxIdentity::input_sha256>("input_sha256"),
};
constexpr RecordDef<InboxIdentity> kIdentityDef{"struct InboxIdentity",
                                                "struct InboxIdentity with 7 elements",
                                                "struct InboxIdentity", UnknownKeys::reject, kIdentityFields};

// Rejecting unknown keys covers this level only. The nested "run" is read by the RunRef
// definition, which skips keys it does not know.
constexpr FieldDef<NativeReceipt> kReceiptFields[] = {
    field<&NativeReceipt::version>("version"),
    field<&NativeReceipt::manager_id, manager::ManagerIdCodec>("manager_id"),
    field<&NativeReceipt::task_id>("task_id"),
    field<&NativeReceipt::run>("run"),
    field<&NativeReceipt::event_id>("event_id"),
    field<&NativeReceipt::sequence>("sequence"),
    field<&NativeReceipt::payload>("payload"),
};
constexpr RecordDef<NativeReceipt> kReceiptDef{"struct NativeReceipt", "struct NativeReceipt with 7 elements",
                                               "struct NativeReceipt", UnknownKeys::reject, kReceiptFields};

}  // namespace

VELBRIN_JSON_RECORD_CODEC(InboxIdentity, kIdentityDef)
VELBRIN_JSON_RECORD_CODEC(NativeReceipt, kReceiptDef)

}  // namespace velbrin::manager_json

namespace velbrin::manager {

manager_json::ReadResult<InboxIdentity> read_inbox_identity(std::string_view text) {
  return manager_json::read_document<InboxIdentity>(text);
}

manager_json::ReadResult<NativeReceipt> read_native_receipt(std::string_view text) {
  return manager_json::read_document<NativeReceipt>(text);
}

expected<std::string, IoError> native_receipt_bytes(const NativeReceipt& receipt) {
  std::string bytes;
  // Only a starting capacity; a longer receipt still grows the string.
  bytes.reserve(128);
  manager_json::StringSink sink(bytes);
  manager_json::JsonWriter writer(sink);
  // On failure the partly filled string is dropped and the caller gets just the error.
  if (auto written = manager_json::Json<NativeReceipt>::write(writer, receipt); !written)
    return fail(std::move(written.error()));
  return bytes;
}

}  // namespace velbrin::manager
