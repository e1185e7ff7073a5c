#pragma once

#include <cassert>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "manager_json/json_codec.h"

namespace velbrin::manager_json {

enum class UnknownKeys { skip, reject };

// One member of a record: its key, how its value is read (text, buffered) and written, and
// whether it may be missing (optional members are absent then).
template <class R>
struct FieldDef {
  std::string_view key;
  ReadResult<void> (*read)(TextReader&, R&);
  ReadResult<void> (*read_content)(Value&, R&);
  WriteResult (*write)(JsonWriter&, const R&);
  bool optional = false;
};

// How a record reads and writes: its members in declaration order, what it does with keys it
// does not know, and its expectation texts.
template <class R>
struct RecordDef {
  std::string_view type_expectation;          // wrong JSON kind, from text ("struct RunRef")
  std::string_view length_expectation;        // array too short ("struct RunRef with 3 elements")
  std::string_view content_type_expectation;  // wrong kind in a buffered value
  UnknownKeys unknown_keys;
  std::span<const FieldDef<R>> fields;
};

namespace detail {

template <class M>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
  using Record = R;
  using Type = T;
};

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

template <auto M, class Codec>
ReadResult<void> read_member(TextReader& reader, typename MemberOf<decltype(M)>::Record& record) {
  auto value = Codec::read(reader);
  if (!value) return fail(std::move(value.error()));
  record.*M = std::move(*value);
  return {};
}

template <auto M, class Codec>
ReadResult<void> read_member_content(Value& content, typename MemberOf<decltype(M)>::Record& record) {
  auto value = Codec::read_content(content);
  if (!value) return fail(std::move(value.error()));
  record.*M = std::move(*value);
  return {};
}

template <auto M, class Codec>
WriteResult write_member(JsonWriter& writer, const typename MemberOf<decltype(M)>::Record& record) {
  return Codec::write(writer, record.*M);
}

std::vector<std::string_view> keys_of(const auto& fields) {
  std::vector<std::string_view> keys;
  for (const auto& field : fields) keys.push_back(field.key);
  return keys;
}

// The most members a record may declare (the size of the readers' seen-member table).
inline constexpr std::size_t kMaxFields = 16;

}  // namespace detail

// A member read and written by its type's codec (or by the codec given).
template <auto M, class Codec = Json<typename detail::MemberOf<decltype(M)>::Type>>
constexpr FieldDef<typename detail::MemberOf<decltype(M)>::Record> field(std::string_view key) {
  return {key, &detail::read_member<M, Codec>, &detail::read_member_content<M, Codec>,
          &detail::write_member<M, Codec>, detail::kIsOptional<typename detail::MemberOf<decltype(M)>::Type>};
}

// Reads a record from text: object form (members in any order) or array form (values in
// declaration order); anything else is the invalid-type error.
template <class R>
ReadResult<R> read_record(TextReader& reader, const RecordDef<R>& def) {
  static_assert(std::is_default_constructible_v<R>);
  const auto peek = reader.peek_non_ws();
  if (!peek) return fail(reader.peek_error(syntax::kEofValue));
  R record{};
  const auto& fields = def.fields;
  ReadResult<void> done;
  if (*peek == '{') {
    done = read_container(reader, '{', [&]() -> ReadResult<void> {
      assert(fields.size() <= detail::kMaxFields);
      bool seen[detail::kMaxFields] = {};
      bool first = true;
      while (true) {
        auto more = reader.has_next_key(first);
        if (!more) return fail(std::move(more.error()));
        if (!*more) break;
        auto key = reader.parse_string();
        if (!key) return fail(std::move(key.error()));
        std::size_t index = 0;
        while (index < fields.size() && fields[index].key != *key) ++index;
        if (index == fields.size()) {
          if (def.unknown_keys == UnknownKeys::reject)
            return fail(unknown_field(*key, detail::keys_of(fields)));
          if (auto colon = reader.object_colon(); !colon) return colon;
          if (auto skipped = reader.skip_value(); !skipped) return skipped;
          continue;
        }
        if (seen[index]) return fail(duplicate_field(fields[index].key));
        if (auto colon = reader.object_colon(); !colon) return colon;
        if (auto read = fields[index].read(reader, record); !read) return read;
        seen[index] = true;
      }
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!seen[i] && !fields[i].optional) return fail(missing_field(fields[i].key));
      }
      return {};
    });
  } else if (*peek == '[') {
    done = read_container(reader, '[', [&]() -> ReadResult<void> {
      bool first = true;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        auto more = reader.has_next_element(first);
        if (!more) return fail(std::move(more.error()));
        if (!*more) return fail(invalid_length(i, def.length_expectation));
        if (auto read = fields[i].read(reader, record); !read) return read;
      }
      return {};
    });
  } else {
    return fail(reader.invalid_type_here(def.type_expectation));
  }
  if (!done) return fail(std::move(done.error()));
  return record;
}

