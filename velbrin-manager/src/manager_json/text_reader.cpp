/*
 * Reads JSON text in one forward pass through a cursor, index_, which the reading methods share
 * and advance. A caller can build a whole Value with read_value, step through a container by
 * pairing has_next_key or has_next_element with the matching end call, or pass over a value with
 * skip_value. The first failure is returned at once with a line and column worked out from the
 * cursor, which is not put back, so reading cannot resume after it. finish comes last and checks
 * that nothing but white space remains.
 */
#include "manager_json/text_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/utf8.h"

namespace velbrin::manager_json {

// kind decides which of u, i and d counts; parse_number sets the other two to 0.
std::string Number::describe() const {
  switch (kind) {
    case Kind::unsigned_int:
      return found::unsigned_integer(u);
    case Kind::signed_int:
      return found::signed_integer(i);
    case Kind::floating:
      break;
  }
  return found::floating(d);
}

Value Number::to_value() const {
  switch (kind) {
    case Kind::unsigned_int:
      return Value{u};
    case Kind::signed_int:
      return Value{i};
    case Kind::floating:
      break;
  }
  return Value{d};
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Moves past white space but leaves the character it finds unread, so a second call gives the same
// answer.
std::optional<char> TextReader::peek_non_ws() {
  while (index_ < text_.size()) {
    const char c = text_[index_];
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return c;
    ++index_;
  }
  return std::nullopt;
}

JsonError TextReader::at(std::string_view message, std::size_t index) const {
  const std::string_view before = text_.substr(0, index);
  const auto last_newline = before.rfind('\n');
  const std::size_t line_start = last_newline == std::string_view::npos ? 0 : last_newline + 1;
  const auto newlines =
      static_cast<std::uint64_t>(std::count(before.begin(), before.begin() + line_start, '\n'));
  return JsonError{std::string(message), newlines + 1, index - line_start};
}

JsonError TextReader::error(std::string_view message) const { return at(message, index_); }

// For a culprit that is still unread: one past the cursor gives it the same column that error
// gives a character already consumed. At the end of the text the index stops at the text's size.
JsonError TextReader::peek_error(std::string_view message) const {
  return at(message, std::min(text_.size(), index_ + 1));
}

// A position already set is kept, so an error from deeper down is not moved to the current cursor.
JsonError TextReader::fix(JsonError error) const {
  if (error.has_position()) return error;
  JsonError positioned = at(error.message, index_);
  return positioned;
}

// Called before the bracket is consumed, so that the error points at it. A budget of 3 allows two
// open containers, going 3, 2, 1, and refuses the third.
ReadResult<void> TextReader::enter() {
  if (remaining_depth_ <= 1) return fail(peek_error(syntax::kRecursionLimit));
  --remaining_depth_;
  return {};
}

// The cursor must not be past the end, or the unsigned subtraction would wrap. Each digit shifts
// the value by four bits: 00e9 runs through 0, 0, 14 and ends at 233.
ReadResult<std::uint32_t> TextReader::parse_hex4() {
  if (text_.size() - index_ < 4) {
    index_ = text_.size();
    return fail(error(syntax::kEofString));
  }
  std::uint32_t value = 0;
  for (int n = 0; n < 4; ++n) {
    const char c = text_[index_++];
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return fail(error(syntax::kInvalidEscape));
    }
    value = value * 16 + digit;
  }
  return value;
}

namespace {

}  // namespace

// The backslash was consumed.
ReadResult<void> TextReader::append_escape(std::string& out) {
  if (index_ >= text_.size()) return fail(error(syntax::kEofString));
  const char c = text_[index_++];
  switch (c) {
    case '"':
      out += '"';
      return {};
    case '\\':
      out += '\\';
      return {};
    case '/':
      out += '/';
      return {};
    case 'b':
      out += '\b';
      return {};
    case 'f':
      out += '\f';
      return {};
    case 'n':
      out += '\n';
      return {};
    case 'r':
      out += '\r';
      return {};
    case 't':
      out += '\t';
      return {};
    case 'u':
      break;
    default:
      return fail(error(syntax::kInvalidEscape));
  }
  auto first = parse_hex4();
  if (!first) return fail(first.error());
  std::uint32_t cp = *first;
  // A low half cannot come first; it is accepted only after a high one.
  if (cp >= 0xDC00 && cp <= 0xDFFF) return fail(error(syntax::kLoneSurrogate));
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    if (text_.substr(index_, 2) != "\\u") {
      // With fewer than two characters left the text was cut off, which is told apart from a high
      // half followed by something else.
      if (index_ + 2 > text_.size()) {
        index_ = text_.size();
        return fail(error(syntax::kEofString));
      }
      return fail(error(syntax::kEofHexEscape));
    }
    index_ += 2;
    auto second = parse_hex4();
    if (!second) return fail(second.error());
    if (*second < 0xDC00 || *second > 0xDFFF) return fail(error(syntax::kLoneSurrogate));
    // Each half carries 10 bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
    cp = 0x10000 + ((cp - 0xD800) << 10) + (*second - 0xDC00);
  }
  append_utf8(out, cp);
  return {};
}

