/*
 * Produces JSON text piece by piece into a sink, which may store the bytes or just count them
 * against a cap. The writer keeps a stack of open containers and decides from its top level when a
 * comma or line break is due, so writing a value settles the separator first and then sends the
 * bytes. Strings and keys share one escaping routine, so counted and stored sizes agree. The first
 * failed append is returned at once, and pieces sent before it are not taken back.
 */
#include "manager_json/json_writer.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "base/utf8.h"

namespace velbrin::manager_json {

WriteResult CappedSink::append(std::string_view bytes) {
  auto written = os::limited_buffer_write(buffer_, bytes);
  if (!written) return fail(write_error(failure_text_));
  return {};
}

CountingWriter read_view_counter() { return CountingWriter{0, kResultLimit, false, kReadViewLimit}; }

// Bytes counted earlier go in as start_count and use up the same cap: a start of 100 with a cap of
// 150 leaves 50.
CountingWriter plan_counter(std::uint64_t start_count, std::uint64_t cap) {
  return CountingWriter{start_count, cap, false, kPlanSizeLimit};
}

CountingWriter outbox_counter(std::uint64_t start_count, std::uint64_t cap) {
  return CountingWriter{start_count, cap, false, kOutboxSizeLimit};
}

CountingWriter resolution_result_counter() {
  return CountingWriter{0, kResultLimit, false, kResolutionResultLimit};
}

// A refused piece leaves the count as it was: at count 8 and cap 10, two bytes give 10, while
// three would give 11, so the count stays 8 and exceeded is set.
WriteResult CountingSink::append(std::string_view bytes) {
  const std::uint64_t n = bytes.size();
  // The sum saturates, because a wrapped one would come out small and slip under the cap.
  const std::uint64_t sum = state_.count > UINT64_MAX - n ? UINT64_MAX : state_.count + n;
  if (sum > state_.cap) {
    state_.exceeded = true;
    return fail(write_error(state_.failure_text));
  }
  state_.count = sum;
  return {};
}

// Plain bytes gather between run_start and i and are flushed when an escape or the end comes: a"b
// goes out as five pieces, quote, a, escaped quote, b, quote.
WriteResult write_string_literal(JsonSink& sink, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (auto r = sink.append("\""); !r) return r;
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Without the cast, bytes from 0x80 up could be negative as char and be taken for control
    // characters.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    if (i > run_start) {
      if (auto r = sink.append(text.substr(run_start, i - run_start)); !r) return r;
    }
    run_start = i + 1;
    char escape[6] = {'\\', 0, 0, 0, 0, 0};
    std::size_t length = 2;
    switch (byte) {
      case '"':
        escape[1] = '"';
        break;
      case '\\':
        escape[1] = '\\';
        break;
      case 0x08:
        escape[1] = 'b';
        break;
      case 0x09:
        escape[1] = 't';
        break;
      case 0x0A:
        escape[1] = 'n';
        break;
      case 0x0C:
        escape[1] = 'f';
        break;
      case 0x0D:
        escape[1] = 'r';
        break;
      default:
        escape[1] = 'u';
        escape[2] = '0';
        escape[3] = '0';
        escape[4] = kHex[byte >> 4];
        escape[5] = kHex[byte & 0xF];
        length = 6;
    }
    if (auto r = sink.append(std::string_view(escape, length)); !r) return r;
  }
  if (run_start < text.size()) {
    if (auto r = sink.append(text.substr(run_start)); !r) return r;
  }
  return sink.append("\"");
}

WriteResult json_write_str(os::LimitedBuffer& buffer, std::string_view text) {
  CappedSink sink(buffer);
  return write_string_literal(sink, text);
}

WriteResult json_limited_write_str(os::LimitedBuffer& read_view_buffer, std::string_view text) {
  CappedSink sink(read_view_buffer, kReadViewLimit);
  return write_string_literal(sink, text);
}

// Quotes and escapes count too: a, a line feed and b measure 6 bytes, two quotes, two letters and
// a two-byte escape.
WriteResult count_json_string(CountingWriter& counter, std::string_view text) {
  CountingSink sink(counter);
  return write_string_literal(sink, text);
}

std::string format_json_double(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string digits(buffer, ec == std::errc() ? end : buffer);
  const auto exponent = digits.find('e');
  if (exponent != std::string::npos) {
    if (exponent + 1 < digits.size() && digits[exponent + 1] == '+') digits.erase(exponent + 1, 1);
  } else if (digits.find('.') == std::string::npos) {
    digits += ".0";
  }
  return digits;
}

WriteResult JsonWriter::newline_indent(std::size_t depth) {
  if (style_ != JsonStyle::indented) return {};
  std::string line = "\n";
  line.append(depth * 2, ' ');
  return sink_.append(line);
}

