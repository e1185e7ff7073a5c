#pragma once

// Codex's home folder and its rollout files: one JSON Lines file per session at any depth below
// "sessions", named after the session id, recording the session's working folder near the top.
// Newer versions compress finished rollouts with zstd (".jsonl.zst"); both forms are read.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "project_view/session_source.h"

namespace velbrin::project_view {

// CODEX_HOME when set (exactly as written), else ".codex" in the profile folder.
std::optional<std::filesystem::path> codex_home_dir(const std::optional<std::string>& codex_home_variable,
                                                    const std::optional<std::filesystem::path>& profile_dir);

// A rollout file: a ".jsonl" file, or one compressed as ".jsonl.zst" unless its plain copy is
// still beside it.
bool is_listed_rollout(const std::filesystem::path& path);

// The UUID at the end of a rollout's file name ("rollout-<date>-<uuid>.jsonl", or the same
// with ".zst").
std::optional<std::string> rollout_id_from_file_name(std::string_view name);

// The working folder from a "cwd" member or a <cwd> tag within the first 12 lines.
std::optional<std::string> read_rollout_cwd(const std::filesystem::path& rollout);

// Equal folder names once separators are hyphens and ASCII case is folded.
bool same_project_folder(std::string_view a, std::string_view b);

// Ids of the rollouts below `folder`; links to folders are not followed.
void collect_rollout_ids(const std::filesystem::path& folder, std::set<std::string>& ids);
// Paths of the rollouts below `folder` in walk order; links to folders are followed.
void collect_rollout_paths(const std::filesystem::path& folder, std::vector<std::filesystem::path>& paths);

// The last 64 KiB and the first `bytes` bytes, invalid UTF-8 replaced.
std::optional<std::string> read_codex_tail(const std::filesystem::path& rollout);
std::optional<std::string> read_codex_head(const std::filesystem::path& rollout, std::size_t bytes);

class CodexSource final : public AgentSessionSource {
 public:
  explicit CodexSource(std::filesystem::path home) : home_(std::move(home)) {}
  bool find_cli() const override;
  // Never an error: unreadable rollouts are left out.
  SessionList list_sessions(std::string_view project_path) const override;
  AgentKind kind() const override { return AgentKind::Codex; }
  const std::filesystem::path& home() const { return home_; }

 private:
  std::filesystem::path home_;
};

// The source over ~/.codex of the given home folder (an empty path when none).
CodexSource new_codex_source(const std::optional<std::filesystem::path>& home_dir);

}  // namespace velbrin::project_view
