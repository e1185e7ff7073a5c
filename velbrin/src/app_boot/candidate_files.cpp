/*
 * Reads the candidates one at a time and calls back into the caller before moving on, so a later
 * file is not even opened once an earlier one has given entries.
 */
#include "app_boot/candidate_files.h"

#include "stores/store_file.h"

namespace velbrin::app_boot {

std::optional<std::filesystem::path> first_candidate_with_entries(
    const std::vector<std::filesystem::path>& candidates,
    const std::function<std::size_t(const std::filesystem::path& candidate, std::string_view text)>& reload,
    const std::function<void(const std::filesystem::path& candidate, const IoError& why)>& unreadable) {
  for (const std::filesystem::path& candidate : candidates) {
    auto text = stores::read_text_file(candidate);
    if (!text) {
      unreadable(candidate, text.error());
      continue;
    }
    if (!*text) continue;
    // A file that leaves no entries does not end the search.
    if (reload(candidate, **text) > 0) return candidate;
  }
  return std::nullopt;
}

}  // namespace velbrin::app_boot
