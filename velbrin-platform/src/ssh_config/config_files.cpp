#include "ssh_config/config_files.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <fmt/format.h>

#include "base/file_read.h"
#include "base/utf8.h"
#include "ssh_config/config_line.h"
#include "ssh_config/include_glob.h"

namespace velbrin::ssh_config {
namespace {

constexpr std::array<std::string_view, 4> kSettings = {"hostname", "user", "port", "identityfile"};

std::filesystem::path same_file_key(const std::filesystem::path& path) {
  std::error_code ignored;
  auto canonical = std::filesystem::weakly_canonical(path, ignored);
  return canonical.empty() ? path : canonical;
}

class Reader {
 public:
  explicit Reader(std::filesystem::path ssh_folder) : ssh_folder_(std::move(ssh_folder)) {}

  void read(const std::filesystem::path& file, int depth, std::vector<ConfigEntry>& out) {
    if (++files_read_ > kMaxConfigFiles) {
      if (files_read_ == kMaxConfigFiles + 1) {
        notices_.push_back(fmt::format("{} and the files after it are left out: more than {} files are read",
                                       file.string(), kMaxConfigFiles));
      }
      return;
    }
    auto text = read_small_file(file, kMaxConfigBytes - bytes_read_);
    if (!text) {
      // Only a size over the limit makes the read invalid_data.
      notices_.push_back(text.error().kind == IoErrorKind::invalid_data
                             ? fmt::format("{} is left out: the configuration is over {} bytes",
                                           file.string(), kMaxConfigBytes)
                             : fmt::format("{} is left out: {}", file.string(), text.error().message));
      return;
    }
    if (!*text) return;
    bytes_read_ += (*text)->size();
    if ((*text)->find('\0') != std::string::npos || !is_valid_utf8(**text)) {
      notices_.push_back(fmt::format("{} is left out: it is not a text file", file.string()));
      return;
    }
    open_files_.push_back(same_file_key(file));
    std::string_view rest = **text;
    for (std::size_t number = 1; !rest.empty(); ++number) {
      const auto end = std::min(rest.find('\n'), rest.size());
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(std::min(end + 1, rest.size()));
      if (line.size() > kMaxLineBytes) {
        notices_.push_back(fmt::format("{} line {} is left out: it is longer than {} bytes", file.string(),
                                       number, kMaxLineBytes));
        continue;
      }
      if (auto split = split_config_line(line)) take(*split, {file, number}, depth, out);
    }
    open_files_.pop_back();
  }

  std::vector<std::string> take_notices() { return std::move(notices_); }

 private:
  struct Place {
    const std::filesystem::path& file;
    std::size_t line;
  };

  void take(ConfigLine& line, Place place, int depth, std::vector<ConfigEntry>& out) {
    if (line.keyword == "host") {
      out.push_back({HostLine{std::move(line.words)}});
    } else if (line.keyword == "match") {
      out.push_back({MatchLine{std::move(line.words)}});
    } else if (line.keyword == "include") {
      IncludedFile included;
      for (const std::string& pattern : line.words) include(pattern, place, depth, included.entries);
      out.push_back({std::move(included)});
    } else if (!line.words.empty() && std::ranges::find(kSettings, line.keyword) != kSettings.end()) {
      out.push_back({SettingLine{std::move(line.keyword), std::move(line.words.front())}});
    }
  }

  void include(const std::string& pattern, Place place, int depth, std::vector<ConfigEntry>& out) {
    if (depth + 1 > kMaxIncludeDepth) {
      notices_.push_back(fmt::format("{} line {}: Include {} is left out: includes are nested over {} deep",
                                     place.file.string(), place.line, pattern, kMaxIncludeDepth));
      return;
    }
    std::filesystem::path path = pattern;
    if (pattern.starts_with("~/")) {
      path = ssh_folder_.parent_path() / pattern.substr(2);
    } else if (path.is_relative()) {
      path = ssh_folder_ / path;
    }
    IncludeMatches matches = include_matches(path, entries_left_);
    if (matches.cut) {
      notices_.push_back(
          fmt::format("{} line {}: Include {} is cut short: more than {} folder entries are looked through",
                      place.file.string(), place.line, pattern, kMaxGlobEntries));
    }
    for (const std::filesystem::path& match : matches.paths) {
      if (std::ranges::find(open_files_, same_file_key(match)) != open_files_.end()) {
        notices_.push_back(fmt::format("{} line {}: Include {} is left out: {} would include itself",
                                       place.file.string(), place.line, pattern, match.string()));
        continue;
      }
      read(match, depth + 1, out);
    }
  }

  std::filesystem::path ssh_folder_;
  std::size_t bytes_read_ = 0;
  std::size_t files_read_ = 0;
  std::size_t entries_left_ = kMaxGlobEntries;
  std::vector<std::filesystem::path> open_files_;  // the file being read and those including it
  std::vector<std::string> notices_;
};

}  // namespace

ConfigFiles read_config_files(const std::filesystem::path& config_file) {
  Reader reader(config_file.parent_path());
  ConfigFiles out;
  reader.read(config_file, 0, out.entries);
  out.notices = reader.take_notices();
  return out;
}

}  // namespace velbrin::ssh_config