// Starts on the opening quote and ends past the closing one. With a null out the string gets the
// same checks but is not kept, so a skipped string fails just where a parsed one would.
ReadResult<void> TextReader::scan_string(std::string* out) {
  ++index_;  // the opening quote
  std::string scratch;
  std::size_t run_start = index_;
  // Escapes are ASCII, so no UTF-8 sequence spans one: checking each raw run checks the text.
  const auto close_run = [&]() -> bool {
    const std::string_view run = text_.substr(run_start, index_ - run_start);
    if (!is_valid_utf8(run)) return false;
    if (out) out->append(run);
    return true;
  };
  while (true) {
    if (index_ >= text_.size()) return fail(error(syntax::kEofString));
    const auto c = static_cast<unsigned char>(text_[index_]);
    if (c == '"') {
      // UTF-8 is checked when a run ends, so the error position is the end of the run and not the
      // bad byte.
      if (!close_run()) return fail(error(syntax::kInvalidCodePoint));
      ++index_;
      return {};
    }
    if (c == '\\') {
      if (!close_run()) return fail(error(syntax::kInvalidCodePoint));
      ++index_;
      // A skipped escape still has to be decoded to be checked; scratch takes the result and is
      // emptied each time.
      scratch.clear();
      if (auto escaped = append_escape(out ? *out : scratch); !escaped) return escaped;
      run_start = index_;
      continue;
    }
    if (c < 0x20) {
      ++index_;
      return fail(error(syntax::kControlCharacter));
    }
    ++index_;
  }
}

ReadResult<std::string> TextReader::parse_string() {
  std::string out;
  if (auto scanned = scan_string(&out); !scanned) return fail(std::move(scanned.error()));
  return out;
}

// The caller has consumed the first letter. What follows the literal is not looked at: nullx
// passes here, and the next read stops at the x.
ReadResult<void> TextReader::parse_literal_rest(std::string_view rest) {
  for (const char expected : rest) {
    if (index_ >= text_.size()) return fail(error(syntax::kEofValue));
    if (text_[index_++] != expected) return fail(error(syntax::kExpectedIdent));
  }
  return {};
}

// The digits before any fraction were read; `start` is where the number's text began.
ReadResult<double> TextReader::parse_float_tail(bool positive, std::size_t start) {
  // Digits are left over here when the integer part was too long for 64 bits.
  while (auto c = peek()) {
    if (!is_digit(*c)) break;
    ++index_;
  }
  if (peek() == '.') {
    ++index_;
    bool any = false;
    while (auto c = peek()) {
      if (!is_digit(*c)) break;
      ++index_;
      any = true;
    }
    // A point needs a digit after it, so 1. fails, with one error at the end of the text and
    // another before a different character.
    if (!any) return fail(peek() ? peek_error(syntax::kInvalidNumber) : peek_error(syntax::kEofValue));
  }
  if (peek() == 'e' || peek() == 'E') {
    ++index_;
    if (peek() == '+' || peek() == '-') ++index_;
    if (index_ >= text_.size()) return fail(error(syntax::kEofValue));
    if (!is_digit(text_[index_])) {
      ++index_;
      return fail(error(syntax::kInvalidNumber));
    }
    while (auto c = peek()) {
      if (!is_digit(*c)) break;
      ++index_;
    }
  }
  // start lies after any minus sign, so the digits are converted as a positive number and negated
  // on return.
  const std::string_view digits = text_.substr(start, index_ - start);
  double value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars gives the same code for too large and too small. A minus after the e is taken as
  // too small: 1e-400 becomes 0, while 1e400 is an error.
  if (ec == std::errc::result_out_of_range) {
    const auto exponent = digits.find_first_of("eE");
    const bool underflow =
        exponent != std::string_view::npos && exponent + 1 < digits.size() && digits[exponent + 1] == '-';
    if (!underflow) return fail(error(syntax::kNumberOutOfRange));
    value = 0;
  } else if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
    return fail(error(syntax::kNumberOutOfRange));
  }
  return positive ? value : -value;
}

