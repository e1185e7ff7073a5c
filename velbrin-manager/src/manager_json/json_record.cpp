/*
 * Finds which variant of an enumeration a JSON value names, either directly from the text or from
 * an already buffered Value. Externally tagged values are a bare name or a one-member object;
 * internally tagged ones carry the tag among their members or as the first array element. The
 * result is an index into the caller's name list, which the templates in the header use to pick
 * the variant's reader. For the external object form, read_external_tag leaves the reader inside
 * the object, so the caller reads the content and then calls finish_external.
 */
#include "manager_json/json_record.h"

namespace velbrin::manager_json {

// Names are compared exactly, and the first match wins. The index also selects entries in the
// variant tables and is cast straight to C++ enums, so the name list must keep the same order as
// those. The error has no position; the text readers below pass it through reader.fix.
ReadResult<std::size_t> match_variant(std::string_view name, std::span<const std::string_view> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  return fail(unknown_variant(name, names));
}

ReadResult<ExternalTag> read_external_tag(TextReader& reader, std::span<const std::string_view> names) {
  const auto peek = reader.peek_non_ws();
  if (!peek) return fail(reader.peek_error(syntax::kEofValue));
  if (*peek == '"') {
    auto name = reader.parse_string();
    if (!name) return fail(std::move(name.error()));
    auto index = match_variant(*name, names);
    if (!index) return fail(reader.fix(std::move(index.error())));
    return ExternalTag{*index, false};
  }
  if (*peek != '{') return fail(reader.peek_error(syntax::kExpectedValue));
  // The level entered here stays open on success and is left in finish_external, so the two calls
  // must be paired.
  if (auto entered = reader.enter(); !entered) return fail(std::move(entered.error()));
  reader.eat();
  auto index = read_external_name(reader, names);
  if (!index) return fail(std::move(index.error()));
  return ExternalTag{*index, true};
}

ReadResult<std::size_t> read_external_name(TextReader& reader, std::span<const std::string_view> names) {
  const auto key_start = reader.peek_non_ws();
  if (!key_start) return fail(reader.peek_error(syntax::kEofObject));
  // An empty object `{}` has no variant name and ends here.
  if (*key_start == '}') return fail(reader.peek_error(syntax::kExpectedValue));
  if (*key_start != '"') return fail(reader.peek_error(syntax::kKeyMustBeString));
  auto name = reader.parse_string();
  if (!name) return fail(std::move(name.error()));
  auto index = match_variant(*name, names);
  if (!index) return fail(reader.fix(std::move(index.error())));
  if (auto colon = reader.object_colon(); !colon) return fail(std::move(colon.error()));
  return index;
}

ReadResult<void> finish_external(TextReader& reader) {
  const auto peek = reader.peek_non_ws();
  if (!peek) return fail(reader.error(syntax::kEofObject));
  // A second member is refused too: in `{"A":1,"B":2}` the reader meets the comma here instead of
  // the closing brace.
  if (*peek != '}') return fail(reader.error(syntax::kExpectedValue));
  reader.eat();
  reader.leave();
  return {};
}

// The returned content pointer refers into `value`, so `value` must outlive it and its object must
// not be changed in between. It is null only for the bare string form, which is how callers tell
// the two forms apart.
ReadResult<ExternalTagContent> read_external_tag_content(Value& value,
                                                         std::span<const std::string_view> names) {
  if (const std::string* name = value.string()) {
    auto index = match_variant(*name, names);
    if (!index) return fail(std::move(index.error()));
    return ExternalTagContent{*index, nullptr};
  }
  if (ValueObject* object = value.object()) {
    // Checked before front(), which needs at least one member; `{}` and two-member objects both
    // fail.
    if (object->size() != 1) return fail(invalid_value(found::kMap, expect::kSingleKeyMap));
    auto index = match_variant(object->front().first, names);
    if (!index) return fail(std::move(index.error()));
    return ExternalTagContent{*index, &object->front().second};
  }
  return fail(invalid_type(describe(value), expect::kStringOrMap));
}

JsonError unit_variant_error(bool newtype) {
  return invalid_type(found::kUnitVariant, newtype ? expect::kNewtypeVariant : expect::kStructVariant);
}

ReadResult<std::size_t> read_variant_tag(TextReader& reader, std::span<const std::string_view> names) {
  const auto peek = reader.peek_non_ws();
  if (!peek) return fail(reader.peek_error(syntax::kEofValue));
  if (*peek != '"') return fail(reader.invalid_type_here(expect::kVariantIdentifier));
  auto name = reader.parse_string();
  if (!name) return fail(std::move(name.error()));
  auto index = match_variant(*name, names);
  if (!index) return fail(reader.fix(std::move(index.error())));
  return index;
}

ReadResult<std::size_t> read_variant_tag_content(const Value& value,
                                                 std::span<const std::string_view> names) {
  // A string is matched by name only, so "1" is not taken as index 1.
  if (const auto* text = std::get_if<std::string>(&value.data)) return match_variant(*text, names);
  if (const auto* index = std::get_if<std::uint64_t>(&value.data)) {
    // With three names, 2 is accepted and 3 fails with "variant index 0 <= i < 3". Unlike this
    // function, read_variant_tag accepts no integers.
    if (*index < names.size()) return static_cast<std::size_t>(*index);
    return fail(invalid_value(found::unsigned_integer(*index), variant_index_expectation(names.size())));
  }
  return fail(invalid_type(describe(value), expect::kVariantIdentifier));
}

namespace {
ReadResult<std::size_t> read_tag_of(TextReader& reader, const InternalTagDef& def) {
  // An index from the record's own reader is not range-checked here, and read_internal_variant
  // uses it to subscript the variant table, so it must lie within that table.
  return def.read_tag ? def.read_tag(reader) : read_variant_tag(reader, def.tags);
}
ReadResult<std::size_t> read_tag_content_of(const Value& value, const InternalTagDef& def) {
  return def.read_tag_content ? def.read_tag_content(value) : read_variant_tag_content(value, def.tags);
}
}  // namespace

// The tag may come after other members, so the variant is not known while they are being read.
// They are buffered as plain values, and the variant's reader works on `rest` afterwards.
ReadResult<InternalTagged> read_internal_tag(TextReader& reader, const InternalTagDef& def) {
  const auto peek = reader.peek_non_ws();
  if (!peek) return fail(reader.peek_error(syntax::kEofValue));
  std::optional<std::size_t> tag;
  InternalTagged result;
  ReadResult<void> done;
  if (*peek == '{') {
    ValueObject kept;
    done = read_container(reader, '{', [&]() -> ReadResult<void> {
      bool first = true;
      while (true) {
        auto more = reader.has_next_key(first);
        if (!more) return fail(std::move(more.error()));
        if (!*more) break;
        auto key = reader.parse_string();
        if (!key) return fail(std::move(key.error()));
        if (*key == def.tag_key) {
          // Tested before the second tag's value is read, so a repeated tag fails whatever it
          // holds.
          if (tag) return fail(duplicate_field(def.tag_key));
          if (auto colon = reader.object_colon(); !colon) return colon;
          auto index = read_tag_of(reader, def);
          if (!index) return fail(std::move(index.error()));
          tag = *index;
          continue;
        }
        if (auto colon = reader.object_colon(); !colon) return colon;
        auto member = reader.read_value();
        if (!member) return fail(std::move(member.error()));
        // Repeated keys other than the tag are kept as they come; read_record_content reports them
        // when they belong to a known field.
        kept.emplace_back(std::move(*key), std::move(*member));
      }
      if (!tag) return fail(missing_field(def.tag_key));
      return {};
    });
    result.rest = Value{std::move(kept)};
  } else if (*peek == '[') {
    ValueArray kept;
    done = read_container(reader, '[', [&]() -> ReadResult<void> {
      bool first = true;
      // In array form the tag has to be the first element, so an empty array counts as a missing
      // tag.
      auto more = reader.has_next_element(first);
      if (!more) return fail(std::move(more.error()));
      if (!*more) return fail(missing_field(def.tag_key));
      auto index = read_tag_of(reader, def);
      if (!index) return fail(std::move(index.error()));
      tag = *index;
      while (true) {
        // `first` carries on from the tag, so the remaining elements are read as a continuation of
        // the same list.
        more = reader.has_next_element(first);
        if (!more) return fail(std::move(more.error()));
        if (!*more) return {};
        auto element = reader.read_value();
        if (!element) return fail(std::move(element.error()));
        kept.push_back(std::move(*element));
      }
    });
    result.rest = Value{std::move(kept)};
  } else {
    return fail(reader.invalid_type_here(def.enum_expectation));
  }
  // Must come before `tag` is dereferenced: it may be empty after a failure, while both forms set
  // it whenever they succeed.
  if (!done) return fail(std::move(done.error()));
  result.index = *tag;
  return result;
}

ReadResult<InternalTagged> read_internal_tag_content(Value& value, const InternalTagDef& def) {
  InternalTagged result;
  if (ValueObject* object = value.object()) {
    std::optional<std::size_t> tag;
    ValueObject kept;
    for (auto& [key, member] : *object) {
      if (key == def.tag_key) {
        if (tag) return fail(duplicate_field(def.tag_key));
        auto index = read_tag_content_of(member, def);
        if (!index) return fail(std::move(index.error()));
        tag = *index;
        continue;
      }
      // Keys and members are moved out, so the caller's value is used up even if a later member
      // makes the call fail.
      kept.emplace_back(std::move(key), std::move(member));
    }
    if (!tag) return fail(missing_field(def.tag_key));
    result.index = *tag;
    result.rest = Value{std::move(kept)};
    return result;
  }
  if (ValueArray* array = value.array()) {
    if (array->empty()) return fail(missing_field(def.tag_key));
    auto index = read_tag_content_of(array->front(), def);
    if (!index) return fail(std::move(index.error()));
    result.index = *index;
    // Drops the tag and moves the others: `["a",5,6]` leaves `[5,6]`. The empty check above keeps
    // begin() + 1 within range.
    result.rest =
        Value{ValueArray(std::make_move_iterator(array->begin() + 1), std::make_move_iterator(array->end()))};
    return result;
  }
  return fail(invalid_type(describe(value), def.enum_expectation));
}

ReadResult<void> check_unit_rest(const Value& rest) {
  // The size no longer includes the tag, so `["a",5,6]` reports "invalid length 2, expected 0
  // elements in sequence".
  if (const ValueArray* array = rest.array(); array && !array->empty()) {
    return fail(invalid_length(array->size(), elements_in_sequence(0)));
  }
  return {};
}

}  // namespace velbrin::manager_json
