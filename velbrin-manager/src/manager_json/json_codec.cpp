/*
 * Reads the scalar JSON types, each either straight from text or from an already buffered value.
 * Both routes for integers end in the same range checks and so agree on what they accept; the text
 * route then adds the reader's position to the error. The container codecs in the header call
 * these readers for their elements.
 */
#include "manager_json/json_codec.h"

namespace velbrin::manager_json {

namespace {

// Separates a wrong value from a wrong type. For a maximum of 255, both 256 and -1 are invalid
// values, while a number of the floating kind is an invalid type whatever its size.
ReadResult<std::uint64_t> unsigned_from(const Number& n, std::uint64_t max, std::string_view width) {
  switch (n.kind) {
    case Number::Kind::unsigned_int:
      if (n.u > max) return fail(invalid_value(found::unsigned_integer(n.u), width));
      return n.u;
    case Number::Kind::signed_int:
      return fail(invalid_value(found::signed_integer(n.i), width));
    case Number::Kind::floating:
      break;
  }
  return fail(invalid_type(found::floating(n.d), width));
}

ReadResult<std::int64_t> signed_from(const Number& n, std::int64_t min, std::int64_t max,
                                     std::string_view width) {
  switch (n.kind) {
    case Number::Kind::unsigned_int:
      // Compared as unsigned before the cast, so 9223372036854775808 is refused for a 64-bit
      // target and does not wrap to a negative number. `max` must not be negative for this to
      // hold.
      if (n.u > static_cast<std::uint64_t>(max))
        return fail(invalid_value(found::unsigned_integer(n.u), width));
      return static_cast<std::int64_t>(n.u);
    case Number::Kind::signed_int:
      if (n.i < min || n.i > max) return fail(invalid_value(found::signed_integer(n.i), width));
      return n.i;
    case Number::Kind::floating:
      break;
  }
  return fail(invalid_type(found::floating(n.d), width));
}

// Only peeks at the first character, leaving the sign or digit for parse_number. Anything else is
// reported as a type error that names the expected width.
ReadResult<Number> read_number(TextReader& reader, std::string_view width) {
  const auto peek = reader.peek_non_ws();
  if (!peek) return fail(reader.peek_error(syntax::kEofValue));
  if (*peek != '-' && (*peek < '0' || *peek > '9')) return fail(reader.invalid_type_here(width));
  return reader.parse_number();
}

// Keeps the kind the value was buffered with, since the range checks depend on it. An empty result
// means that the value is not a number.
std::optional<Number> number_of(const Value& value) {
  if (auto* u = std::get_if<std::uint64_t>(&value.data)) return Number{Number::Kind::unsigned_int, *u, 0, 0};
  if (auto* i = std::get_if<std::int64_t>(&value.data)) return Number{Number::Kind::signed_int, 0, *i, 0};
  if (auto* d = std::get_if<double>(&value.data)) return Number{Number::Kind::floating, 0, 0, *d};
  return std::nullopt;
}

}  // namespace

// The first letter decides the kind of error: "5" is a wrong type, whereas "nul" is a malformed
// literal.
ReadResult<void> read_unit(TextReader& reader) {
  const auto peek = reader.peek_non_ws();
  if (!peek) return fail(reader.peek_error(syntax::kEofValue));
  if (*peek != 'n') return fail(reader.invalid_type_here(expect::kUnit));
  reader.eat();
  return reader.parse_literal_rest("ull");
}

ReadResult<void> read_unit_content(const Value& value) {
  if (!value.is_null()) return fail(invalid_type(describe(value), expect::kUnit));
  return {};
}

ReadResult<std::uint64_t> read_unsigned(TextReader& reader, std::uint64_t max, std::string_view width) {
  auto n = read_number(reader, width);
  if (!n) return fail(std::move(n.error()));
  auto v = unsigned_from(*n, max, width);
  // The range check knows nothing of the text, so its error gets a position here. Errors from
  // read_number already come from the reader and pass unchanged.
  if (!v) return fail(reader.fix(std::move(v.error())));
  return v;
}

// There is no reader here, so a failure carries no position of its own.
ReadResult<std::uint64_t> read_unsigned_content(const Value& value, std::uint64_t max,
                                                std::string_view width) {
  const auto n = number_of(value);
  if (!n) return fail(invalid_type(describe(value), width));
  return unsigned_from(*n, max, width);
}

ReadResult<std::int64_t> read_signed(TextReader& reader, std::int64_t min, std::int64_t max,
                                     std::string_view width) {
  auto n = read_number(reader, width);
  if (!n) return fail(std::move(n.error()));
  auto v = signed_from(*n, min, max, width);
  if (!v) return fail(reader.fix(std::move(v.error())));
  return v;
}

ReadResult<std::int64_t> read_signed_content(const Value& value, std::int64_t min, std::int64_t max,
                                             std::string_view width) {
  const auto n = number_of(value);
  if (!n) return fail(invalid_type(describe(value), width));
  return signed_from(*n, min, max, width);
}

ReadResult<std::string> Json<std::string>::read(TextReader& reader) {
  const auto peek = reader.peek_non_ws();
  if (!peek) return fail(reader.peek_error(syntax::kEofValue));
  if (*peek != '"') return fail(reader.invalid_type_here(expect::kString));
  return reader.parse_string();
}

ReadResult<std::string> Json<std::string>::read_content(Value& value) {
  std::string* text = value.string();
  if (!text) return fail(invalid_type(describe(value), expect::kString));
  // Moves the text out, so the buffered value must not be read for its content again.
  return std::move(*text);
}

ReadResult<bool> Json<bool>::read(TextReader& reader) {
  const auto peek = reader.peek_non_ws();
  if (!peek) return fail(reader.peek_error(syntax::kEofValue));
  if (*peek == 't' || *peek == 'f') {
    reader.eat();
    // The first letter has been consumed, so only the rest of the word is matched: "rue" after t,
    // "alse" after f.
    if (auto r = reader.parse_literal_rest(*peek == 't' ? "rue" : "alse"); !r)
      return fail(std::move(r.error()));
    return *peek == 't';
  }
  return fail(reader.invalid_type_here(expect::kBoolean));
}

ReadResult<bool> Json<bool>::read_content(Value& value) {
  if (const bool* b = std::get_if<bool>(&value.data)) return *b;
  return fail(invalid_type(describe(value), expect::kBoolean));
}

// Follows the string reader but names a path as the expected type in its errors.
ReadResult<std::filesystem::path> Json<std::filesystem::path>::read(TextReader& reader) {
  const auto peek = reader.peek_non_ws();
  if (!peek) return fail(reader.peek_error(syntax::kEofValue));
  if (*peek != '"') return fail(reader.invalid_type_here(expect::kPath));
  auto text = reader.parse_string();
  if (!text) return fail(std::move(text.error()));
  return std::filesystem::path(std::move(*text));
}

ReadResult<std::filesystem::path> Json<std::filesystem::path>::read_content(Value& value) {
  std::string* text = value.string();
  if (!text) return fail(invalid_type(describe(value), expect::kPath));
  return std::filesystem::path(std::move(*text));
}

ReadResult<Value> parse_document(std::string_view text) {
  TextReader reader(text);
  auto value = reader.read_value();
  if (!value) return value;
  // Without this step "1 2" would be accepted as the value 1.
  if (auto end = reader.finish(); !end) return fail(std::move(end.error()));
  return value;
}

}  // namespace velbrin::manager_json
