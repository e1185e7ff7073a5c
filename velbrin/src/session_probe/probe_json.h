#pragma once

// The probe's replies as JSON: built as generic values, written compactly with the members of
// every object in ascending byte order of their names.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "manager_json/json_value.h"

namespace velbrin::session_probe {

using manager_json::Value;

Value json_object(std::initializer_list<manager_json::ValueMember> members);
Value json_text(std::string_view text);
Value json_number(std::uint64_t number);
Value json_bool(bool flag);

// Compact JSON of the value, every object's members sorted by name; a repeated name keeps its
// last value.
std::string sorted_compact_json(const Value& value);

// One reply: {"id","ok":true,"result"} on success, {"error","id","ok":false} on failure.
std::string reply_json(const Value& id, const expected<Value, std::string>& outcome);

}  // namespace velbrin::session_probe
