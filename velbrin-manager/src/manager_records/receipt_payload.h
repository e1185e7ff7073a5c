#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "manager_json/json_record.h"

namespace velbrin::manager {

namespace receipt_payload {
struct Started {
  friend bool operator==(const Started&, const Started&) = default;
};
struct Result {
  std::string report;
  friend bool operator==(const Result&, const Result&) = default;
};
}  // namespace receipt_payload

// What a run's receipt slot says: the run started, or its final report. Tagged by "kind".
using ReceiptPayload = std::variant<receipt_payload::Started, receipt_payload::Result>;
inline constexpr std::string_view kReceiptPayloadTags[] = {"started", "result"};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(manager::receipt_payload::Result);
VELBRIN_JSON_CODEC(manager::ReceiptPayload);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

manager_json::ReadResult<ReceiptPayload> read_receipt_payload(manager_json::TextReader& reader);
manager_json::ReadResult<ReceiptPayload> read_receipt_payload_content(manager_json::Value& value);
// Inside an array: none at its end, else the next element read as a payload.
manager_json::ReadResult<std::optional<ReceiptPayload>> read_receipt_payload_element(
    manager_json::TextReader& reader, bool& first);
manager_json::ReadResult<receipt_payload::Result> read_receipt_result_content(manager_json::Value& rest);
// The member "payload".
manager_json::WriteResult json_write_receipt_payload_field(manager_json::JsonWriter& writer,
                                                           const ReceiptPayload& payload);

}  // namespace velbrin::manager
