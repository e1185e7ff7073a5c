#pragma once

// Reads one helper answer from a JSON frame's body: strict about everything but unknown member
// keys, and also accepting the array forms of records.

#include <string>
#include <string_view>

#include "base/expected.h"
#include "helper_wire/wire_records.h"

namespace velbrin::helper_proto {

expected<helper_wire::Response, std::string> parse_helper_response(std::string_view body);

}  // namespace velbrin::helper_proto
