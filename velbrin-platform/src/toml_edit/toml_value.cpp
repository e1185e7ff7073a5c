/*
 * Turns values and keys into TOML text and compares key paths. render_value dispatches on the type
 * held by the variant and calls itself for array elements; strings and keys that need quotes share
 * quote_string, so both are escaped alike. The path comparisons work on whole keys, never on
 * rendered text.
 */
#include "toml_edit/toml_value.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace velbrin::toml_edit {
namespace {

std::string quote_string(std::string_view text) {
  std::string out = "\"";
  // Read as unsigned so that the bytes of UTF-8 characters, 0x80 and up, fail the control
  // character test below and are copied unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += fmt::format("\\u{:04X}", static_cast<unsigned>(c));
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string render_float(double value) {
  // NaN and infinity are handled first, because the check for a fraction below would turn them
  // into "nan.0" and "inf.0".
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::string text = fmt::format("{}", value);
  // TOML needs a fraction or an exponent to read the number back as a float.
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

bool is_bare_key(std::string_view key) {
  // An empty key has to be written as a quoted empty string.
  if (key.empty()) return false;
  for (char c : key) {
    bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string render_value(const TomlValue& value) {
  struct Visitor {
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(std::int64_t v) const { return fmt::format("{}", v); }
    std::string operator()(double v) const { return render_float(v); }
    std::string operator()(const std::string& v) const { return quote_string(v); }
    std::string operator()(const TomlArray& items) const {
      std::string out = "[";
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ", ";
        out += render_value(items[i]);
      }
      out += ']';
      return out;
    }
    // Emitted without escaping or checks, so the text must already be a complete TOML value.
    std::string operator()(const TomlOther& v) const { return v.text; }
  };
  return std::visit(Visitor{}, value.data);
}

std::string render_key(std::string_view key) {
  return is_bare_key(key) ? std::string(key) : quote_string(key);
}

bool starts_with(const KeyPath& path, const KeyPath& prefix) {
  // The size test comes first, since std::equal reads as many keys from `path` as `prefix` holds.
  return prefix.size() <= path.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

bool strictly_extends(const KeyPath& path, const KeyPath& prefix) {
  return prefix.size() < path.size() && starts_with(path, prefix);
}

std::string render_key_path(const KeyPath& path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // A dot inside a key cannot be mistaken for this separator, because render_key quotes such a
    // key: the keys `a.b` and `c` give "a.b".c.
    if (i > 0) out += '.';
    out += render_key(path[i]);
  }
  return out;
}

}  // namespace velbrin::toml_edit
