#include "git_info/git_probe.h"

#include <filesystem>

#include "base/unicode_text.h"
#include "git_info/git_parsers.h"

namespace velbrin::git_info {
namespace {

std::optional<std::string> git(const RunGit& run_git, const std::string& folder,
                               std::initializer_list<const char*> args) {
  std::vector<std::string> argv{"-C", folder};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_git(argv);
}

std::optional<WorktreeInfoWire> probe_worktree(const RunGit& run_git, const std::string& folder) {
  auto output = git(run_git, folder, {"rev-parse", "--show-toplevel", "--git-dir", "--git-common-dir"});
  if (!output) return std::nullopt;
  std::vector<std::string> lines;
  std::string_view rest = *output;
  while (lines.size() < 3 && !rest.empty()) {
    auto end = rest.find('\n');
    lines.emplace_back(trim_unicode_white_space(rest.substr(0, end)));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  if (lines.size() < 3 || lines[0].empty() || lines[1].empty() || lines[2].empty()) return std::nullopt;
  // git prints the two folders relative to the probed one when they lie below it.
  auto resolve = [&](const std::string& dir) {
    return (std::filesystem::path(folder) / dir).lexically_normal().string();
  };
  return parse_worktree(lines[0], resolve(lines[1]), resolve(lines[2]));
}

}  // namespace

std::optional<helper_wire::GitInfoWire> probe_git_repo(const std::string& folder, const RunGit& run_git) {
  auto status = git(run_git, folder, {"status", "--porcelain=v2", "--branch"});
  if (!status) return std::nullopt;
  auto info = parse_porcelain_v2(*status);
  for (auto stat : {git(run_git, folder, {"diff", "--shortstat"}),
                    git(run_git, folder, {"diff", "--cached", "--shortstat"})}) {
    auto [insertions, deletions] = parse_shortstat(stat.value_or(""));
    info.insertions += insertions;
    info.deletions += deletions;
  }
  info.worktree = probe_worktree(run_git, folder);
  return info;
}

}  // namespace velbrin::git_info
