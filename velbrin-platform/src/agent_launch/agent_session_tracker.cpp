/*
 * Follows the session of an agent, both to resume it later and to learn its ids from terminal
 * output. The profile's kind selects a tracker variant; a remembered session is stored in it
 * before profile_agent_args turns it into resume switches. While the agent runs, its output goes
 * block by block through scan_remote_pid_marker, which keeps recent bytes in two windows inside
 * ClaudeSession, so that a value cut between blocks is still found. The other variants ignore
 * output.
 */
#include "agent_launch/agent_session_tracker.h"

#include <algorithm>
#include <limits>

#include "base/utf8.h"

namespace velbrin::agent_launch {
namespace {

namespace lp = launch_profiles;
using session_tracker::ClaudeSession;

// The windows must hold the longest value looked for. The marker's 25 bytes, ten digits and a two
// byte terminator make 37, and a UUID takes 36, so 128 leaves room.
constexpr std::size_t kWindow = 128;
constexpr std::string_view kPidMarker = "\x1b]777;VELBRIN_REMOTE_PID=";
constexpr std::size_t kUuidLength = 36;

// Compares whole arguments; one that merely contains a wanted switch does not count.
bool has_any(const std::vector<std::string>& args, std::initializer_list<std::string_view> wanted) {
  return std::ranges::any_of(args, [&](const std::string& arg) {
    return std::ranges::find(wanted, std::string_view(arg)) != wanted.end();
  });
}

// Accepts decimal digits for 1 to 4294967295, so "007" gives 7, while an empty text, a sign or
// zero gives none. The limit is checked after each digit, which keeps the 64 bit value from
// overflowing however long the text is.
std::optional<std::uint32_t> pid_digits(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// The end of the value after a marker and the length of its terminator; none while it has not
// arrived. An ESC counts only when "\" follows it.
std::optional<std::pair<std::size_t, std::size_t>> terminator_after(std::string_view window,
                                                                    std::size_t from) {
  for (std::size_t at = from; at < window.size(); ++at) {
    if (window[at] == '\x07') return std::pair{at, std::size_t{1}};
    if (window[at] == '\x1b' && at + 1 < window.size() && window[at + 1] == '\\')
      return std::pair{at, std::size_t{2}};
  }
  return std::nullopt;
}

void scan_pid_marker(ClaudeSession& tracker, std::string_view bytes) {
  // The whole block is added before anything is cut off, so a marker is found even at the start of
  // a block longer than the window.
  tracker.pid_window += bytes;
  const std::string_view window = tracker.pid_window;
  std::size_t from = 0;
  while (true) {
    const std::size_t marker = window.find(kPidMarker, from);
    if (marker == std::string_view::npos) break;
    const std::size_t value = marker + kPidMarker.size();
    const auto end = terminator_after(window, value);
    // The terminator may still be on its way. Leaving the loop instead of the function lets the
    // trimming at the end run and keeps the partial marker for the next block.
    if (!end) break;
    if (const auto pid = pid_digits(window.substr(value, end->first - value))) {
      tracker.remote_pid = pid;
      tracker.pid_window.clear();
      return;
    }
    // A complete marker with an unusable value is skipped: after "abc" in a first marker, a second
    // one holding "42" still gives 42.
    from = end->first + end->second;
  }
  // A marker cut between two blocks is found once the rest arrives.
  if (tracker.pid_window.size() > kWindow) tracker.pid_window.erase(0, tracker.pid_window.size() - kWindow);
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Reads 36 characters without checking the length, so the caller must pass at least that many. The
// dashes split them into groups of 8, 4, 4, 4 and 12 hex digits of either case.
bool is_uuid(std::string_view text) {
  for (std::size_t at = 0; at < kUuidLength; ++at) {
    const bool dash = at == 8 || at == 13 || at == 18 || at == 23;
    if (dash ? text[at] != '-' : !is_hex(text[at])) return false;
  }
  return true;
}

bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::optional<std::string> scan_session_id(ClaudeSession& tracker, std::string_view bytes) {
  tracker.text_window += utf8_lossy(bytes);
  if (tracker.text_window.size() > kWindow) {
    // The cut moves on to the start of a character so that the window never begins inside one.
    // With 130 bytes it starts at 2; if that is a continuation byte and the next is not, it
    // becomes 3 and 127 bytes stay.
    std::size_t cut = tracker.text_window.size() - kWindow;
    while (cut < tracker.text_window.size() && continuation_byte(tracker.text_window[cut])) ++cut;
    tracker.text_window.erase(0, cut);
  }
  const std::string_view window = tracker.text_window;
  // Adding to the left side instead of subtracting from size() matters: with fewer than 36 bytes
  // the unsigned difference would wrap around.
  for (std::size_t at = 0; at + kUuidLength <= window.size(); ++at) {
    if (!is_uuid(window.substr(at, kUuidLength))) continue;
    // The id must be copied before the window is cleared, because the view points into that same
    // string.
    tracker.session_id = std::string(window.substr(at, kUuidLength));
    tracker.text_window.clear();
    return tracker.session_id;
  }
  return std::nullopt;
}

}  // namespace

AgentSessionTracker tracker_for_profile(lp::ProfileAgentKind kind) {
  switch (kind) {
    case lp::ProfileAgentKind::ClaudeCode:
      return ClaudeSession{};
    case lp::ProfileAgentKind::OpenCode:
      return session_tracker::ContinueOnly{};
    case lp::ProfileAgentKind::Aider:
    case lp::ProfileAgentKind::Shell:
    case lp::ProfileAgentKind::Custom:
      break;
  }
  return session_tracker::Off{};
}

// Has an effect only on a ClaudeSession; the other variants have no place for an id or folder.
void set_resume_identity(AgentSessionTracker& tracker, const RememberedSession& remembered) {
  if (auto* claude = std::get_if<ClaudeSession>(&tracker)) {
    claude->resume_session_id = remembered.session_id;
    claude->resume_cwd = remembered.cwd;
  }
}

std::vector<std::string> profile_agent_args(const AgentSessionTracker& tracker,
                                            const lp::LaunchProfile& profile) {
  std::vector<std::string> args = profile.agent.args;
  // With automatic resuming off, the profile's own arguments are passed on unchanged.
  if (!profile.agent.auto_resume) return args;
  if (const auto* claude = std::get_if<ClaudeSession>(&tracker)) {
    // The id comes from a file: one that reads as an option would become a switch of the agent.
    const std::string& id = claude->resume_session_id;
    if (!id.empty() && !id.starts_with('-')) {
      // A resume switch already in the profile wins. Otherwise {"-p"} with the id "abc" becomes
      // {"-p", "--resume", "abc"}.
      if (!has_any(args, {"--resume", "-r"})) args.insert(args.end(), {"--resume", id});
    } else if (!has_any(args, {"--continue", "-c", "--resume", "-r"})) {
      // Reached when no usable id is remembered: the agent is told to continue, unless the profile
      // already says how to pick up a session.
      args.emplace_back("--continue");
    }
  } else if (std::holds_alternative<session_tracker::ContinueOnly>(tracker)) {
    if (!has_any(args, {"--continue", "-c"})) args.emplace_back("--continue");
  }
  return args;
}

// The pid is only stored in the tracker, while a session id is both stored and returned. Once
// session_id is filled, later blocks return nothing, so the caller sees the id just when it is
// found.
std::optional<std::string> scan_remote_pid_marker(AgentSessionTracker& tracker, std::string_view bytes) {
  auto* claude = std::get_if<ClaudeSession>(&tracker);
  if (bytes.empty() || claude == nullptr) return std::nullopt;
  // The pid scan runs before the session id checks, so it goes on even when no session id is
  // wanted or one is already known. It stops for good once a pid is stored.
  if (!claude->remote_pid) scan_pid_marker(*claude, bytes);
  if (!claude->reads_session_id || !claude->session_id.empty()) return std::nullopt;
  return scan_session_id(*claude, bytes);
}

}  // namespace velbrin::agent_launch
