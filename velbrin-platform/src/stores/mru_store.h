#pragma once

// When each launch profile was last launched (mru.txt: "<id>=<ms>" lines sorted by id).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velbrin::stores {

using MruMap = std::unordered_map<std::string, std::int64_t>;

struct ParsedMru {
  MruMap map;
  std::size_t skipped_lines = 0;  // non-blank lines that did not read
};

ParsedMru parse_mru(std::string_view text);
std::string render_mru(const MruMap& map);

std::optional<std::filesystem::path> mru_path();
MruMap load_mru(const std::optional<std::filesystem::path>& path);
void save_mru(const std::optional<std::filesystem::path>& path, const MruMap& map);

}  // namespace velbrin::stores
