#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "base/io_error.h"

namespace velbrin::manager_json {

// One reading error: its text and, when known, where in the document it came out.
struct JsonError {
  std::string message;
  std::uint64_t line = 0;  // 0 while the position is not known
  std::uint64_t column = 0;

  bool has_position() const { return line != 0; }
  // The text users see: the message, then " at line L column C" when the position is known.
  std::string text() const;

  friend bool operator==(const JsonError&, const JsonError&) = default;
};

template <class T>
using ReadResult = expected<T, JsonError>;
using WriteResult = expected<void, IoError>;

// Syntax texts of the reader.
namespace syntax {
inline constexpr std::string_view kEofValue = "EOF while parsing a value";
inline constexpr std::string_view kEofObject = "EOF while parsing an object";
inline constexpr std::string_view kEofList = "EOF while parsing a list";
inline constexpr std::string_view kEofString = "EOF while parsing a string";
inline constexpr std::string_view kExpectedValue = "expected value";
inline constexpr std::string_view kExpectedIdent = "expected ident";
inline constexpr std::string_view kExpectedColon = "expected `:`";
inline constexpr std::string_view kExpectedListCommaOrEnd = "expected `,` or `]`";
inline constexpr std::string_view kExpectedObjectCommaOrEnd = "expected `,` or `}`";
inline constexpr std::string_view kKeyMustBeString = "key must be a string";
inline constexpr std::string_view kTrailingComma = "trailing comma";
inline constexpr std::string_view kTrailingCharacters = "trailing characters";
inline constexpr std::string_view kRecursionLimit = "recursion limit exceeded";
inline constexpr std::string_view kInvalidNumber = "invalid number";
inline constexpr std::string_view kNumberOutOfRange = "number out of range";
inline constexpr std::string_view kInvalidEscape = "invalid escape";
inline constexpr std::string_view kInvalidCodePoint = "invalid unicode code point";
inline constexpr std::string_view kLoneSurrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view kEofHexEscape = "unexpected end of hex escape";
inline constexpr std::string_view kControlCharacter =
    "control character (\\u0000-\\u001F) found while parsing a string";
}  // namespace syntax

// Writing error texts.
inline constexpr std::string_view kPathNotUtf8 = "path contains invalid UTF-8 characters";

// Descriptions of what was found, for the invalid-type and invalid-value errors.
namespace found {
inline constexpr std::string_view kNull = "null";
inline constexpr std::string_view kMap = "map";
inline constexpr std::string_view kSequence = "sequence";
inline constexpr std::string_view kUnitVariant = "unit variant";
std::string boolean(bool value);
std::string unsigned_integer(std::uint64_t value);
std::string signed_integer(std::int64_t value);
std::string floating(double value);
std::string string(std::string_view value);
}  // namespace found

// Expectation texts shared by many readers.
namespace expect {
inline constexpr std::string_view kString = "a string";
inline constexpr std::string_view kBoolean = "a boolean";
inline constexpr std::string_view kSequence = "a sequence";
inline constexpr std::string_view kMap = "a map";
inline constexpr std::string_view kUnit = "unit";
inline constexpr std::string_view kPath = "path string";
inline constexpr std::string_view kStructVariant = "struct variant";
inline constexpr std::string_view kNewtypeVariant = "newtype variant";
inline constexpr std::string_view kStringOrMap = "string or map";
inline constexpr std::string_view kSingleKeyMap = "map with a single key";
inline constexpr std::string_view kVariantIdentifier = "variant identifier";
}  // namespace expect

JsonError custom_error(std::string message);
JsonError missing_field(std::string_view field);
JsonError duplicate_field(std::string_view field);
JsonError unknown_field(std::string_view field, std::span<const std::string_view> expected);
JsonError unknown_variant(std::string_view variant, std::span<const std::string_view> expected);
JsonError invalid_length(std::uint64_t length, std::string_view expected);
JsonError invalid_type(std::string_view found, std::string_view expected);
JsonError invalid_value(std::string_view found, std::string_view expected);

// "1 element in sequence" / "N elements in sequence".
std::string elements_in_sequence(std::uint64_t count);
// "variant index 0 <= i < N".
std::string variant_index_expectation(std::uint64_t count);

// A writing failure of the record writers (kind other).
IoError write_error(std::string_view message);

}  // namespace velbrin::manager_json
