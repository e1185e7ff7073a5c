#pragma once

// Claude Code's transcripts: one JSON Lines file per session in a folder per project under
// ~/.claude/projects, the folder named after the project's working directory.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "project_view/session_source.h"

namespace velbrin::project_view {

class TailWindows;

// Every character that is not an ASCII letter or digit as "-": /x/my_proj.v2 becomes
// -x-my-proj-v2.
std::string claude_project_dir_name(std::string_view working_dir);
// The name older versions gave the folder: only "/", ":" and "\" as "-".
std::string claude_older_project_dir_name(std::string_view working_dir);
// A name longer than 200 characters is cut to its first 200, "-" and a hash of the path: the
// prefix up to the hash for such a path, none for a shorter one.
std::optional<std::string> claude_cut_folder_prefix(std::string_view working_dir);
// How many lines from a transcript's start are searched for the folder it was written in.
inline constexpr std::size_t kClaudeCwdLines = 20;
// The text a transcript record holds for the folder it was written in: "cwd":"<JSON string>".
std::string claude_recorded_cwd_text(std::string_view working_dir);
// <projects folder>/<project's folder name>: for a cut name, the folder with its prefix whose
// transcripts were written in working_dir; the older name only where that folder is there and
// the current one is not.
std::filesystem::path claude_project_folder(const std::filesystem::path& projects_dir,
                                            std::string_view working_dir);
// <Claude configuration folder>/projects/<project's folder>/<session id>.jsonl
std::filesystem::path claude_transcript_file(const std::filesystem::path& claude_dir,
                                             std::string_view working_dir, std::string_view session_id);

// The user's most recent prompt in a piece of transcript text, as a preview; slash commands
// and tool output are passed over.
std::optional<std::string> claude_last_prompt(std::string_view text);
// claude_last_prompt over the tail windows of the transcript.
std::optional<std::string> claude_tail_prompt(const std::filesystem::path& transcript);
std::optional<std::string> claude_tail_prompt(TailWindows& transcript);
// The first accepted prompt within the first 50 lines.
std::optional<std::string> claude_first_prompt(const std::filesystem::path& transcript);

class ClaudeCodeSource final : public AgentSessionSource {
 public:
  // An empty folder makes every list fail as "tool not available".
  explicit ClaudeCodeSource(std::filesystem::path projects_dir) : projects_dir_(std::move(projects_dir)) {}
  bool find_cli() const override;
  SessionList list_sessions(std::string_view project_path) const override;
  AgentKind kind() const override { return AgentKind::ClaudeCode; }
  const std::filesystem::path& projects_dir() const { return projects_dir_; }

 private:
  std::filesystem::path projects_dir_;
};

// The source over ~/.claude/projects of the given home folder (an empty path when none).
ClaudeCodeSource new_claude_code_source(const std::optional<std::filesystem::path>& home_dir);

}  // namespace velbrin::project_view