// Reads a record from a buffered value by the same rules. An over-long array fails with the
// invalid-length error "N elements in sequence".
template <class R>
ReadResult<R> read_record_content(Value& value, const RecordDef<R>& def) {
  R record{};
  const auto& fields = def.fields;
  if (ValueObject* object = value.object()) {
    assert(fields.size() <= detail::kMaxFields);
    bool seen[detail::kMaxFields] = {};
    for (auto& [key, member] : *object) {
      std::size_t index = 0;
      while (index < fields.size() && fields[index].key != key) ++index;
      if (index == fields.size()) {
        if (def.unknown_keys == UnknownKeys::reject) return fail(unknown_field(key, detail::keys_of(fields)));
        continue;
      }
      if (seen[index]) return fail(duplicate_field(fields[index].key));
      if (auto read = fields[index].read_content(member, record); !read) return fail(std::move(read.error()));
      seen[index] = true;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (!seen[i] && !fields[i].optional) return fail(missing_field(fields[i].key));
    }
    return record;
  }
  if (ValueArray* array = value.array()) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i >= array->size()) return fail(invalid_length(i, def.length_expectation));
      if (auto read = fields[i].read_content((*array)[i], record); !read)
        return fail(std::move(read.error()));
    }
    if (array->size() > fields.size()) {
      return fail(invalid_length(array->size(), elements_in_sequence(fields.size())));
    }
    return record;
  }
  return fail(invalid_type(describe(value), def.content_type_expectation));
}

// Writes the members of a record (without braces) in declaration order.
template <class R>
WriteResult write_record_members(JsonWriter& writer, const R& record, const RecordDef<R>& def) {
  for (const auto& field : def.fields) {
    if (auto r = writer.key(field.key); !r) return r;
    if (auto r = field.write(writer, record); !r) return r;
  }
  return {};
}

template <class R>
WriteResult write_record(JsonWriter& writer, const R& record, const RecordDef<R>& def) {
  if (auto r = writer.begin_object(); !r) return r;
  if (auto r = write_record_members(writer, record, def); !r) return r;
  return writer.end_object();
}

// The codec of a record defined by a RecordDef.
template <class R, const RecordDef<R>& Def>
struct RecordJson {
  static ReadResult<R> read(TextReader& reader) { return read_record(reader, Def); }
  static ReadResult<R> read_content(Value& value) { return read_record_content(value, Def); }
  static WriteResult write(JsonWriter& writer, const R& record) { return write_record(writer, record, Def); }
};

// Declares the codec of a type (inside namespace velbrin::manager_json).
#define VELBRIN_JSON_CODEC(Type)                                 \
  template <>                                                    \
  struct Json<Type> {                                            \
    static ReadResult<Type> read(TextReader& reader);            \
    static ReadResult<Type> read_content(Value& value);          \
    static WriteResult write(JsonWriter& writer, const Type& v); \
  }

// Defines a declared codec from a RecordDef.
#define VELBRIN_JSON_RECORD_CODEC(Type, def)                                                          \
  ReadResult<Type> Json<Type>::read(TextReader& reader) { return read_record(reader, def); }          \
  ReadResult<Type> Json<Type>::read_content(Value& value) { return read_record_content(value, def); } \
  WriteResult Json<Type>::write(JsonWriter& writer, const Type& v) { return write_record(writer, v, def); }

// ---- Externally tagged enumerations ----

// The variant name of an externally tagged value read from text. `has_content`: the value was
// the one-member object form and the reader stands after the colon, one level entered.
struct ExternalTag {
  std::size_t index = 0;
  bool has_content = false;
};

ReadResult<std::size_t> match_variant(std::string_view name, std::span<const std::string_view> names);
ReadResult<ExternalTag> read_external_tag(TextReader& reader, std::span<const std::string_view> names);
// The member name and colon of a one-member object whose opening brace was consumed.
ReadResult<std::size_t> read_external_name(TextReader& reader, std::span<const std::string_view> names);
// After the variant's value: the object must close here ("expected value" otherwise).
ReadResult<void> finish_external(TextReader& reader);

