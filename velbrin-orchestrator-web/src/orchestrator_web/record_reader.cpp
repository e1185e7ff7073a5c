/*
 * Holds the rules by which JSON values become records, variants and plain members. record_slots
 * sorts a record's members into slots by declaration order, and the member conversions then turn
 * each slot into a text or number. For a tagged record, tagged_variant must run first, since it
 * picks the name list and makes sure that the array form has a tag to step over. Slots point into
 * the value they were read from, so that value must outlive them. Failures are returned as text
 * and end the reading at once.
 */
#include "orchestrator_web/record_reader.h"

#include <fmt/format.h>

#include "manager_json/text_reader.h"

namespace velbrin::orchestrator_web {
namespace {

std::string wrong_type(const Value& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", manager_json::describe(value), expected);
}

std::optional<std::size_t> index_of(std::span<const std::string_view> names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  return std::nullopt;
}

}  // namespace

// The object form does not apply fewest_elements: absent members stay null pointers for the
// conversions to judge. The array form fills slots from the front, so only trailing members can be
// absent there.
RecordResult<RecordSlots> record_slots(const Value& value, const RecordShape& shape, std::string_view tag,
                                       std::size_t first_element) {
  RecordSlots slots(shape.names.size(), nullptr);
  if (const auto* members = value.object()) {
    for (const auto& [name, member] : *members) {
      if (!tag.empty() && name == tag) continue;
      const auto index = index_of(shape.names, name);
      // Leniency covers unknown names only; a known name given twice is still refused below.
      if (!index && shape.lenient) continue;
      if (!index) return fail(fmt::format("unknown field `{}`", name));
      // A filled slot is never a null pointer, even when the member's value is JSON null, so this
      // catches the second of two nulls as well.
      if (slots[*index] != nullptr) return fail(fmt::format("duplicate field `{}`", name));
      slots[*index] = &member;
    }
    return slots;
  }
  if (const auto* elements = value.array()) {
    // The subtraction is unsigned, so the array must hold at least first_element elements. With
    // first_element 1 and three names, an array of three elements gives count 2: slots 0 and 1 are
    // filled and slot 2 stays null.
    const std::size_t count = elements->size() - first_element;
    if (count < shape.fewest_elements || count > shape.names.size())
      return fail(fmt::format("invalid length {}", count));
    for (std::size_t i = 0; i < count; ++i) slots[i] = &(*elements)[first_element + i];
    return slots;
  }
  return fail(wrong_type(value, "a record"));
}

RecordResult<std::size_t> tagged_variant(const Value& value, std::string_view tag,
                                         std::span<const std::string_view> variants, bool integer_tags) {
  const Value* tag_value = nullptr;
  if (const auto* members = value.object()) {
    // The scan goes on after the tag is found, so that a second one is refused here; record_slots
    // skips every member with the tag's name.
    for (const auto& [name, member] : *members) {
      if (name != tag) continue;
      if (tag_value != nullptr) return fail(fmt::format("duplicate field `{}`", tag));
      tag_value = &member;
    }
  } else if (const auto* elements = value.array()) {
    // An empty array leaves tag_value null and ends as a missing field.
    if (!elements->empty()) tag_value = &elements->front();
  } else {
    return fail(wrong_type(value, "a tagged record"));
  }
  if (tag_value == nullptr) return fail(fmt::format("missing field `{}`", tag));
  if (const auto* name = std::get_if<std::string>(&tag_value->data)) {
    if (auto index = index_of(variants, *name)) return *index;
    return fail(fmt::format("unknown variant `{}`", *name));
  }
  if (const auto* position = std::get_if<std::uint64_t>(&tag_value->data); position && integer_tags) {
    // Positions count from 0: with ten variants 9 is the last one and 10 is refused. When
    // integer_tags is false, a number falls through to the wrong type failure.
    if (*position < variants.size()) return static_cast<std::size_t>(*position);
    return fail(fmt::format("invalid value: variant index {}", *position));
  }
  return fail(wrong_type(*tag_value, "a variant name"));
}

// Accepts `"all"`, `{"all": null}` and `{"all": {}}` as the same name. An object with no member or
// with several is refused before its names are looked at.
RecordResult<std::size_t> name_enumeration(const Value& value, std::span<const std::string_view> names) {
  const Value* payload = nullptr;
  const std::string* name = std::get_if<std::string>(&value.data);
  if (const auto* members = value.object()) {
    if (members->size() != 1) return fail(std::string("invalid value, expected map with a single key"));
    name = &members->front().first;
    payload = &members->front().second;
  } else if (name == nullptr) {
    return fail(wrong_type(value, "string or map"));
  }
  const auto index = index_of(names, *name);
  if (!index) return fail(fmt::format("unknown variant `{}`", *name));
  if (payload != nullptr && !payload->is_null()) {
    const auto* object = payload->object();
    if (object == nullptr || !object->empty()) return fail(wrong_type(*payload, "unit variant"));
  }
  return *index;
}

// Returns a copy of the text. An absent member and a value of another type, null included, fail
// with different messages.
RecordResult<std::string> required_text(const Value* slot, std::string_view name) {
  if (slot == nullptr) return fail(fmt::format("missing field `{}`", name));
  if (const auto* text = std::get_if<std::string>(&slot->data)) return *text;
  return fail(wrong_type(*slot, "a string"));
}

// Absent and null both give an empty optional; anything else must pass required_text, so a wrong
// type is not taken for absence.
RecordResult<std::optional<std::string>> optional_text(const Value* slot, std::string_view name) {
  if (slot == nullptr || slot->is_null()) return std::optional<std::string>();
  return required_text(slot, name).map([](std::string text) {
    return std::optional<std::string>(std::move(text));
  });
}

RecordResult<std::uint64_t> required_unsigned(const Value* slot, std::string_view name) {
  if (slot == nullptr) return fail(fmt::format("missing field `{}`", name));
  if (const auto* number = std::get_if<std::uint64_t>(&slot->data)) return *number;
  // A signed value gets its own message instead of the general wrong type.
  if (std::holds_alternative<std::int64_t>(slot->data))
    return fail(fmt::format("invalid value: negative integer, expected u64 for `{}`", name));
  return fail(wrong_type(*slot, "u64"));
}

RecordResult<std::optional<std::uint64_t>> optional_unsigned(const Value* slot, std::string_view name) {
  if (slot == nullptr || slot->is_null()) return std::optional<std::uint64_t>();
  return required_unsigned(slot, name).map([](std::uint64_t n) { return std::optional<std::uint64_t>(n); });
}

// Unlike the optional readers, this refuses null: only an absent member takes the fallback.
RecordResult<std::uint64_t> defaulted_unsigned(const Value* slot, std::string_view name,
                                               std::uint64_t fallback) {
  if (slot == nullptr) return fallback;
  return required_unsigned(slot, name);
}

RecordResult<std::vector<std::string>> read_text_list(const Value& value) {
  // The unary plus turns the lambda into a function pointer, without which list_of could not
  // deduce its element type.
  return list_of(
      value, +[](const Value& element) { return required_text(&element, "element"); });
}

RecordResult<Value> read_body_value(std::string_view body) {
  manager_json::TextReader reader(body);
  auto value = reader.read_value();
  if (!value) return fail(value.error().message);
  // Without this call, text following the first value would go unnoticed.
  if (auto end = reader.finish(); !end) return fail(end.error().message);
  return std::move(*value);
}

}  // namespace velbrin::orchestrator_web
