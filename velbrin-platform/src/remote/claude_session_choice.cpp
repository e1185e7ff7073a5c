#include "remote/claude_session_choice.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "base/unicode_text.h"

namespace velbrin::remote {
namespace {

using project_view::ClaudeProcessSession;
using Candidates = std::vector<ClaudeProcessSession>;

std::optional<ClaudeProcessSession> latest(const Candidates& candidates,
                                           const std::function<bool(const ClaudeProcessSession&)>& wanted) {
  const ClaudeProcessSession* best = nullptr;
  for (const auto& candidate : candidates) {
    if (wanted(candidate) && (!best || candidate.updated_at >= best->updated_at)) best = &candidate;
  }
  if (!best) return std::nullopt;
  return *best;
}

bool strictly_below(std::string_view path, std::string_view folder) {
  while (folder.ends_with('/')) folder.remove_suffix(1);
  return path.size() > folder.size() + 1 && path.starts_with(folder) && path[folder.size()] == '/';
}

}  // namespace

std::optional<ClaudeProcessSession> choose_claude_process_session(std::string_view session_files,
                                                                  const ClaudeRemoteTarget& target) {
  Candidates candidates;
  while (!session_files.empty()) {
    auto end = session_files.find('\n');
    auto line = trim_unicode_white_space(session_files.substr(0, end));
    session_files = end == std::string_view::npos ? std::string_view() : session_files.substr(end + 1);
    if (line.empty()) continue;
    if (auto session = project_view::parse_claude_process_session(line))
      candidates.push_back(std::move(*session));
  }
  if (target.remote_pid) {
    if (*target.remote_pid == 0) return std::nullopt;
    return latest(candidates, [&](const auto& c) { return c.pid == *target.remote_pid; });
  }
  for (const std::string* id : {&target.session_id, &target.alt_session_id}) {
    if (id->empty()) continue;
    if (auto found = latest(candidates, [&](const auto& c) { return c.session_id == *id; })) return found;
  }
  if (target.cwd.empty()) return std::nullopt;
  auto allowed = [&](const ClaudeProcessSession& c) {
    return std::find(target.excluded_session_ids.begin(), target.excluded_session_ids.end(), c.session_id) ==
               target.excluded_session_ids.end() &&
           c.cwd.has_value();
  };
  if (auto exact = latest(candidates, [&](const auto& c) { return allowed(c) && *c.cwd == target.cwd; })) {
    return exact;
  }
  return latest(candidates, [&](const auto& c) { return allowed(c) && strictly_below(*c.cwd, target.cwd); });
}

}  // namespace velbrin::remote
