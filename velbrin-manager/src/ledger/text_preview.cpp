/*
 * Turns prompt text into short one-line previews and prompt histories into palette rows. The
 * preview functions first join the words with collapse_whitespace and then cut the result; they
 * differ in whether the limit counts bytes or characters and whether the ellipsis fits inside it.
 * frequent_prompts groups a history by the same collapsed text, ranks the groups and builds its
 * rows with history_palette_row.
 */
#include "ledger/text_preview.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "ledger/ledger_text.h"

namespace velbrin::manager {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

// In UTF-8 the bytes after the first one of a character have the form 10xxxxxx: 0xA6 matches,
// while a lead byte such as 0xE2 or an ASCII byte does not.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string collapse_whitespace(std::string_view text) {
  std::string out;
  for (std::string_view word : split_words(text)) {
    if (!out.empty()) out.push_back(' ');
    out.append(word);
  }
  return out;
}

std::string preview_text(std::string_view text, std::size_t n) {
  std::string joined = collapse_whitespace(text);
  const std::size_t cut = after_characters(joined, n);
  if (cut >= joined.size()) return joined;
  joined.resize(cut);
  return joined.append(kEllipsis);
}

std::string palette_text_preview(std::string_view text) {
  std::string joined = collapse_whitespace(text);
  if (joined.size() <= 120) return joined;
  // Steps back to the first byte of a character so that none is split. With a three-byte character
  // at offsets 119 to 121, offset 120 is a continuation byte, so cut drops to 119 and the
  // character goes as a whole.
  std::size_t cut = 120;
  while (cut > 0 && is_continuation(joined[cut])) --cut;
  joined.resize(cut);
  return joined.append(kEllipsis);
}

std::string codex_text_preview(std::string_view text) { return preview_text(text, 28); }

std::string collapsed_preview(std::string_view text, std::size_t limit) {
  std::string joined = collapse_whitespace(text);
  if (after_characters(joined, limit) >= joined.size()) return joined;
  // Gives up one character for the ellipsis: 15 characters with a limit of 10 become 9 and the
  // ellipsis. The test for zero keeps the unsigned subtraction from wrapping.
  joined.resize(after_characters(joined, limit > 0 ? limit - 1 : 0));
  return joined.append(kEllipsis);
}

PromptHistoryEntry trim_history_entry(const PromptHistoryEntry& entry) {
  PromptHistoryEntry out = entry;
  out.text = std::string(trim_white_space(entry.text));
  return out;
}

std::vector<PromptHistoryEntry> compact_prompt_history(std::vector<PromptHistoryEntry> entries,
                                                       std::size_t limit) {
  std::vector<PromptHistoryEntry> kept;
  for (PromptHistoryEntry& entry : entries) {
    std::string trimmed(trim_white_space(entry.text));
    // Only the last kept entry is compared, so later repeats stay: a, a, blank, a, b, a becomes a,
    // b, a.
    if (trimmed.empty() || (!kept.empty() && kept.back().text == trimmed)) continue;
    entry.text = std::move(trimmed);
    kept.push_back(std::move(entry));
  }
  // The size test keeps the subtraction from pointing before the beginning; the entries dropped
  // are the oldest, at the front.
  if (kept.size() > limit) kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(limit));
  return kept;
}

HistoryPaletteRow history_palette_row(const PromptHistoryEntry& entry, std::uint64_t use_count) {
  HistoryPaletteRow row;
  std::string_view rest = entry.text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (!trim_white_space(line).empty()) {
      std::string title = collapse_whitespace(trim_white_space(line));
      // The title is cut without an ellipsis; the row still carries the full text.
      title.resize(after_characters(title, 96));
      row.title = std::move(title);
      break;
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  row.text = entry.text;
  row.session_name = entry.session_name;
  row.label = entry.session_name && !entry.session_name->empty()
                  ? fmt::format("Session {}", *entry.session_name)
                  : std::string("Previous prompt");
  row.usage = use_count == 1 ? std::string("Used 1 time") : fmt::format("Used {} times", use_count);
  return row;
}

std::vector<HistoryPaletteRow> frequent_prompts(const std::vector<PromptHistoryEntry>& history,
                                                std::size_t limit) {
  struct Group {
    const PromptHistoryEntry* latest = nullptr;
    std::uint64_t uses = 0;
    std::size_t last_position = 0;
  };
  std::map<std::string, Group> groups;
  for (std::size_t i = 0; i < history.size(); ++i) {
    std::string key = collapse_whitespace(history[i].text);
    if (key.empty()) continue;
    Group& group = groups[std::move(key)];
    // Overwritten on each use, so the row shows the newest spelling of the group. The pointer
    // refers into history, which outlives the groups.
    group.latest = &history[i];
    ++group.uses;
    group.last_position = i;
  }
  std::vector<const Group*> ranked;
  for (const auto& [key, group] : groups) ranked.push_back(&group);
  std::sort(ranked.begin(), ranked.end(), [](const Group* a, const Group* b) {
    // Two groups never share a last position, so equal use counts still give one fixed order.
    return a->uses != b->uses ? a->uses > b->uses : a->last_position > b->last_position;
  });
  std::vector<HistoryPaletteRow> rows;
  for (std::size_t i = 0; i < ranked.size() && i < limit; ++i)
    rows.push_back(history_palette_row(*ranked[i]->latest, ranked[i]->uses));
  return rows;
}

}  // namespace velbrin::manager
