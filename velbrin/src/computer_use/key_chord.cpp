#include "computer_use/key_chord.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/utf8.h"
#include "computer_use/utf8_characters.h"
#include "textutil/utf32.h"

namespace velbrin::computer_use {
namespace {

std::optional<Modifier> modifier_named(std::string_view name) {
  static constexpr std::pair<std::string_view, Modifier> kNames[] = {
      {"ctrl", Modifier::Control}, {"control", Modifier::Control}, {"shift", Modifier::Shift},
      {"alt", Modifier::Alt},      {"option", Modifier::Alt},      {"cmd", Modifier::Meta},
      {"win", Modifier::Meta},     {"meta", Modifier::Meta},       {"super", Modifier::Meta}};
  for (const auto& [text, modifier] : kNames)
    if (text == name) return modifier;
  return std::nullopt;
}

std::optional<NamedKey> key_named(std::string_view name) {
  static constexpr std::pair<std::string_view, NamedKey> kNames[] = {
      {"enter", NamedKey::Return},        {"return", NamedKey::Return}, {"tab", NamedKey::Tab},
      {"esc", NamedKey::Escape},          {"escape", NamedKey::Escape}, {"space", NamedKey::Space},
      {"backspace", NamedKey::Backspace}, {"del", NamedKey::Delete},    {"delete", NamedKey::Delete},
      {"home", NamedKey::Home},           {"end", NamedKey::End},       {"pageup", NamedKey::PageUp},
      {"pagedown", NamedKey::PageDown},   {"up", NamedKey::Up},         {"down", NamedKey::Down},
      {"left", NamedKey::Left},           {"right", NamedKey::Right}};
  for (const auto& [text, key] : kNames)
    if (text == name) return key;
  return std::nullopt;
}

// The one character a part holds, when it holds exactly one well-formed character.
std::optional<char32_t> single_character(std::string_view part) {
  if (!is_valid_utf8(part)) return std::nullopt;
  const std::u32string characters = utf8_characters(part);
  if (characters.size() != 1) return std::nullopt;
  return characters.front();
}

std::optional<ChordKey> chord_key(std::string_view part) {
  if (auto named = key_named(textutil::ascii_lower(part))) return ChordKey{*named};
  if (auto character = single_character(part)) return ChordKey{CharacterKey{*character}};
  return std::nullopt;
}

}  // namespace

expected<KeyChord, std::string> parse_key_chord(std::string_view chord) {
  const auto bad = [&] { return fail("bad chord: " + std::string(chord)); };
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t plus = chord.find('+', start);
    parts.push_back(
        chord.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  KeyChord parsed;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const auto modifier = modifier_named(textutil::ascii_lower(parts[i]));
    if (!modifier) return bad();
    parsed.modifiers.push_back(*modifier);
  }
  auto key = chord_key(parts.back());
  if (!key) return bad();
  parsed.key = *key;
  return parsed;
}

}  // namespace velbrin::computer_use