struct ExternalTagContent {
  std::size_t index = 0;
  Value* content = nullptr;  // the member's value, or none for the bare string form
};
ReadResult<ExternalTagContent> read_external_tag_content(Value& value,
                                                         std::span<const std::string_view> names);

// A bare variant name given for a variant with data.
JsonError unit_variant_error(bool newtype);

enum class VariantShape { unit, newtype, structure };

template <class E>
struct VariantDef {
  VariantShape shape = VariantShape::unit;
  ReadResult<E> (*read)(TextReader&) = nullptr;  // the variant's data (not for unit variants)
  ReadResult<E> (*read_content)(Value&) = nullptr;
  E (*unit)() = nullptr;  // the value of a unit variant
};

template <class E>
struct EnumDef {
  std::span<const std::string_view> names;
  std::span<const VariantDef<E>> variants;
};

namespace detail {
template <class E, class V>
ReadResult<E> read_as(TextReader& reader) {
  auto v = Json<V>::read(reader);
  if (!v) return fail(std::move(v.error()));
  return E(std::move(*v));
}
template <class E, class V>
ReadResult<E> read_content_as(Value& value) {
  auto v = Json<V>::read_content(value);
  if (!v) return fail(std::move(v.error()));
  return E(std::move(*v));
}
template <class E, class V>
E make_unit() {
  return E(V{});
}
}  // namespace detail

template <class E, class V>
constexpr VariantDef<E> struct_variant() {
  return {VariantShape::structure, &detail::read_as<E, V>, &detail::read_content_as<E, V>, nullptr};
}
template <class E, class V>
constexpr VariantDef<E> newtype_variant() {
  return {VariantShape::newtype, &detail::read_as<E, V>, &detail::read_content_as<E, V>, nullptr};
}
template <class E, class V>
constexpr VariantDef<E> unit_variant() {
  return {VariantShape::unit, nullptr, nullptr, &detail::make_unit<E, V>};
}

template <class E>
ReadResult<E> read_variant_data(TextReader& reader, const VariantDef<E>& variant) {
  if (variant.shape != VariantShape::unit) return variant.read(reader);
  if (auto unit = read_unit(reader); !unit) return fail(std::move(unit.error()));
  return variant.unit();
}

template <class E>
ReadResult<E> read_external_enum(TextReader& reader, const EnumDef<E>& def) {
  auto tag = read_external_tag(reader, def.names);
  if (!tag) return fail(std::move(tag.error()));
  const VariantDef<E>& variant = def.variants[tag->index];
  if (!tag->has_content) {
    if (variant.shape == VariantShape::unit) return variant.unit();
    return fail(unit_variant_error(variant.shape == VariantShape::newtype));
  }
  auto value = read_variant_data(reader, variant);
  if (!value) return value;
  if (auto end = finish_external(reader); !end) return fail(std::move(end.error()));
  return value;
}

template <class E>
ReadResult<E> read_external_enum_content(Value& value, const EnumDef<E>& def) {
  auto tag = read_external_tag_content(value, def.names);
  if (!tag) return fail(std::move(tag.error()));
  const VariantDef<E>& variant = def.variants[tag->index];
  if (variant.shape == VariantShape::unit) {
    if (tag->content) {
      if (auto unit = read_unit_content(*tag->content); !unit) return fail(std::move(unit.error()));
    }
    return variant.unit();
  }
  if (!tag->content) return fail(unit_variant_error(variant.shape == VariantShape::newtype));
  return variant.read_content(*tag->content);
}

// An enumeration whose variants are all without data, held as a C++ enum.
template <class E>
struct UnitEnumJson {
  static ReadResult<E> read(TextReader& reader, std::span<const std::string_view> names) {
    auto tag = read_external_tag(reader, names);
    if (!tag) return fail(std::move(tag.error()));
    if (tag->has_content) {
      if (auto unit = read_unit(reader); !unit) return fail(std::move(unit.error()));
      if (auto end = finish_external(reader); !end) return fail(std::move(end.error()));
    }
    return static_cast<E>(tag->index);
  }
  static ReadResult<E> read_content(Value& value, std::span<const std::string_view> names) {
    auto tag = read_external_tag_content(value, names);
    if (!tag) return fail(std::move(tag.error()));
    if (tag->content) {
      if (auto unit = read_unit_content(*tag->content); !unit) return fail(std::move(unit.error()));
    }
    return static_cast<E>(tag->index);
  }
  static WriteResult write(JsonWriter& writer, E value, std::span<const std::string_view> names) {
    return writer.string(names[static_cast<std::size_t>(value)]);
  }
};