// Gathers the integer part exactly and turns to floating point when a fraction, an exponent or the
// size calls for it. The cursor must be on the minus sign or the first digit.
ReadResult<Number> TextReader::parse_number() {
  bool positive = true;
  if (peek() == '-') {
    ++index_;
    positive = false;
  }
  const std::size_t start = index_;
  if (index_ >= text_.size()) return fail(error(syntax::kEofValue));
  const char first = text_[index_++];
  if (!is_digit(first)) return fail(error(syntax::kInvalidNumber));
  std::uint64_t significand = static_cast<std::uint64_t>(first - '0');
  if (first == '0') {
    // A leading zero must stand alone: 0 and 0.5 pass, 01 fails.
    if (auto c = peek(); c && is_digit(*c)) return fail(peek_error(syntax::kInvalidNumber));
  } else {
    while (auto c = peek()) {
      if (!is_digit(*c)) break;
      const auto digit = static_cast<std::uint64_t>(*c - '0');
      // Tested before multiplying, so the product cannot overflow. 18446744073709551615 still
      // fits; with a last digit of 6 the bound is 1844674407370955160, one below the significand,
      // and the number becomes a double.
      if (significand > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        // Too long for 64 bits: the number is read as floating point.
        auto d = parse_float_tail(positive, start);
        if (!d) return fail(d.error());
        return Number{Number::Kind::floating, 0, 0, *d};
      }
      significand = significand * 10 + digit;
      ++index_;
    }
  }
  if (peek() == '.' || peek() == 'e' || peek() == 'E') {
    auto d = parse_float_tail(positive, start);
    if (!d) return fail(d.error());
    return Number{Number::Kind::floating, 0, 0, *d};
  }
  if (positive) return Number{Number::Kind::unsigned_int, significand, 0, 0};
  // -0 and anything below the signed range are floating point.
  if (significand == 0 ||
      significand > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
    return Number{Number::Kind::floating, 0, 0, -static_cast<double>(significand)};
  }
  // The unsigned negation wraps and the cast makes it negative, so even 2^63, which has no
  // positive int64_t form, gives the lowest value.
  const auto negative = static_cast<std::int64_t>(0 - significand);
  return Number{Number::Kind::signed_int, 0, negative, 0};
}

// True leaves the cursor on the key's opening quote, false on the closing brace, which end_object
// still has to consume. The caller starts with first set to true; it is cleared at the first key,
// and from then on a comma is required.
ReadResult<bool> TextReader::has_next_key(bool& first) {
  const auto c = peek_non_ws();
  if (!c) return fail(peek_error(syntax::kEofObject));
  if (*c == '}') return false;
  if (first) {
    first = false;
    if (*c == '"') return true;
    return fail(peek_error(syntax::kKeyMustBeString));
  }
  if (*c != ',') return fail(peek_error(syntax::kExpectedObjectCommaOrEnd));
  ++index_;
  const auto next = peek_non_ws();
  if (!next) return fail(peek_error(syntax::kEofValue));
  if (*next == '"') return true;
  if (*next == '}') return fail(peek_error(syntax::kTrailingComma));
  return fail(peek_error(syntax::kKeyMustBeString));
}

// Works like has_next_key, but does not check how the element begins: in [,1] the first call
// returns true, and reading the element fails at the comma.
ReadResult<bool> TextReader::has_next_element(bool& first) {
  const auto c = peek_non_ws();
  if (!c) return fail(peek_error(syntax::kEofList));
  if (*c == ']') return false;
  if (first) {
    first = false;
    return true;
  }
  if (*c != ',') return fail(peek_error(syntax::kExpectedListCommaOrEnd));
  ++index_;
  const auto next = peek_non_ws();
  if (!next) return fail(peek_error(syntax::kEofValue));
  if (*next == ']') return fail(peek_error(syntax::kTrailingComma));
  return true;
}

