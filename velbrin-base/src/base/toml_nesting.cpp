#include "base/toml_nesting.h"

#include <fmt/format.h>

#include <vector>

namespace velbrin {
namespace {

// Walks keys, headers, strings and brackets; everything else passes unread. Depth counts the
// levels of the document the library would build: each key part and header part is a table,
// each array or inline table one more level.
class NestingScan {
 public:
  explicit NestingScan(std::string_view text) : text_(text) {}

  expected<void, std::string> run() {
    while (!done() && !too_deep_) {
      if (frames_.empty() && at_line_start_) {
        line_start();
      } else {
        value_byte();
      }
    }
    if (too_deep_) return fail(fmt::format("line {}: nested deeper than {} levels", line_, kMaxTomlNesting));
    return {};
  }

 private:
  struct Frame {
    bool inline_table = false;
    std::size_t depth = 0;
  };

  bool done() const { return at_ >= text_.size(); }
  char peek(std::size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }

  void advance() {
    if (text_[at_] == '\n') ++line_;
    ++at_;
  }

  void skip_blanks() {
    while (!done() && (peek() == ' ' || peek() == '\t')) advance();
  }

  void skip_comment() {
    while (!done() && peek() != '\n') advance();
  }

  bool starts_with(std::string_view what) const { return text_.substr(at_).starts_with(what); }

  void skip_string() {
    const char quote = peek();
    const std::string_view triple = quote == '"' ? "\"\"\"" : "'''";
    if (starts_with(triple)) {
      at_ += 3;
      while (!done() && !starts_with(triple)) {
        if (quote == '"' && peek() == '\\') advance();
        if (!done()) advance();
      }
      if (done()) return;
      at_ += 3;
      // Up to two quotes of the content may stand right before the closing three.
      for (int extra = 0; extra < 2 && peek() == quote; ++extra) advance();
      return;
    }
    advance();
    while (!done() && peek() != quote && peek() != '\n') {
      if (quote == '"' && peek() == '\\') advance();
      if (!done()) advance();
    }
    if (!done() && peek() == quote) advance();
  }

  // A dotted key from here: its parts beyond `container` are counted as they are read, so a key
  // of thousands of parts stops at the first one too many.
  std::size_t key(std::size_t container) {
    std::size_t depth = container + 1;
    for (;;) {
      skip_blanks();
      if (peek() == '"' || peek() == '\'') {
        skip_string();
      } else {
        while (!done() && is_bare_key_byte(peek())) advance();
      }
      skip_blanks();
      if (peek() != '.') return depth;
      advance();
      if (++depth > kMaxTomlNesting) {
        too_deep_ = true;
        return depth;
      }
    }
  }

  static bool is_bare_key_byte(char c) {
    return c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '.' && c != '=' && c != ']' && c != '#' &&
           c != '"' && c != '\'' && c != ',' && c != '{' && c != '}' && c != '[';
  }

  // The start of a top-level line: blank, comment, table header or key.
  void line_start() {
    skip_blanks();
    if (done()) return;
    const char c = peek();
    if (c == '\n' || c == '\r') {
      advance();
      return;
    }
    if (c == '#') {
      skip_comment();
      return;
    }
    at_line_start_ = false;
    if (c == '[') {
      const bool array_of_tables = peek(1) == '[';
      at_ += array_of_tables ? 2 : 1;
      const std::size_t depth = key(0);
      header_depth_ = depth + (array_of_tables ? 1 : 0);
      check(header_depth_);
      // The closing bracket(s) and the rest of the line are read as a value would be; an
      // unbalanced bracket is the parser's to refuse.
      while (!done() && peek() == ']') advance();
      return;
    }
    pending_depth_ = key(header_depth_);
    if (peek() == '=') advance();
  }

  void value_byte() {
    const char c = peek();
    switch (c) {
      case '"':
      case '\'':
        skip_string();
        return;
      case '#':
        skip_comment();
        return;
      case '\n':
        advance();
        if (frames_.empty()) at_line_start_ = true;
        return;
      case '[':
      case '{': {
        advance();
        const std::size_t depth =
            frames_.empty() || frames_.back().inline_table ? pending_depth_ : frames_.back().depth + 1;
        if (!check(depth)) return;
        frames_.push_back({c == '{', depth});
        if (c == '{') inline_key();
        return;
      }
      case ']':
      case '}':
        advance();
        if (!frames_.empty()) frames_.pop_back();
        return;
      case ',':
        advance();
        if (!frames_.empty() && frames_.back().inline_table) inline_key();
        return;
      default:
        advance();
    }
  }

  // After `{` or a comma inside an inline table: a key, unless the table closes.
  void inline_key() {
    skip_blanks();
    if (done() || peek() == '}') return;
    pending_depth_ = key(frames_.back().depth);
    if (peek() == '=') advance();
  }

  bool check(std::size_t depth) {
    if (depth > kMaxTomlNesting) too_deep_ = true;
    return !too_deep_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  bool at_line_start_ = true;
  bool too_deep_ = false;
  std::size_t header_depth_ = 0;
  std::size_t pending_depth_ = 0;
  std::vector<Frame> frames_;
};

}  // namespace

expected<void, std::string> check_toml_nesting(std::string_view text) { return NestingScan(text).run(); }

}  // namespace velbrin