// Writes {"Name":<members>} for a variant with named members.
template <class R>
WriteResult write_struct_variant(JsonWriter& writer, std::string_view name, const R& record,
                                 const RecordDef<R>& def) {
  if (auto r = writer.begin_object(); !r) return r;
  if (auto r = writer.key(name); !r) return r;
  if (auto r = write_record(writer, record, def); !r) return r;
  return writer.end_object();
}

// ---- Internally tagged enumerations ----

// The tag of an internally tagged value and what is left of it: the other members in document
// order (object form) or the values after the tag (array form).
struct InternalTagged {
  std::size_t index = 0;
  Value rest;
};

struct InternalTagDef {
  std::string_view tag_key;           // "kind"
  std::string_view enum_expectation;  // "internally tagged enum NativeCommandEvent"
  std::span<const std::string_view> tags;
  // The record's own tag readers; without them the tag is matched against `tags`.
  ReadResult<std::size_t> (*read_tag)(TextReader&) = nullptr;
  ReadResult<std::size_t> (*read_tag_content)(const Value&) = nullptr;
};

// A variant's name given as a JSON string, by its index in `names`.
ReadResult<std::size_t> read_variant_tag(TextReader& reader, std::span<const std::string_view> names);
// A held tag: the name, or the variant's index as a non-negative integer.
ReadResult<std::size_t> read_variant_tag_content(const Value& value, std::span<const std::string_view> names);

ReadResult<InternalTagged> read_internal_tag(TextReader& reader, const InternalTagDef& def);
ReadResult<InternalTagged> read_internal_tag_content(Value& value, const InternalTagDef& def);
// A variant without data: object members are ignored, array values are refused.
ReadResult<void> check_unit_rest(const Value& rest);

template <class E>
struct InternalVariantDef {
  ReadResult<E> (*read_rest)(Value&) = nullptr;  // variants with members: reads them from the rest
  E (*unit)() = nullptr;                         // variants without data
};

template <class E, class V>
constexpr InternalVariantDef<E> internal_struct_variant() {
  return {&detail::read_content_as<E, V>, nullptr};
}
template <class E, class V>
constexpr InternalVariantDef<E> internal_unit_variant() {
  return {nullptr, &detail::make_unit<E, V>};
}

template <class E>
ReadResult<E> read_internal_variant(InternalTagged& tagged, std::span<const InternalVariantDef<E>> variants) {
  const InternalVariantDef<E>& variant = variants[tagged.index];
  if (variant.unit) {
    if (auto rest = check_unit_rest(tagged.rest); !rest) return fail(std::move(rest.error()));
    return variant.unit();
  }
  return variant.read_rest(tagged.rest);
}

// From text: the value is buffered past its tag; an error in its members points just after it.
template <class E>
ReadResult<E> read_internal_enum(TextReader& reader, const InternalTagDef& def,
                                 std::span<const InternalVariantDef<E>> variants) {
  auto tagged = read_internal_tag(reader, def);
  if (!tagged) return fail(std::move(tagged.error()));
  auto value = read_internal_variant(*tagged, variants);
  if (!value) return fail(reader.fix(std::move(value.error())));
  return value;
}

template <class E>
ReadResult<E> read_internal_enum_content(Value& value, const InternalTagDef& def,
                                         std::span<const InternalVariantDef<E>> variants) {
  auto tagged = read_internal_tag_content(value, def);
  if (!tagged) return fail(std::move(tagged.error()));
  return read_internal_variant(*tagged, variants);
}

// Writes {"<tag key>":"<tag>", members...}; the tag member comes first.
template <class R>
WriteResult write_internal_variant(JsonWriter& writer, const InternalTagDef& def, std::size_t index,
                                   const R& record, const RecordDef<R>* members) {
  if (auto r = writer.begin_object(); !r) return r;
  if (auto r = writer.key(def.tag_key); !r) return r;
  if (auto r = writer.string(def.tags[index]); !r) return r;
  if (members) {
    if (auto r = write_record_members(writer, record, *members); !r) return r;
  }
  return writer.end_object();
}

}  // namespace velbrin::manager_json
