#pragma once

// Bounded reads of the agents' growing JSON Lines files: windows from the end of a file, and
// the first lines of a file with a cap on each line. A ".zst" file reads as its decompressed
// text (file_bytes.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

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

struct FileTail {
  std::string text;
  bool whole = false;  // the window held all of the file
};

// The last `window` bytes of the file (all of a shorter file), invalid UTF-8 replaced; none
// when the file cannot be opened or read.
std::optional<FileTail> read_file_tail_window(const std::filesystem::path& path, std::size_t window);
std::optional<std::string> read_file_tail(const std::filesystem::path& path, std::size_t window);

// The tail windows of one file, each read at most once and only when first asked for, so that
// several readers of the same file share the reads. Once a window held the whole file, wider
// ones are that same text; once one could not be read, wider ones are not tried.
class TailWindows {
 public:
  using Reader = std::function<std::optional<FileTail>(std::size_t window)>;

  explicit TailWindows(const std::filesystem::path& path);
  explicit TailWindows(Reader read) : read_(std::move(read)) {}

  // None when the file could not be read.
  const std::optional<std::string>& window(std::size_t size);

  // Hands each window in turn to `reader` and returns the first value it finds.
  template <class Found>
  auto first(std::span<const std::size_t> windows, Found&& reader) -> decltype(reader(std::string_view{})) {
    const std::optional<std::string>* previous = nullptr;
    for (std::size_t size : windows) {
      const std::optional<std::string>& text = window(size);
      if (!text || &text == previous) continue;
      previous = &text;
      if (auto found = reader(std::string_view(*text))) return found;
    }
    return {};
  }

 private:
  Reader read_;
  std::map<std::size_t, std::optional<std::string>> windows_;
  std::optional<std::size_t> last_;  // the window that held the whole file, or could not be read
};

// TailWindows::first over a file of its own.
template <class Found>
auto read_tail_windows(const std::filesystem::path& path, std::span<const std::size_t> windows,
                       Found&& reader) -> decltype(reader(std::string_view{})) {
  TailWindows tail(path);
  return tail.first(windows, std::forward<Found>(reader));
}

// The lines of a file from its start, split at "\n" with one trailing "\r" removed. Reading
// stops at the end of the file, at a read error, at a line that is not UTF-8 and at a line
// longer than the cap (one pasted document must not become one huge allocation).
class HeadLines {
 public:
  static constexpr std::size_t kLineCap = 4 * 1024 * 1024;

  explicit HeadLines(const std::filesystem::path& path);
  bool is_open() const { return static_cast<bool>(*in_); }
  // The next line, valid until the next call; none once reading has stopped.
  std::optional<std::string_view> next();

 private:
  std::unique_ptr<std::istream> in_;
  std::string line_;
  bool stopped_ = false;
};

}  // namespace velbrin::project_view
