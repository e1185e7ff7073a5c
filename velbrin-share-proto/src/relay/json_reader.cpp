/*
 * Turns a JSON text into a tree of Node values by recursive descent. parse() builds a Parser and
 * calls run(), which checks the encoding, reads one value through value() and refuses leftover
 * text. The reading methods share pos_, move it past what they consume and return false on
 * failure, and callers stop at the first false; the first message is kept in error_. Numbers and
 * strings without escapes stay views into the input, so the text must outlive the Node tree.
 */
#include "relay/json_reader.h"

#include <fmt/format.h>

#include "base/utf8.h"

namespace velbrin::relay::json {
namespace {

class Parser {
 public:
  Parser(std::string_view text, std::size_t max_depth) : text_(text), max_depth_(max_depth) {}

  expected<Node, std::string> run() {
    // Checked once for the whole input, so string() can copy bytes of 0x80 and above one at a time
    // without looking at multi-byte sequences.
    if (!is_valid_utf8(text_)) return fail(std::string("input is not valid UTF-8"));
    Node root;
    skip_whitespace();
    // The root counts as depth 0 and the first object or array as 1, so with max_depth 2 the text
    // [[1]] is read and [[[1]]] is refused.
    if (!value(root, 0)) return fail(std::move(error_));
    skip_whitespace();
    if (pos_ != text_.size()) return fail(fmt::format("trailing characters at byte {}", pos_));
    return root;
  }

 private:
  bool error(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }
  bool error_here(std::string_view what) { return error(fmt::format("{} at byte {}", what, pos_)); }

  void skip_whitespace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++pos_;
    }
  }

  bool literal(std::string_view word) {
    // On a mismatch pos_ stays at the word's first letter, so the message points there. Letters
    // after the word are left for the caller: truex consumes true and then fails on the x.
    if (text_.substr(pos_, word.size()) != word) return error_here("expected value");
    pos_ += word.size();
    return true;
  }

  bool value(Node& out, std::size_t depth) {
    if (pos_ >= text_.size()) return error_here("EOF while parsing a value");
    switch (text_[pos_]) {
      case '{':
        return object(out, depth + 1);
      case '[':
        return array(out, depth + 1);
      case '"':
        out.type = Node::Type::String;
        return string(out);
      case 't':
        out.type = Node::Type::Bool;
        out.boolean = true;
        return literal("true");
      case 'f':
        out.type = Node::Type::Bool;
        return literal("false");
      case 'n':
        out.type = Node::Type::Null;
        return literal("null");
      default:
        // Any other character lands here; number() refuses what is neither a minus sign nor a
        // digit, which also covers the closing bracket after a trailing comma, as in [1,].
        out.type = Node::Type::Number;
        return number(out);
    }
  }

  bool object(Node& out, std::size_t depth) {
    if (depth > max_depth_) return error_here("recursion limit exceeded");
    out.type = Node::Type::Object;
    ++pos_;
    skip_whitespace();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return true;
    }
    while (true) {
      skip_whitespace();
      // A comma leads back here, so {"a":1,} fails at the closing brace; an empty object is
      // accepted only by the test before the loop.
      if (pos_ >= text_.size() || text_[pos_] != '"') return error_here("key must be a string");
      Node key;
      key.type = Node::Type::String;
      if (!string(key)) return false;
      skip_whitespace();
      if (pos_ >= text_.size() || text_[pos_] != ':') return error_here("expected ':'");
      ++pos_;
      skip_whitespace();
      Node member;
      if (!value(member, depth)) return false;
      // Key and member go in together once both are read, which keeps the alternation that key(i)
      // and value(i) index by: member 1 is at items[2] and items[3].
      out.items.push_back(std::move(key));
      out.items.push_back(std::move(member));
      skip_whitespace();
      if (pos_ >= text_.size()) return error_here("EOF while parsing an object");
      if (text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (text_[pos_] == '}') {
        ++pos_;
        return true;
      }
      return error_here("expected ',' or '}'");
    }
  }

  bool array(Node& out, std::size_t depth) {
    if (depth > max_depth_) return error_here("recursion limit exceeded");
    out.type = Node::Type::Array;
    ++pos_;
    skip_whitespace();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return true;
    }
    while (true) {
      skip_whitespace();
      Node element;
      if (!value(element, depth)) return false;
      out.items.push_back(std::move(element));
      skip_whitespace();
      if (pos_ >= text_.size()) return error_here("EOF while parsing a list");
      if (text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (text_[pos_] == ']') {
        ++pos_;
        return true;
      }
      return error_here("expected ',' or ']'");
    }
  }

