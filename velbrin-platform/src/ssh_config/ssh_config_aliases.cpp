#include "ssh_config/ssh_config_aliases.h"

#include <glob.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

#include "sftp_browse/sftp_session.h"
#include "textutil/utf32.h"

namespace velbrin::ssh_config {
namespace {

// Include chains deeper than this are a loop or a mistake; the rest of such a chain is ignored.
constexpr int kMaxIncludeDepth = 16;

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// The words of an argument list; double quotes group words with spaces.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    std::string word;
    if (text[i] == '"') {
      const auto close = text.find('"', i + 1);
      const auto end = close == std::string_view::npos ? text.size() : close;
      word = std::string(text.substr(i + 1, end - i - 1));
      i = end == text.size() ? end : end + 1;
    } else {
      const auto end = std::min(text.find_first_of(" \t", i), text.size());
      word = std::string(text.substr(i, end - i));
      i = end;
    }
    out.push_back(std::move(word));
  }
  return out;
}

std::optional<std::uint16_t> port_of(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 1 || value > 65535)
    return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

class Reader {
 public:
  explicit Reader(std::filesystem::path ssh_folder) : ssh_folder_(std::move(ssh_folder)) {}

  void read_file(const std::filesystem::path& file, int depth) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    std::string line;
    while (std::getline(in, line)) read_line(line, depth);
  }

  std::vector<SshConfigAlias> take() { return std::move(aliases_); }

 private:
  void read_line(std::string_view line, int depth) {
    line = textutil::trim_ascii_white_space(line);
    if (line.empty() || line.front() == '#') return;
    const auto keyword_end = std::min(line.find_first_of(" \t="), line.size());
    const std::string_view keyword = line.substr(0, keyword_end);
    std::string_view rest = textutil::trim_ascii_white_space(line.substr(keyword_end));
    if (rest.starts_with('=')) rest = textutil::trim_ascii_white_space(rest.substr(1));
    const std::vector<std::string> args = words(rest);
    if (equals_ignoring_case(keyword, "Host")) return start_block(args);
    if (equals_ignoring_case(keyword, "Match")) return block_.clear();
    if (equals_ignoring_case(keyword, "Include")) return include(args, depth);
    if (args.empty()) return;
    for (const std::size_t index : block_) {
      SshConfigAlias& alias = aliases_[index];
      // As for the SSH client, the first value given for a host counts.
      if (equals_ignoring_case(keyword, "HostName") && !alias.host_name) alias.host_name = args.front();
      if (equals_ignoring_case(keyword, "User") && !alias.user) alias.user = args.front();
      if (equals_ignoring_case(keyword, "Port") && !alias.port) alias.port = port_of(args.front());
    }
  }

  void start_block(const std::vector<std::string>& patterns) {
    block_.clear();
    for (const std::string& pattern : patterns) {
      if (pattern.find_first_of("*?!") != std::string::npos) continue;
      const auto known = std::ranges::find(aliases_, pattern, &SshConfigAlias::name);
      if (known != aliases_.end()) continue;
      block_.push_back(aliases_.size());
      aliases_.push_back({.name = pattern});
    }
  }

  void include(const std::vector<std::string>& patterns, int depth) {
    if (depth >= kMaxIncludeDepth) return;
    for (const std::string& pattern : patterns) {
      std::filesystem::path path = pattern;
      if (pattern.starts_with("~/")) {
        path = ssh_folder_.parent_path() / pattern.substr(2);
      } else if (path.is_relative()) {
        path = ssh_folder_ / path;
      }
      glob_t matches{};
      if (::glob(path.c_str(), 0, nullptr, &matches) == 0) {
        for (std::size_t i = 0; i < matches.gl_pathc; ++i) read_file(matches.gl_pathv[i], depth + 1);
      }
      ::globfree(&matches);
    }
  }

  std::filesystem::path ssh_folder_;
  std::vector<SshConfigAlias> aliases_;
  std::vector<std::size_t> block_;  // the aliases the current Host line named
};

}  // namespace

std::vector<SshConfigAlias> read_ssh_config_aliases(const std::filesystem::path& config_file) {
  Reader reader(config_file.parent_path());
  reader.read_file(config_file, 0);
  return reader.take();
}

std::vector<SshConfigAlias> read_ssh_config_aliases() {
  const auto ssh_folder = sftp_browse::user_ssh_folder();
  if (!ssh_folder) return {};
  return read_ssh_config_aliases(*ssh_folder / "config");
}

SshConfigReadOnce::SshConfigReadOnce(Reader read) : read_(std::move(read)) {}

const std::vector<SshConfigAlias>& SshConfigReadOnce::aliases() {
  std::call_once(once_, [this] { aliases_ = read_(); });
  return aliases_;
}

}  // namespace velbrin::ssh_config
