#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velbrin::manager {

// One prompt of a prompt history; the source marker and number are carried along unchanged.
struct PromptHistoryEntry {
  std::string source;
  std::uint64_t number = 0;
  std::string text;
  std::optional<std::string> session_name;
  friend bool operator==(const PromptHistoryEntry&, const PromptHistoryEntry&) = default;
};

struct HistoryPaletteRow {
  std::string title;
  std::string text;
  std::optional<std::string> session_name;
  std::string label;
  std::string usage;
  friend bool operator==(const HistoryPaletteRow&, const HistoryPaletteRow&) = default;
};

// The text's words joined by single spaces.
std::string collapse_whitespace(std::string_view text);
// At most n characters of the collapsed text, followed by "…" when it was cut.
std::string preview_text(std::string_view text, std::size_t n);
// At most 120 bytes of the collapsed text, cut on a character boundary, then "…".
std::string palette_text_preview(std::string_view text);
// At most 28 characters of the collapsed text, then "…".
std::string codex_text_preview(std::string_view text);
// At most `limit` characters in all, the "…" included.
std::string collapsed_preview(std::string_view text, std::size_t limit);

PromptHistoryEntry trim_history_entry(const PromptHistoryEntry& entry);
// Trimmed, without empty texts or neighbours repeating the last kept text, the last `limit`.
std::vector<PromptHistoryEntry> compact_prompt_history(std::vector<PromptHistoryEntry> entries,
                                                       std::size_t limit);
HistoryPaletteRow history_palette_row(const PromptHistoryEntry& entry, std::uint64_t use_count);
// The most used prompts, one row per whitespace-collapsed text (blank texts left out): most uses
// first, then the most recently used; at most `limit` rows.
std::vector<HistoryPaletteRow> frequent_prompts(const std::vector<PromptHistoryEntry>& history,
                                                std::size_t limit);

}  // namespace velbrin::manager
