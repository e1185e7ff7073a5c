#include "remote/agent_status_scripts.h"

#include <fmt/format.h>

#include <algorithm>

#include "remote/claude_project_folder.h"
#include "remote/shell_quote.h"
#include "remote/status_script.h"

namespace velbrin::remote {
namespace {

// Letters, digits, "-" and "_" only: safe to place into a script unquoted.
bool plain_id(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string claude_transcript_part(const ClaudeRemoteTarget& target) {
  std::vector<std::string> ids;
  for (const std::string* id : {&target.session_id, &target.alt_session_id}) {
    if (plain_id(*id) && std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
  }
  if (ids.empty()) return {};
  std::string quoted;
  for (const auto& id : ids)
    quoted += (quoted.empty() ? "\"" : " \"") + shell_escape_double_quoted(id) + "\"";
  return fmt::format(
      "for id in {}; do f=\"$project/$id.jsonl\"; [ -f \"$f\" ] || continue; echo "
      "\"===VELBRIN-TXFILE:$id.jsonl===\"; tail -c 262144 \"$f\" 2>/dev/null; echo; break; done;",
      quoted);
}

}  // namespace

std::optional<std::string> claude_status_script(const ClaudeRemoteTarget& target) {
  if (!target.remote_pid && target.session_id.empty() && target.alt_session_id.empty() &&
      target.cwd.empty()) {
    return std::nullopt;
  }
  std::string sessions;
  std::string transcripts;
  if (target.remote_pid) {
    sessions = fmt::format("cat \"$HOME/.claude/sessions/{}.json\" 2>/dev/null; echo;", *target.remote_pid);
    transcripts = claude_transcript_part(target);
  } else {
    sessions = "for f in ~/.claude/sessions/*.json; do cat \"$f\" 2>/dev/null; echo; done;";
    transcripts =
        "for f in $(ls -1t \"$project\"/*.jsonl 2>/dev/null | head -n 5); do echo "
        "\"===VELBRIN-TXFILE:$(basename \"$f\")===\"; tail -c 262144 \"$f\" 2>/dev/null; echo; done;";
  }
  return fmt::format(
      "{} {} echo '===VELBRIN-TX==='; ls -1 \"$project\" 2>/dev/null; echo "
      "'===VELBRIN-TAILS==='; {} {} "
      "echo '===VELBRIN-SETTINGS==='; cat ~/.claude/settings.json 2>/dev/null",
      claude_project_folder_assignment(target.cwd, "project"), sessions, transcripts,
      build_git_status_script(target.cwd));
}

std::optional<std::string> codex_status_script(const CodexRemoteTarget& target) {
  const bool usable_id = plain_id(target.session_id);
  if (!usable_id && target.cwd.empty()) return std::nullopt;
  std::string find =
      usable_id ? fmt::format("f=$(ls -1t \"$CDIR\"/sessions/*/*/*/*-{}.jsonl 2>/dev/null | head -1); ",
                              target.session_id)
                : std::string("f=\"\"; ");
  std::string search;
  if (!target.cwd.empty()) {
    std::int64_t seconds =
        target.not_before_ms ? static_cast<std::int64_t>(*target.not_before_ms / 1000) - 2 : 0;
    const std::int64_t not_before = std::max<std::int64_t>(seconds, 0);
    search = fmt::format(
        "if [ -z \"$f\" ]; then for c in $(ls -1t \"$CDIR\"/sessions/*/*/*/*.jsonl 2>/dev/null | head -40); "
        "do if [ {0} "
        "-gt 0 ]; then mt=$(stat -c %Y \"$c\" 2>/dev/null || echo 0); [ \"$mt\" -lt {0} ] && continue; fi; "
        "h=$(head -c "
        "4096 \"$c\" 2>/dev/null); case \"$h\" in *\"\\\"cwd\\\":\\\"{1}\\\"\"*) case \"$h\" in "
        "*\"\\\"thread_source\\\":\\\"subagent\\\"\"*|*\"\\\"source\\\":{{\\\"subagent\\\":\"*) continue;; "
        "*) "
        "f=\"$c\"; break;; esac;; esac; done; fi; ",
        not_before, shell_escape_double_quoted(target.cwd));
  }
  return fmt::format(
      "CDIR=\"${{CODEX_HOME:-$HOME/.codex}}\"; {}{}if [ -n \"$f\" ]; then head -c 65536 \"$f\" 2>/dev/null; "
      "echo; echo "
      "'===VELBRIN-CXTAIL==='; tail -c 65536 \"$f\" 2>/dev/null; echo; echo '===VELBRIN-CXCHILDREN==='; "
      "pid=$(head -n 1 "
      "\"$f\" 2>/dev/null | sed -n 's/.*\"id\":\"\\([^\"]*\\)\".*/\\1/p'); n=0; for c in $(ls -1t "
      "\"$CDIR\"/sessions/*/*/*/*.jsonl 2>/dev/null | head -80); do [ \"$c\" = \"$f\" ] && continue; "
      "h=$(head -c 4096 "
      "\"$c\" 2>/dev/null); case \"$h\" in *\"\\\"parent_thread_id\\\":\\\"$pid\\\"\"*) echo "
      "'===VELBRIN-CXCHILD==='; "
      "head -n 1 \"$c\" 2>/dev/null; tail -c 65536 \"$c\" 2>/dev/null; echo; n=$((n+1)); [ \"$n\" -ge 8 ] && "
      "break;; "
      "esac; done; echo '===VELBRIN-CXNAME==='; [ -n \"$pid\" ] && grep \"\\\"id\\\":\\\"$pid\\\"\" "
      "\"$CDIR/session_index.jsonl\" 2>/dev/null | tail -n 1; fi; {}",
      find, search, build_git_status_script(target.cwd));
}

}  // namespace velbrin::remote
