/*
 * Locates and reads the session file of one running process. claude_config_dir picks the
 * configuration folder, claude_process_session loads the file for a process number below it, and
 * parse_claude_process_session looks up the fields in its text. Only the session id is required;
 * the other fields may be absent.
 */
#include "project_view/claude_process_session.h"

#include <limits>
#include <system_error>

#include "base/utf8.h"
#include "project_view/file_windows.h"
#include "project_view/transcript_text.h"

namespace velbrin::project_view {
namespace {

// A session file holds a handful of short members; anything larger is not one.
constexpr std::uintmax_t kSessionFileLimit = 1 << 20;

}  // namespace

std::optional<std::filesystem::path> claude_config_dir(
    const std::optional<std::string>& config_dir_variable,
    const std::optional<std::filesystem::path>& profile_dir) {
  // A variable that is set but empty still wins over the profile folder and gives an empty path.
  if (config_dir_variable) return std::filesystem::path(*config_dir_variable);
  if (profile_dir) return *profile_dir / ".claude";
  return std::nullopt;
}

std::optional<ClaudeProcessSession> parse_claude_process_session(std::string_view text) {
  std::optional<std::string> session_id = json_string_field(text, "sessionId");
  if (!session_id || session_id->empty()) return std::nullopt;
  ClaudeProcessSession session;
  session.session_id = std::move(*session_id);
  const std::optional<std::uint64_t> pid = json_u64_field(text, "pid");
  // A wider number is dropped, not narrowed, since the cast would name a different process:
  // 4294967297 would become 1.
  if (pid && *pid <= std::numeric_limits<std::uint32_t>::max())
    session.pid = static_cast<std::uint32_t>(*pid);
  session.cwd = json_string_field(text, "cwd");
  session.status = json_string_field(text, "status");
  session.name = json_string_field(text, "name");
  session.updated_at = json_u64_field(text, "updatedAt").value_or(0);
  return session;
}

std::optional<ClaudeProcessSession> claude_process_session(const std::filesystem::path& config_dir,
                                                           std::uint32_t pid) {
  const std::optional<std::string> text =
      read_bounded_file(config_dir / "sessions" / (std::to_string(pid) + ".json"), kSessionFileLimit);
  if (!text || !is_valid_utf8(*text)) return std::nullopt;
  return parse_claude_process_session(*text);
}

}  // namespace velbrin::project_view