// Inside an object this does nothing, since key has already placed the comma and indent; at the
// top level there is nothing to separate.
WriteResult JsonWriter::before_value() {
  if (levels_.empty() || !levels_.back().array) return {};
  Level& level = levels_.back();
  if (!level.empty) {
    if (auto r = sink_.append(","); !r) return r;
  }
  level.empty = false;
  return newline_indent(levels_.size());
}

WriteResult JsonWriter::begin_object() {
  // The separator belongs to the parent, so it must be written before this object becomes the top
  // level.
  if (auto r = before_value(); !r) return r;
  levels_.push_back(Level{false, true});
  return sink_.append("{");
}

WriteResult JsonWriter::begin_array() {
  if (auto r = before_value(); !r) return r;
  levels_.push_back(Level{true, true});
  return sink_.append("[");
}

// Needs an open level of the matching kind. The level is popped before indenting so that the
// bracket lines up with its parent: closing the array in {"a":[1]} leaves one level, hence two
// spaces. An empty container closes on the same line.
WriteResult JsonWriter::close(char bracket) {
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  if (!empty) {
    if (auto r = newline_indent(levels_.size()); !r) return r;
  }
  return sink_.append(std::string_view(&bracket, 1));
}

WriteResult JsonWriter::end_object() { return close('}'); }

WriteResult JsonWriter::end_array() { return close(']'); }

// Needs an object on top of the stack and one value after it, which then adds no comma of its own.
WriteResult JsonWriter::key(std::string_view name) {
  Level& level = levels_.back();
  if (!level.empty) {
    if (auto r = sink_.append(","); !r) return r;
  }
  level.empty = false;
  if (auto r = newline_indent(levels_.size()); !r) return r;
  if (auto r = write_string_literal(sink_, name); !r) return r;
  return sink_.append(style_ == JsonStyle::indented ? ": " : ":");
}

WriteResult JsonWriter::string(std::string_view text) {
  if (auto r = before_value(); !r) return r;
  return write_string_literal(sink_, text);
}

WriteResult JsonWriter::path(const std::filesystem::path& path) {
  // Paths are bytes here; only valid Unicode can be stored as a JSON string.
  const std::string& native = path.native();
  // Checked before anything is written, so a refused path adds no separator and leaves the level
  // unchanged.
  if (!is_valid_utf8(native)) return fail(IoError{IoErrorKind::invalid_data, std::string(kPathNotUtf8)});
  return string(native);
}

WriteResult JsonWriter::unsigned_integer(std::uint64_t value) {
  if (auto r = before_value(); !r) return r;
  // The largest value has 20 digits, so the conversion always fits and ec needs no test.
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return sink_.append(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

WriteResult JsonWriter::signed_integer(std::int64_t value) {
  if (auto r = before_value(); !r) return r;
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return sink_.append(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

WriteResult JsonWriter::floating(double value) {
  if (auto r = before_value(); !r) return r;
  // JSON has no form for infinities or NaN.
  if (!std::isfinite(value)) return sink_.append("null");
  return sink_.append(format_json_double(value));
}

WriteResult JsonWriter::boolean(bool value) {
  if (auto r = before_value(); !r) return r;
  return sink_.append(value ? "true" : "false");
}

WriteResult JsonWriter::null() {
  if (auto r = before_value(); !r) return r;
  return sink_.append("null");
}

// Recurses through the public calls, so nested values get their commas and indents like directly
// written ones. The call depth follows the nesting of the value.
WriteResult JsonWriter::value(const Value& value) {
  struct Write {
    JsonWriter& w;
    WriteResult operator()(std::nullptr_t) const { return w.null(); }
    WriteResult operator()(bool b) const { return w.boolean(b); }
    WriteResult operator()(std::uint64_t u) const { return w.unsigned_integer(u); }
    WriteResult operator()(std::int64_t i) const { return w.signed_integer(i); }
    WriteResult operator()(double d) const { return w.floating(d); }
    WriteResult operator()(const std::string& s) const { return w.string(s); }
    WriteResult operator()(const ValueArray& items) const {
      if (auto r = w.begin_array(); !r) return r;
      for (const Value& item : items) {
        if (auto r = w.value(item); !r) return r;
      }
      return w.end_array();
    }
    WriteResult operator()(const ValueObject& members) const {
      if (auto r = w.begin_object(); !r) return r;
      for (const auto& [name, item] : members) {
        if (auto r = w.key(name); !r) return r;
        if (auto r = w.value(item); !r) return r;
      }
      return w.end_object();
    }
  };
  return std::visit(Write{*this}, value.data);
}

}  // namespace velbrin::manager_json
