#pragma once

// The built-in Simplified Chinese translation of whole English interface texts.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace velbrin::ui_text {

struct TranslationEntry {
  std::string_view english;
  std::string_view chinese;
};

inline constexpr std::size_t kShortestKey = 2;
inline constexpr std::size_t kLongestKey = 142;

// The Chinese text of exactly this English text (bytes compared, no trimming or case folding),
// or none. Allocates nothing; any thread.
std::optional<std::string_view> translate_ui_text(std::string_view text);

// Every entry, ordered by key length and then key bytes.
std::span<const TranslationEntry> translation_entries();

}  // namespace velbrin::ui_text
