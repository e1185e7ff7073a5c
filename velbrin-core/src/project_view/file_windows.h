#pragma once

// Bounded reads of the agents' growing JSON Lines files: windows from the end of a file, and
// the first lines of a file with a cap on each line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velbrin::project_view {

inline constexpr std::size_t kTailWindowSmall = 8 * 1024;
inline constexpr std::size_t kTailWindowMedium = 64 * 1024;
inline constexpr std::size_t kTailWindowLarge = 256 * 1024;
inline constexpr std::array<std::size_t, 3> kStandardTailWindows = {kTailWindowSmall, kTailWindowMedium,
                                                                    kTailWindowLarge};

// A file time as Unix milliseconds.
std::int64_t file_time_ms(std::filesystem::file_time_type time);

// The whole file when it is a regular file of at most `limit` bytes; none otherwise.
std::optional<std::string> read_bounded_file(const std::filesystem::path& path, std::uintmax_t limit);

// The last `window` bytes of the file (all of a shorter file), invalid UTF-8 replaced; none
// when the file cannot be opened or read.
std::optional<std::string> read_file_tail(const std::filesystem::path& path, std::size_t window);

// Hands each window in turn to `reader` (the file opened anew each time) and returns the first
// value it finds.
template <class Reader>
auto read_tail_windows(const std::filesystem::path& path, std::span<const std::size_t> windows,
                       Reader&& reader) -> decltype(reader(std::string_view{})) {
  for (std::size_t window : windows) {
    const std::optional<std::string> text = read_file_tail(path, window);
    if (!text) continue;
    if (auto found = reader(std::string_view(*text))) return found;
  }
  return {};
}

// The lines of a file from its start, split at "\n" with one trailing "\r" removed. Reading
// stops at the end of the file, at a read error, at a line that is not UTF-8 and at a line
// longer than the cap (one pasted document must not become one huge allocation).
class HeadLines {
 public:
  static constexpr std::size_t kLineCap = 4 * 1024 * 1024;

  explicit HeadLines(const std::filesystem::path& path);
  bool is_open() const { return static_cast<bool>(in_); }
  // The next line, valid until the next call; none once reading has stopped.
  std::optional<std::string_view> next();

 private:
  std::ifstream in_;
  std::string line_;
  bool stopped_ = false;
};

}  // namespace velbrin::project_view
