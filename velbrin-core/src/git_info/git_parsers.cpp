#include "git_info/git_parsers.h"

#include "base/unicode_text.h"

#include <charconv>
#include <string>
#include <vector>

namespace velbrin::git_info {
namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  while (true) {
    auto at = text.find(separator);
    pieces.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

// Decimal, optionally after a "+"; 0 when it does not parse.
std::uint32_t number_or_zero(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  std::uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

void read_ahead_behind(std::string_view rest, GitInfoWire& info) {
  std::size_t at = 0;
  while (at < rest.size()) {
    auto start = rest.find_first_not_of(kBlanks, at);
    if (start == std::string_view::npos) break;
    auto stop = rest.find_first_of(kBlanks, start);
    auto token = rest.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
    if (token.starts_with('+')) info.ahead = number_or_zero(token.substr(1));
    if (token.starts_with('-')) info.behind = number_or_zero(token.substr(1));
    at = stop == std::string_view::npos ? rest.size() : stop;
  }
}

std::string normalise_folder(std::string_view text) {
  std::string out(trim_unicode_white_space(text));
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  if (out.ends_with('/')) out.pop_back();
  return out;
}

std::optional<std::string_view> last_component(std::string_view path) {
  auto pieces = split(path, '/');
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
    if (!it->empty()) return *it;
  }
  return std::nullopt;
}

}  // namespace

GitInfoWire parse_porcelain_v2(std::string_view status) {
  GitInfoWire info;
  info.branch = "(no branch)";
  for (auto line : split(status, '\n')) {
    if (line.starts_with("# branch.head ")) {
      info.branch = std::string(trim_unicode_white_space(line.substr(14)));
    } else if (line.starts_with("# branch.ab ")) {
      read_ahead_behind(line.substr(12), info);
    } else if (line.starts_with("1 ") || line.starts_with("2 ")) {
      if (line.size() > 2 && line[2] != '.') ++info.staged;
      if (line.size() > 3 && line[3] != '.') ++info.changed;
    } else if (line.starts_with("u ")) {
      ++info.staged;
      ++info.changed;
    } else if (line.starts_with("? ")) {
      ++info.changed;
    }
  }
  info.dirty = info.staged != 0 || info.changed != 0;
  return info;
}

std::pair<std::uint32_t, std::uint32_t> parse_shortstat(std::string_view text) {
  std::uint32_t insertions = 0;
  std::uint32_t deletions = 0;
  for (auto piece : split(text, ',')) {
    piece = trim_unicode_white_space(piece);
    if (auto at = piece.find(" insertion"); piece.find("insertion") != std::string_view::npos) {
      insertions = number_or_zero(trim_unicode_white_space(piece.substr(0, at)));
    } else if (auto del = piece.find(" deletion"); piece.find("deletion") != std::string_view::npos) {
      deletions = number_or_zero(trim_unicode_white_space(piece.substr(0, del)));
    }
  }
  return {insertions, deletions};
}

std::optional<WorktreeInfoWire> parse_worktree(std::string_view toplevel, std::string_view git_dir,
                                               std::string_view common_dir) {
  std::string top = normalise_folder(toplevel);
  std::string git = normalise_folder(git_dir);
  std::string common = normalise_folder(common_dir);
  if (git.empty() || common.empty() || git == common) return std::nullopt;
  auto name = last_component(top);
  if (!name) return std::nullopt;
  auto last = last_component(common);
  if (!last) return std::nullopt;
  std::string_view repo = *last;
  if (repo == ".git") {
    auto slash = common.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    auto parent = last_component(std::string_view(common).substr(0, slash));
    if (!parent) return std::nullopt;
    repo = *parent;
  } else if (repo.ends_with(".git")) {
    repo.remove_suffix(4);
  }
  return WorktreeInfoWire{std::string(*name), std::string(repo)};
}

}  // namespace velbrin::git_info
