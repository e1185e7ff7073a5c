/*
 * Turns the tag of a tagged record into a variant index by handing a fixed name table to the
 * shared tag reader, one table for each kind of record.
 */
#include "manager_records/variant_tags.h"

#include "manager_records/native_command_event.h"
#include "manager_records/receipt_payload.h"
#include "manager_records/result_records.h"

namespace velbrin::manager {

using manager_json::read_variant_tag;
using manager_json::ReadResult;
using manager_json::TextReader;

ReadResult<std::size_t> native_command_event_kind_from_bytes(TextReader& reader) {
  return read_variant_tag(reader, kNativeCommandEventTags);
}
// Uses the same table as the text reader above, so a tag name gives the same index from either
// source.
ReadResult<std::size_t> native_command_event_kind_from_content(const manager_json::Value& value) {
  return manager_json::read_variant_tag_content(value, kNativeCommandEventTags);
}
ReadResult<std::size_t> plan_operation_result_kind_from_text(TextReader& reader) {
  return read_variant_tag(reader, kPlanOperationResultTags);
}
ReadResult<std::size_t> receipt_payload_kind_from_bytes(TextReader& reader) {
  return read_variant_tag(reader, kReceiptPayloadTags);
}

}  // namespace velbrin::manager
