/*
 * Reads and writes the receipt payload as one object whose "kind" member selects the alternative.
 * Reading goes through the tag definition and the variant table, while writing tests the held
 * alternative and passes its index by hand. The tag list, the variant table and those indexes must
 * keep one order.
 */
#include "manager_records/receipt_payload.h"

#include "manager_records/variant_tags.h"

namespace velbrin::manager_json {

namespace rp = manager::receipt_payload;
using manager::ReceiptPayload;

namespace {
constexpr FieldDef<rp::Result> kResultFields[] = {field<&rp::Result::report>("report")};
constexpr RecordDef<rp::Result> kResultDef{"struct variant ReceiptPayload::Result",
                                           "struct variant ReceiptPayload::Result with 1 element",
                                           expect::kStructVariant, UnknownKeys::reject, kResultFields};
constexpr InternalTagDef kTagDef{"kind", "internally tagged enum ReceiptPayload",
                                 manager::kReceiptPayloadTags, manager::receipt_payload_kind_from_bytes};
// Same order as the std::variant: Started is 0 and "started", Result is 1 and "result".
constexpr InternalVariantDef<ReceiptPayload> kVariants[] = {
    internal_unit_variant<ReceiptPayload, rp::Started>(),
    internal_struct_variant<ReceiptPayload, rp::Result>(),
};
}  // namespace

VELBRIN_JSON_RECORD_CODEC(rp::Result, kResultDef)

ReadResult<ReceiptPayload> Json<ReceiptPayload>::read(TextReader& reader) {
  return read_internal_enum<ReceiptPayload>(reader, kTagDef, kVariants);
}
ReadResult<ReceiptPayload> Json<ReceiptPayload>::read_content(Value& value) {
  return read_internal_enum_content<ReceiptPayload>(value, kTagDef, kVariants);
}
WriteResult Json<ReceiptPayload>::write(JsonWriter& writer, const ReceiptPayload& payload) {
  if (const auto* result = std::get_if<rp::Result>(&payload)) {
    return write_internal_variant(writer, kTagDef, 1, *result, &kResultDef);
  }
  // Started has no fields, so there is no record definition to pass and the object carries the tag
  // alone.
  return write_internal_variant<rp::Started>(writer, kTagDef, 0, rp::Started{}, nullptr);
}

}  // namespace velbrin::manager_json

namespace velbrin::manager {

using namespace manager_json;

ReadResult<ReceiptPayload> read_receipt_payload(TextReader& reader) {
  return Json<ReceiptPayload>::read(reader);
}
ReadResult<ReceiptPayload> read_receipt_payload_content(Value& value) {
  return Json<ReceiptPayload>::read_content(value);
}

// The caller keeps one flag for the whole array and passes it to each call. For an array of two
// payloads, the first two calls return a payload and the third an empty optional. A failure is
// returned as an error, so it cannot be taken for the end.
ReadResult<std::optional<ReceiptPayload>> read_receipt_payload_element(TextReader& reader, bool& first) {
  auto more = reader.has_next_element(first);
  if (!more) return fail(std::move(more.error()));
  if (!*more) return std::optional<ReceiptPayload>();
  auto payload = read_receipt_payload(reader);
  if (!payload) return fail(std::move(payload.error()));
  return std::optional<ReceiptPayload>(std::move(*payload));
}

// Takes the fields without the tag: "kind" is not in kResultFields, and kResultDef rejects unknown
// keys.
ReadResult<receipt_payload::Result> read_receipt_result_content(Value& rest) {
  return Json<receipt_payload::Result>::read_content(rest);
}

WriteResult json_write_receipt_payload_field(JsonWriter& writer, const ReceiptPayload& payload) {
  // Needs an object already open in the writer. If the key is refused, no value is attempted.
  if (auto r = writer.key("payload"); !r) return r;
  return Json<ReceiptPayload>::write(writer, payload);
}

}  // namespace velbrin::manager
