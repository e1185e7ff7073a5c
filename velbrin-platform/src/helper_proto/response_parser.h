#pragma once

// Reads one helper answer from a JSON frame's body: strict about everything but unknown member
// keys, and also accepting the array forms of records.

#include <string>
#include <string_view>

#include "base/expected.h"
#include "helper_wire/wire_records.h"
#include "strict_json/strict_json.h"

namespace velbrin::helper_proto {

expected<helper_wire::Response, std::string> parse_helper_response(std::string_view body);

// The index of a response's "type" member, read from the frame's bytes once they are parsed: one
// of the twelve lower-case names, compared exactly.
strict_json::JsonResult<std::size_t> helper_response_type_from_bytes(const strict_json::JsonNode& type);

}  // namespace velbrin::helper_proto