ReadResult<void> TextReader::object_colon() {
  const auto c = peek_non_ws();
  if (!c) return fail(peek_error(syntax::kEofObject));
  if (*c != ':') return fail(peek_error(syntax::kExpectedColon));
  ++index_;
  return {};
}

// After has_next_key has returned false this just consumes the brace. The errors concern a caller
// that stops before the last member.
ReadResult<void> TextReader::end_object() {
  const auto c = peek_non_ws();
  if (!c) return fail(peek_error(syntax::kEofObject));
  if (*c == '}') {
    ++index_;
    return {};
  }
  if (*c == ',') return fail(peek_error(syntax::kTrailingComma));
  return fail(peek_error(syntax::kTrailingCharacters));
}

ReadResult<void> TextReader::end_array() {
  const auto c = peek_non_ws();
  if (!c) return fail(peek_error(syntax::kEofList));
  if (*c == ']') {
    ++index_;
    return {};
  }
  if (*c == ',') {
    // Steps over the comma so that a trailing one is reported at the bracket behind it; anything
    // else there means the array goes on past what was read.
    ++index_;
    const auto next = peek_non_ws();
    if (next == ']') return fail(peek_error(syntax::kTrailingComma));
  }
  return fail(peek_error(syntax::kTrailingCharacters));
}

// Leaves the cursor right after the colon, where the member's value is expected.
ReadResult<void> TextReader::skip_key_and_colon() {
  const auto c = peek_non_ws();
  if (!c) return fail(peek_error(syntax::kEofObject));
  if (*c != '"') return fail(peek_error(syntax::kKeyMustBeString));
  if (auto key = scan_string(nullptr); !key) return key;
  return object_colon();
}

// Checks the syntax without building anything. The outer loop takes a scalar or opens a container,
// and the inner loop deals with what follows a finished value. In [1,{"a":2}] the comma after 1
// leads back to the outer loop, the brace opens and its key is passed, and after 2 both brackets
// close; the empty stack ends the call.
ReadResult<void> TextReader::skip_value() {
  // Open brackets are kept on a stack of their own, so depth costs no budget here.
  std::vector<char> open;
  while (true) {
    const auto c = peek_non_ws();
    if (!c) return fail(peek_error(syntax::kEofValue));
    bool scalar = true;
    switch (*c) {
      case 'n':
        ++index_;
        if (auto r = parse_literal_rest("ull"); !r) return r;
        break;
      case 't':
        ++index_;
        if (auto r = parse_literal_rest("rue"); !r) return r;
        break;
      case 'f':
        ++index_;
        if (auto r = parse_literal_rest("alse"); !r) return r;
        break;
      case '"':
        if (auto s = scan_string(nullptr); !s) return s;
        break;
      case '[':
      case '{': {
        ++index_;
        scalar = false;
        open.push_back(*c);
        const auto next = peek_non_ws();
        const char close = *c == '[' ? ']' : '}';
        if (next == close) {
          ++index_;
          open.pop_back();
          scalar = true;  // an empty container is complete, like a scalar
        } else if (*c == '{') {
          // An object needs its first key passed before the outer loop can read a value; an
          // array's first element is left to that loop as it stands.
          if (!next) return fail(peek_error(syntax::kEofObject));
          if (auto r = skip_key_and_colon(); !r) return r;
        }
        break;
      }
      default:
        if (*c == '-' || is_digit(*c)) {
          if (auto n = parse_number(); !n) return fail(n.error());
          break;
        }
        return fail(peek_error(syntax::kExpectedValue));
    }
    if (!scalar) continue;
    // A value is complete: close every container that ends here, or go on after a comma.
    while (true) {
      if (open.empty()) return {};
      const char frame = open.back();
      const auto next = peek_non_ws();
      if (!next) return fail(peek_error(frame == '[' ? syntax::kEofList : syntax::kEofObject));
      if (*next == (frame == '[' ? ']' : '}')) {
        ++index_;
        open.pop_back();
        continue;
      }
      if (*next != ',') {
        return fail(
            peek_error(frame == '[' ? syntax::kExpectedListCommaOrEnd : syntax::kExpectedObjectCommaOrEnd));
      }
      ++index_;
      const auto after = peek_non_ws();
      if (!after) return fail(peek_error(syntax::kEofValue));
      if (*after == (frame == '[' ? ']' : '}')) return fail(peek_error(syntax::kTrailingComma));
      // The outer loop reads a value next, so in an object the key has to be passed first.
      if (frame == '{') {
        if (auto r = skip_key_and_colon(); !r) return r;
      }
      break;
    }
  }
}

