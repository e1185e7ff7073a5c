#include "computer_use/key_chord.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/unicode_text.h"
#include "base/utf8.h"

namespace velbrin::computer_use {
namespace {

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(),
                         [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return out;
}

std::optional<Modifier> modifier_of(const std::string& name) {
  if (name == "ctrl" || name == "control") return Modifier::Control;
  if (name == "shift") return Modifier::Shift;
  if (name == "alt" || name == "option") return Modifier::Alt;
  if (name == "cmd" || name == "win" || name == "meta" || name == "super") return Modifier::Meta;
  return std::nullopt;
}

std::optional<NamedKey> named_key_of(const std::string& name) {
  static constexpr std::pair<std::string_view, NamedKey> kNames[] = {
      {"enter", NamedKey::Return},        {"return", NamedKey::Return}, {"tab", NamedKey::Tab},
      {"esc", NamedKey::Escape},          {"escape", NamedKey::Escape}, {"space", NamedKey::Space},
      {"backspace", NamedKey::Backspace}, {"del", NamedKey::Delete},    {"delete", NamedKey::Delete},
      {"home", NamedKey::Home},           {"end", NamedKey::End},       {"pageup", NamedKey::PageUp},
      {"pagedown", NamedKey::PageDown},   {"up", NamedKey::Up},         {"down", NamedKey::Down},
      {"left", NamedKey::Left},           {"right", NamedKey::Right},
  };
  for (const auto& [text, key] : kNames)
    if (text == name) return key;
  return std::nullopt;
}

// The one character of a part, or none when the part is not exactly one character.
std::optional<char32_t> single_character(std::string_view part) {
  if (part.empty() || !is_valid_utf8(part)) return std::nullopt;
  std::size_t length = 0;
  const char32_t character = utf8_decode_at(part, 0, length);
  if (length != part.size()) return std::nullopt;
  return character;
}

}  // namespace

expected<KeyChord, std::string> parse_key_chord(std::string_view chord) {
  const auto bad = [&] { return fail("bad chord: " + std::string(chord)); };
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto plus = chord.find('+', start);
    parts.push_back(
        chord.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  KeyChord parsed;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    auto modifier = modifier_of(lower_ascii(parts[i]));
    if (!modifier) return bad();
    parsed.modifiers.push_back(*modifier);
  }
  const auto last = parts.back();
  if (auto named = named_key_of(lower_ascii(last))) {
    parsed.key = *named;
  } else if (auto character = single_character(last)) {
    parsed.key = *character;
  } else {
    return bad();
  }
  return parsed;
}

}  // namespace velbrin::computer_use
