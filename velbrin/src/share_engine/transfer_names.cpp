#include "share_engine/transfer_names.h"

#include <array>

#include <fmt/format.h>

#include "base/unicode_text.h"

namespace velbrin::share_engine {
namespace {

constexpr std::string_view kFallbackName = "attachment";

// Decodes one UTF-8 character at `at`; stray bytes decode as themselves, one byte long.
std::pair<char32_t, std::size_t> decode(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || at + length > text.size()) return {lead, 1};
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i)
    value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  return {value, length};
}

bool forbidden(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == '"' || c == '*' || c == '/' || c == ':' || c == '<' ||
         c == '>' || c == '?' || c == '\\' || c == '|';
}

std::string_view last_path_part(std::string_view name) {
  std::string_view last;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= name.size(); ++at) {
    if (at == name.size() || name[at] == '/' || name[at] == '\\') {
      if (at > start) last = name.substr(start, at - start);
      start = at + 1;
    }
  }
  return last;
}

std::string replace_forbidden(std::string_view part) {
  std::string out;
  for (std::size_t at = 0; at < part.size();) {
    const auto [c, length] = decode(part, at);
    if (forbidden(c))
      out += '_';
    else
      out.append(part.substr(at, length));
    at += length;
  }
  return out;
}

std::string trim(std::string text) {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool seen = false;
  for (std::size_t at = 0; at < text.size();) {
    const auto [c, length] = decode(text, at);
    if (!is_unicode_white_space(c)) {
      if (!seen) begin = at;
      seen = true;
      end = at + length;
    }
    at += length;
  }
  if (!seen) return {};
  text.erase(end);
  text.erase(0, begin);
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  return text;
}

bool reserved_device_name(std::string_view name) {
  const auto stem = name.substr(0, name.find('.'));
  std::string upper;
  for (char c : stem) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  static constexpr std::array<std::string_view, 4> kPlain{"CON", "PRN", "AUX", "NUL"};
  for (auto device : kPlain)
    if (upper == device) return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
         upper[3] <= '9';
}

std::string cut_to_bytes(std::string text, std::size_t max) {
  if (text.size() <= max) return text;
  std::size_t cut = max;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text;
}

}  // namespace

std::string safe_transfer_file_name(std::string_view name) {
  const auto part = last_path_part(name);
  if (part.empty()) return std::string(kFallbackName);
  auto safe = trim(replace_forbidden(part));
  if (safe.empty() || safe == "." || safe == "..") return std::string(kFallbackName);
  if (reserved_device_name(safe)) safe = fmt::format("_{}", safe);
  return cut_to_bytes(std::move(safe), 255);
}

std::string stored_attachment_name(std::string_view name, const relay::ShareId& transfer_id) {
  const auto id = transfer_id.to_text().substr(0, 8);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0)
    return safe_transfer_file_name(fmt::format("{}-{}", name.empty() ? kFallbackName : name, id));
  const auto stem = name.substr(0, dot);
  return safe_transfer_file_name(fmt::format("{}-{}.{}", stem, id, name.substr(dot + 1)));
}

}  // namespace velbrin::share_engine