// Calls itself for each nested container, which is why enter bounds the depth here. Repeated keys
// become separate members in the order read.
ReadResult<Value> TextReader::read_value() {
  const auto c = peek_non_ws();
  if (!c) return fail(peek_error(syntax::kEofValue));
  switch (*c) {
    case 'n':
      ++index_;
      if (auto r = parse_literal_rest("ull"); !r) return fail(r.error());
      return Value{};
    case 't':
      ++index_;
      if (auto r = parse_literal_rest("rue"); !r) return fail(r.error());
      return Value{true};
    case 'f':
      ++index_;
      if (auto r = parse_literal_rest("alse"); !r) return fail(r.error());
      return Value{false};
    case '"': {
      auto s = parse_string();
      if (!s) return fail(s.error());
      return Value{std::move(*s)};
    }
    case '[': {
      if (auto r = enter(); !r) return fail(r.error());
      ++index_;
      ValueArray items;
      bool first = true;
      while (true) {
        auto more = has_next_element(first);
        if (!more) return fail(more.error());
        if (!*more) break;
        auto item = read_value();
        if (!item) return fail(item.error());
        items.push_back(std::move(*item));
      }
      // The level ends once the elements are read; the closing bracket is still unread, because
      // has_next_element stopped on it.
      leave();
      if (auto r = end_array(); !r) return fail(r.error());
      return Value{std::move(items)};
    }
    case '{': {
      if (auto r = enter(); !r) return fail(r.error());
      ++index_;
      ValueObject members;
      bool first = true;
      while (true) {
        auto more = has_next_key(first);
        if (!more) return fail(more.error());
        if (!*more) break;
        auto key = parse_string();
        if (!key) return fail(key.error());
        if (auto r = object_colon(); !r) return fail(r.error());
        auto item = read_value();
        if (!item) return fail(item.error());
        members.emplace_back(std::move(*key), std::move(*item));
      }
      leave();
      if (auto r = end_object(); !r) return fail(r.error());
      return Value{std::move(members)};
    }
    default:
      if (*c == '-' || is_digit(*c)) {
        auto n = parse_number();
        if (!n) return fail(n.error());
        return n->to_value();
      }
      return fail(peek_error(syntax::kExpectedValue));
  }
}

// A scalar is read in full so that the message can describe it, which places the error behind it;
// a container is only named, with the cursor left at its bracket. If the value itself is
// malformed, its syntax error is returned instead.
JsonError TextReader::invalid_type_here(std::string_view expected) {
  const auto c = peek_non_ws();
  std::string what;
  if (!c) return peek_error(syntax::kExpectedValue);
  switch (*c) {
    case 'n':
      ++index_;
      if (auto r = parse_literal_rest("ull"); !r) return r.error();
      what = found::kNull;
      break;
    case 't':
      ++index_;
      if (auto r = parse_literal_rest("rue"); !r) return r.error();
      what = found::boolean(true);
      break;
    case 'f':
      ++index_;
      if (auto r = parse_literal_rest("alse"); !r) return r.error();
      what = found::boolean(false);
      break;
    case '"': {
      auto s = parse_string();
      if (!s) return s.error();
      what = found::string(*s);
      break;
    }
    case '[':
      what = found::kSequence;
      break;
    case '{':
      what = found::kMap;
      break;
    default:
      if (*c == '-' || is_digit(*c)) {
        auto n = parse_number();
        if (!n) return n.error();
        what = n->describe();
        break;
      }
      return peek_error(syntax::kExpectedValue);
  }
  return fix(invalid_type(what, expected));
}

// Meant for after the outermost value: {} followed by x fails at the x.
ReadResult<void> TextReader::finish() {
  if (peek_non_ws()) return fail(peek_error(syntax::kTrailingCharacters));
  return {};
}

}  // namespace velbrin::manager_json