  bool hex4(std::uint32_t& out) {
    // Requires all four digits before reading any, so the loop needs no bounds check of its own.
    if (pos_ + 4 > text_.size()) return error_here("EOF while parsing a string");
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      out <<= 4;
      if (c >= '0' && c <= '9') {
        out |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        out |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        out |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return error_here("invalid escape");
      }
    }
    return true;
  }

  // Writes cp in the shortest UTF-8 form: 0xE9 becomes C3 A9. Callers must have joined surrogate
  // pairs first, since a value in 0xD800 to 0xDFFF would come out as three invalid bytes.
  static void append_utf8(WipedString& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  bool escape(WipedString& out) {
    if (pos_ >= text_.size()) return error_here("EOF while parsing a string");
    const char c = text_[pos_++];
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out.push_back(c);
        return true;
      case 'b':
        out.push_back('\b');
        return true;
      case 'f':
        out.push_back('\f');
        return true;
      case 'n':
        out.push_back('\n');
        return true;
      case 'r':
        out.push_back('\r');
        return true;
      case 't':
        out.push_back('\t');
        return true;
      case 'u': {
        std::uint32_t cp = 0;
        if (!hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return error_here("lone leading surrogate in hex escape");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (text_.substr(pos_, 2) != "\\u") return error_here("unexpected end of hex escape");
          pos_ += 2;
          std::uint32_t low = 0;
          if (!hex4(low)) return false;
          if (low < 0xDC00 || low > 0xDFFF) return error_here("lone leading surrogate in hex escape");
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, cp);
        return true;
      }
      default:
        return error_here("invalid escape");
    }
  }

  bool string(Node& out) {
    ++pos_;  // opening quote
    const std::size_t start = pos_;
    // The first pass looks for the closing quote without copying; for a string with no escapes,
    // raw is set to the bytes between the quotes.
    while (true) {
      if (pos_ >= text_.size()) return error_here("EOF while parsing a string");
      const char c = text_[pos_];
      if (c == '"') {
        out.raw = text_.substr(start, pos_ - start);
        ++pos_;
        return true;
      }
      // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and
      // count as a control character.
      if (static_cast<unsigned char>(c) < 0x20) return error_here("control character while parsing a string");
      if (c == '\\') break;
      ++pos_;
    }
    // Escapes present: copy from the start of the string.
    out.escaped = true;
    // pos_ stands on the first backslash, so the copy takes the plain text before it and the loop
    // below handles the backslash itself. raw stays empty, and Node::string() picks owned by the
    // escaped flag.
    out.owned.assign(text_.data() + start, pos_ - start);
    while (true) {
      if (pos_ >= text_.size()) return error_here("EOF while parsing a string");
      const char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) return error_here("control character while parsing a string");
      ++pos_;
      if (c == '\\') {
        if (!escape(out.owned)) return false;
      } else {
        out.owned.push_back(c);
      }
    }
  }

  bool digits() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }

  bool number(Node& out) {
    const std::size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    if (pos_ >= text_.size()) return error_here("EOF while parsing a value");
    // A leading zero stands alone: in 01 the number ends after the 0, and the caller then refuses
    // the 1.
    if (text_[pos_] == '0') {
      ++pos_;
    } else if (text_[pos_] >= '1' && text_[pos_] <= '9') {
      digits();
    } else {
      return error_here("expected value");
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (!digits()) return error_here("invalid number");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!digits()) return error_here("invalid number");
    }
    // Keeps the literal as text and converts nothing, so range and precision are left to whoever
    // reads the node.
    out.raw = text_.substr(start, pos_ - start);
    return true;
  }

  std::string_view text_;
  std::size_t max_depth_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace

std::string_view type_name(const Node& node) {
  switch (node.type) {
    case Node::Type::Null:
      return "null";
    case Node::Type::Bool:
      return "boolean";
    case Node::Type::Number:
      return "number";
    case Node::Type::String:
      return "string";
    case Node::Type::Array:
      return "sequence";
    case Node::Type::Object:
      return "map";
  }
  return "value";
}

expected<Node, std::string> parse(std::string_view text, std::size_t max_depth) {
  return Parser(text, max_depth).run();
}

}  // namespace velbrin::relay::json
