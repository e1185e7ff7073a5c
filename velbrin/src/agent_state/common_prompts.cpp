/*
 * Groups a prompt history by white-space-collapsed text, drops the hidden groups, ranks the others
 * and formats the best as palette rows. The groups point into `history` instead of copying it, so
 * the history must stay unchanged until the rows are built.
 */
#include "agent_state/common_prompts.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <unordered_map>

#include "ledger/text_preview.h"

namespace velbrin::agent_state {
namespace {

struct Counted {
  std::string key;
  std::uint64_t count = 0;
  std::size_t index = 0;  // of the occurrence shown
  const PromptHistoryEntry* shown = nullptr;
};

// Better ranked first: more uses, timed before untimed, later before earlier, first seen first.
bool ranks_before(const Counted& a, const Counted& b) {
  if (a.count != b.count) return a.count > b.count;
  const std::optional<std::int64_t>& ta = a.shown->time_ms;
  const std::optional<std::int64_t>& tb = b.shown->time_ms;
  if (ta.has_value() != tb.has_value()) return ta.has_value();
  if (ta && *ta != *tb) return *ta > *tb;
  // The index is that of the occurrence shown, so it differs between groups and settles the tie
  // before the key is needed.
  return std::tie(a.index, a.key) < std::tie(b.index, b.key);
}

}  // namespace

std::vector<CommonPrompt> build_common_prompts(const std::vector<PromptHistoryEntry>& history,
                                               const std::unordered_set<std::string>& hidden_keys) {
  std::vector<Counted> counted;
  std::unordered_map<std::string, std::size_t> by_key;
  for (std::size_t i = 0; i < history.size(); ++i) {
    std::string key = manager::collapse_whitespace(history[i].text);
    if (key.empty()) continue;
    // The map keeps its own copy of the key, which leaves `key` free to be moved below. It stores
    // positions, not pointers, because `counted` may reallocate as it grows.
    const auto [found, fresh] = by_key.try_emplace(key, counted.size());
    if (fresh) {
      counted.push_back({std::move(key), 1, i, &history[i]});
      continue;
    }
    Counted& entry = counted[found->second];
    ++entry.count;
    // Only a later time moves the shown occurrence; an untimed one never moves or is moved.
    const std::optional<std::int64_t>& shown_time = entry.shown->time_ms;
    // The strict comparison keeps the first of equal times: with times 50, 80, 80 the second
    // occurrence is shown.
    if (shown_time && history[i].time_ms && *shown_time < *history[i].time_ms) {
      entry.shown = &history[i];
      entry.index = i;
    }
  }
  // Runs after the counting, since erasing shifts the positions held in `by_key`, and before the
  // cut, so that hidden prompts take none of the 8 places.
  std::erase_if(counted, [&](const Counted& entry) { return hidden_keys.contains(entry.key); });
  std::ranges::stable_sort(counted, ranks_before);
  if (counted.size() > kCommonPromptLimit) counted.resize(kCommonPromptLimit);

  std::vector<CommonPrompt> prompts;
  for (const Counted& entry : counted) {
    const manager::PromptHistoryEntry shown{"", 0, entry.shown->text, entry.shown->session_id};
    manager::HistoryPaletteRow row =
        manager::history_palette_row(manager::trim_history_entry(shown), entry.count);
    prompts.push_back(
        {std::move(row.title), std::move(row.text), std::move(row.usage), std::move(row.session_name)});
  }
  return prompts;
}

}  // namespace velbrin::agent_state
