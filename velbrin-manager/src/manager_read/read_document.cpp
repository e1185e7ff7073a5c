/*
 * Turns a body of writer calls into a parsed, key-sorted JSON value while charging a shared byte
 * budget. The body writes into a bounded buffer, the text is parsed back and sorting comes last,
 * so the order in which a body writes its members does not show in the result. The member helpers
 * stop at the first failed writer call and return it, which is how a full buffer ends a body
 * early.
 */
#include "manager_read/read_document.h"

#include <algorithm>

#include "manager_json/json_codec.h"
#include "manager_storage/shared_helpers.h"

namespace velbrin::manager {

using namespace manager_json;

DocumentResult<> write_document(std::uint64_t& budget, const std::function<WriteResult(JsonWriter&)>& body) {
  if (budget == 0) return fail(DocumentError::LimitReached);
  os::LimitedBuffer buffer{{}, budget, false};
  CappedSink sink(buffer, kReadViewLimit);
  JsonWriter writer(sink);
  if (!body(writer)) return fail(buffer.overflowed ? DocumentError::LimitReached : DocumentError::Failed);
  auto value = parse_document(buffer.content);
  if (!value) return fail(DocumentError::Failed);
  // Charged only once the text has parsed, so a failed document costs nothing. With 1,000 bytes
  // left, a 300-byte document leaves 700 for the next one.
  budget -= buffer.content.size();
  sort_object_keys(*value);
  return std::move(*value);
}

void sort_object_keys(Value& value) {
  if (auto* array = value.array()) {
    for (Value& element : *array) sort_object_keys(element);
  } else if (auto* object = value.object()) {
    for (auto& [key, member] : *object) sort_object_keys(member);
    // Stable, so members with equal keys would keep the order they were written in.
    std::ranges::stable_sort(*object, {}, &ValueMember::first);
  }
}

std::string_view limited_text_prefix(std::string_view text) {
  return text.substr(0, utf8_prefix_length(text, kLimitedTextBytes));
}

WriteResult write_limited_text_member(JsonWriter& writer, std::string_view key, std::string_view text,
                                      TextForm form) {
  if (auto r = writer.key(key); !r) return r;
  if (form == TextForm::whole) return writer.string(text);
  const std::string_view prefix = limited_text_prefix(text);
  if (auto r = writer.begin_object(); !r) return r;
  if (auto r = write_string_member(writer, "text", prefix); !r) return r;
  // For 300 ASCII bytes the prefix has 256, so truncated is true and total_bytes is 300; a text of
  // up to 256 bytes gives false.
  if (auto r = write_bool_member(writer, "truncated", prefix.size() < text.size()); !r) return r;
  if (auto r = write_count_member(writer, "total_bytes", text.size()); !r) return r;
  return writer.end_object();
}

WriteResult write_string_member(JsonWriter& writer, std::string_view key, std::string_view text) {
  if (auto r = writer.key(key); !r) return r;
  return writer.string(text);
}

WriteResult write_optional_string_member(JsonWriter& writer, std::string_view key,
                                         const std::optional<std::string>& text) {
  if (auto r = writer.key(key); !r) return r;
  return text ? writer.string(*text) : writer.null();
}

WriteResult write_count_member(JsonWriter& writer, std::string_view key, std::uint64_t count) {
  if (auto r = writer.key(key); !r) return r;
  return writer.unsigned_integer(count);
}

WriteResult write_bool_member(JsonWriter& writer, std::string_view key, bool value) {
  if (auto r = writer.key(key); !r) return r;
  return writer.boolean(value);
}

}  // namespace velbrin::manager
