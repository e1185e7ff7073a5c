#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "manager_json/json_error.h"
#include "manager_json/json_value.h"

namespace velbrin::manager_json {

// A JSON number as the reader found it.
struct Number {
  enum class Kind { unsigned_int, signed_int, floating };
  Kind kind = Kind::unsigned_int;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double d = 0;

  std::string describe() const;
  Value to_value() const;
};

// A strict, forward-only JSON text reader over one document. It keeps the offset, a nesting
// budget (at most budget - 1 arrays and objects may be open at once) and gives every error
// the line and column it came out at. Record readers drive it member by member; nothing is
// read ahead except single bytes.
class TextReader {
 public:
  static constexpr int kDepthBudget = 128;

  explicit TextReader(std::string_view text, int depth_budget = kDepthBudget)
      : text_(text), remaining_depth_(depth_budget) {}

  // Skips white space (space, tab, line feed, carriage return) and returns the next byte.
  std::optional<char> peek_non_ws();
  void eat() { ++index_; }

  JsonError error(std::string_view message) const;       // positioned at the current offset
  JsonError peek_error(std::string_view message) const;  // positioned at the next byte
  JsonError fix(JsonError error) const;                  // adds the current position when missing

  // Opens one array or object level; fails with "recursion limit exceeded" when none is left.
  ReadResult<void> enter();
  void leave() { ++remaining_depth_; }

  // The next byte is the opening quote; reads the whole string with its escapes decoded.
  ReadResult<std::string> parse_string();
  // The next byte is "-" or a digit.
  ReadResult<Number> parse_number();
  // Reads the rest of a literal whose first byte was just consumed.
  ReadResult<void> parse_literal_rest(std::string_view rest);

  // Object and array walking. `first` starts true for a freshly opened object or array.
  ReadResult<bool> has_next_key(bool& first);
  ReadResult<bool> has_next_element(bool& first);
  ReadResult<void> object_colon();
  ReadResult<void> end_object();
  ReadResult<void> end_array();

  // Passes over one complete, well-formed value of any nesting without using the budget.
  ReadResult<void> skip_value();
  // Parses one complete value into memory, using the budget for each level.
  ReadResult<Value> read_value();
  // The invalid-type error for the value ahead, naming what was found (scalars are consumed).
  JsonError invalid_type_here(std::string_view expected);
  // After the outermost value: only white space may follow.
  ReadResult<void> finish();

 private:
  std::optional<char> peek() const {
    if (index_ >= text_.size()) return std::nullopt;
    return text_[index_];
  }
  JsonError at(std::string_view message, std::size_t index) const;
  // Reads a string after its opening quote; the decoded text goes to `out` unless it is null.
  ReadResult<void> scan_string(std::string* out);
  ReadResult<std::uint32_t> parse_hex4();
  ReadResult<void> append_escape(std::string& out);
  ReadResult<double> parse_float_tail(bool positive, std::size_t start);
  ReadResult<void> skip_key_and_colon();

  std::string_view text_;
  std::size_t index_ = 0;
  int remaining_depth_;
};

}  // namespace velbrin::manager_json
