/*
 * Reads limited parts of files that may be large: whole small files, windows at the end, and lines
 * from the start. Plain files are sought directly to the window, while compressed ones are
 * decompressed from the start and only the end is kept. TailWindows stores the windows it has
 * read, and HeadLines holds one line at a time.
 */
#include "project_view/file_windows.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "base/file_read.h"
#include "base/utf8.h"
#include "project_view/file_bytes.h"

namespace velbrin::project_view {

std::int64_t file_time_ms(std::filesystem::file_time_type time) {
  // The file clock may count from another epoch, so the time is converted to the system clock
  // first.
  const auto system = std::chrono::file_clock::to_sys(time);
  return std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count();
}

namespace {

// Reads up to `limit` bytes from the stream; none on a read error.
std::optional<std::string> read_up_to(std::istream& in, std::uintmax_t limit) {
  std::string text;
  char buffer[64 * 1024];
  while (text.size() < limit && in) {
    const std::uintmax_t room = limit - text.size();
    in.read(buffer, static_cast<std::streamsize>(std::min<std::uintmax_t>(sizeof buffer, room)));
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end sets fail and eof but not bad, so a short file is a normal result.
  if (in.bad()) return std::nullopt;
  return text;
}

// The last `window` bytes of a compressed file, which can only be read from its start.
std::optional<FileTail> compressed_tail(const std::filesystem::path& path, std::size_t window) {
  const std::unique_ptr<std::istream> in = open_file_bytes(path);
  if (!*in) return std::nullopt;
  std::string kept;
  bool cut = false;
  char buffer[64 * 1024];
  while (*in) {
    in->read(buffer, sizeof buffer);
    kept.append(buffer, static_cast<std::size_t>(in->gcount()));
    // Trimming waits for this much surplus so that the kept bytes are not moved after every read.
    // With a 64 KiB window, nothing is cut until more than 192 KiB has gathered.
    if (kept.size() > 2 * window + sizeof buffer) {
      kept.erase(0, kept.size() - window);
      cut = true;
    }
  }
  if (in->bad()) return std::nullopt;
  if (kept.size() > window) {
    kept.erase(0, kept.size() - window);
    cut = true;
  }
  return FileTail{utf8_lossy(kept), !cut};
}

}  // namespace

std::optional<std::string> read_bounded_file(const std::filesystem::path& path, std::uintmax_t limit) {
  if (is_zstd_file(path)) {
    const std::unique_ptr<std::istream> in = open_file_bytes(path);
    if (!*in) return std::nullopt;
    // One byte past the limit is enough to tell that the text is too long, without decompressing
    // the rest. The limit counts decompressed bytes.
    std::optional<std::string> text = read_up_to(*in, limit + 1);
    if (!text || text->size() > limit) return std::nullopt;
    return text;
  }
  auto text = read_small_file(path, limit);
  if (!text || !*text) return std::nullopt;
  return std::move(**text);
}

std::optional<FileTail> read_file_tail_window(const std::filesystem::path& path, std::size_t window) {
  if (is_zstd_file(path)) return compressed_tail(path, window);
  auto opened = open_regular_file(path);
  if (!opened || !*opened) return std::nullopt;
  const auto length = static_cast<std::streamoff>((*opened)->size());
  const std::unique_ptr<std::istream> in = regular_file_stream(std::move(**opened));
  // A 100 KiB file with a 64 KiB window starts at 36 KiB. The start can fall inside a line or a
  // character, so the first line may be only a part.
  const auto start =
      static_cast<std::streamoff>(length > static_cast<std::streamoff>(window) ? length - window : 0);
  if (!in->seekg(start)) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length - start), '\0');
  in->read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in->bad()) return std::nullopt;
  // The file may have become shorter since its length was taken, so only the bytes that arrived
  // are kept.
  bytes.resize(static_cast<std::size_t>(in->gcount()));
  return FileTail{utf8_lossy(bytes), start == 0};
}

std::optional<std::string> read_file_tail(const std::filesystem::path& path, std::size_t window) {
  std::optional<FileTail> tail = read_file_tail_window(path, window);
  if (!tail) return std::nullopt;
  return std::move(tail->text);
}

TailWindows::TailWindows(const std::filesystem::path& path)
    : read_([path](std::size_t window) { return read_file_tail_window(path, window); }) {}

const std::optional<std::string>& TailWindows::window(std::size_t size) {
  // Returns the very same stored string, which lets first() spot a repeat by its address and skip
  // it. For a 20 KiB file, the 64 KiB window holds it all, so asking for 256 KiB reads nothing.
  if (last_ && size >= *last_) return windows_.at(*last_);
  if (const auto known = windows_.find(size); known != windows_.end()) return known->second;
  std::optional<FileTail> tail = read_(size);
  // A wider window of a file read whole, or of one that could not be read, is no other text.
  if ((!tail || tail->whole) && (!last_ || size < *last_)) last_ = size;
  std::optional<std::string> text;
  if (tail) text = std::move(tail->text);
  // A failed read is stored as none, so it is not repeated. Map entries do not move, so references
  // returned earlier stay valid.
  return windows_.emplace(size, std::move(text)).first->second;
}

HeadLines::HeadLines(const std::filesystem::path& path) : in_(open_file_bytes(path)) { stopped_ = !*in_; }

// Collects a line in pieces of up to 8191 bytes. An empty line comes back as an empty view, which
// is not the same as none.
std::optional<std::string_view> HeadLines::next() {
  if (stopped_) return std::nullopt;
  line_.clear();
  char buffer[8192];
  while (true) {
    in_->getline(buffer, sizeof buffer);
    const auto got = static_cast<std::size_t>(in_->gcount());
    // gcount counts the "\n" that getline consumed but did not store.
    const bool whole = !in_->fail() && !in_->eof();
    line_.append(buffer, whole ? got - 1 : got);
    // Tested after each piece, so a line exceeds the cap by less than one buffer before reading
    // stops for good.
    if (line_.size() > kLineCap) break;
    if (whole) {
      if (!line_.empty() && line_.back() == '\r') line_.pop_back();
      if (!is_valid_utf8(line_)) break;
      return std::string_view(line_);
    }
    if (in_->bad()) break;
    // A last line without a line feed is still returned, and the next call gives none.
    if (in_->eof()) {
      stopped_ = true;
      if (got == 0 && line_.empty()) return std::nullopt;
      if (!line_.empty() && line_.back() == '\r') line_.pop_back();
      if (!is_valid_utf8(line_)) return std::nullopt;
      return std::string_view(line_);
    }
    in_->clear();  // the buffer filled before a line feed: keep reading the same line
  }
  stopped_ = true;
  return std::nullopt;
}

}  // namespace velbrin::project_view
