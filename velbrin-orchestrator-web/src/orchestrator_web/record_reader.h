#pragma once
// The reading rules shared by every record of the web API: object and array forms, tags,
// strict member names, duplicates, and optional, required and defaulted members. A failure is a
// message only the reader sees: the host answers every one with "invalid_request".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "manager_json/json_value.h"

namespace velbrin::orchestrator_web {

template <class T>
using RecordResult = expected<T, std::string>;

using manager_json::Value;

// A record's member values by declaration order; null pointers are absent members.
using RecordSlots = std::vector<const Value*>;

struct RecordShape {
  std::span<const std::string_view> names;  // declaration order
  std::size_t fewest_elements = 0;          // the array form's shortest accepted length
  bool lenient = false;                     // unknown member names are skipped, not refused
};

// Reads the members of a record from its object or array form. `tag` names a member
// the object form skips (the enumeration's tag); `first_element` is where the array form's
// members begin (1 after a tag).
RecordResult<RecordSlots> record_slots(const Value& value, const RecordShape& shape,
                                       std::string_view tag = {}, std::size_t first_element = 0);

// The chosen variant of a tagged enumeration. Integer tags name a variant by position when
// `integer_tags` holds.
RecordResult<std::size_t> tagged_variant(const Value& value, std::string_view tag,
                                         std::span<const std::string_view> variants, bool integer_tags);

// A name enumeration: the name as a string, or an object with one member named so whose value
// is null or an empty object.
RecordResult<std::size_t> name_enumeration(const Value& value, std::span<const std::string_view> names);

// Member conversions; `name` only goes into the failure message.
RecordResult<std::string> required_text(const Value* slot, std::string_view name);
RecordResult<std::optional<std::string>> optional_text(const Value* slot, std::string_view name);
RecordResult<std::uint64_t> required_unsigned(const Value* slot, std::string_view name);
RecordResult<std::optional<std::uint64_t>> optional_unsigned(const Value* slot, std::string_view name);
RecordResult<std::uint64_t> defaulted_unsigned(const Value* slot, std::string_view name,
                                               std::uint64_t fallback);

// Unwraps a member result into `out`, or leaves the failure in `failure`.
template <class T>
inline bool take(RecordResult<T> result, T& out, std::string& failure) {
  if (!result) {
    failure = std::move(result.error());
    return false;
  }
  out = std::move(*result);
  return true;
}

// A nested record that must be present (null is its reader's wrong type).
template <class T>
inline RecordResult<T> required_record(const Value* slot, std::string_view name,
                                       RecordResult<T> (*reader)(const Value&)) {
  if (slot == nullptr) return fail("missing field `" + std::string(name) + "`");
  return reader(*slot);
}

// A list: an array only, each element read in order.
template <class T>
inline RecordResult<std::vector<T>> list_of(const Value& value, RecordResult<T> (*reader)(const Value&)) {
  const auto* elements = value.array();
  if (elements == nullptr) return fail(std::string("invalid type, expected a sequence"));
  std::vector<T> out;
  out.reserve(elements->size());
  for (const Value& element : *elements) {
    auto read = reader(element);
    if (!read) return fail(std::move(read.error()));
    out.push_back(std::move(*read));
  }
  return out;
}

// A list of texts: an array of strings only.
RecordResult<std::vector<std::string>> read_text_list(const Value& value);

// A whole body: exactly one JSON value (nesting at most 127 deep) and then only white space.
RecordResult<Value> read_body_value(std::string_view body);

}  // namespace velbrin::orchestrator_web
