/*
 * Cuts the text printed by a remote status script into sections at its marker lines and fills one
 * RemoteSessionStatus from them. The Claude and Codex parsers peel the trailing sections off
 * first, then hand the rest to the project_view readers; the OpenCode function has no text to cut
 * and copies fields from an already decoded record. The sections, name set and transcript map in
 * between are views into the caller's output, so that buffer must outlive the call. Git facts are
 * read before the session is looked up, so they are kept when no session is found.
 */
#include "remote/status_output_parsers.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/unicode_text.h"
#include "project_view/claude_code/claude_context.h"
#include "project_view/claude_code/claude_settings.h"
#include "project_view/claude_code/claude_store.h"
#include "project_view/codex/codex_rollout.h"
#include "project_view/codex/codex_status.h"
#include "project_view/transcript_text.h"
#include "remote/claude_session_choice.h"
#include "remote/status_script.h"

namespace velbrin::remote {
namespace {

using project_view::AgentThreadState;
using project_view::AgentThreadStatus;

constexpr std::string_view kTxfileMarker = "===VELBRIN-TXFILE:";
constexpr std::string_view kChildMarker = "===VELBRIN-CXCHILD===";
constexpr std::size_t kMaxChildren = 8;

// An unknown word gives no activity instead of falling back to Idle, so an unexpected status is
// not shown as a finished turn.
std::optional<AgentActivity> activity_from(const std::optional<std::string>& status) {
  if (!status) return std::nullopt;
  if (*status == "busy") return AgentActivity::Busy;
  if (*status == "waiting") return AgentActivity::Waiting;
  if (*status == "idle") return AgentActivity::Idle;
  return std::nullopt;
}

// The returned views point into `listing`. Trimming drops line-end leftovers that would break an
// exact name match, and blank lines are left out.
std::unordered_set<std::string_view> listed_names(std::string_view listing) {
  std::unordered_set<std::string_view> names;
  for (auto line : project_view::text_lines(listing)) {
    auto name = trim_unicode_white_space(line);
    if (!name.empty()) names.insert(name);
  }
  return names;
}

// File name to transcript tail; a later section of the same name wins.
std::unordered_map<std::string_view, std::string_view> transcript_bodies(std::string_view text) {
  std::unordered_map<std::string_view, std::string_view> bodies;
  std::size_t at = text.find(kTxfileMarker);
  while (at != std::string_view::npos) {
    std::size_t start = at + kTxfileMarker.size();
    std::size_t next = text.find(kTxfileMarker, start);
    auto piece = text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
    std::size_t eol = piece.find('\n');
    auto header = piece.substr(0, eol);
    // For "a.jsonl===\n{...}" the key becomes "a.jsonl" and the body "{...}". A header without its
    // closing "===" drops the whole section, while a complete header with no newline after it
    // still gets an entry, with an empty body.
    if (header.size() >= 3 && header.ends_with("===")) {
      header.remove_suffix(3);
      bodies[header] = eol == std::string_view::npos ? std::string_view() : piece.substr(eol + 1);
    }
    at = next;
  }
  return bodies;
}

void read_claude_transcript_body(std::string_view body, RemoteSessionStatus& status) {
  status.turn_state = project_view::claude_turn_state(body).failure;
  status.last_prompt = project_view::claude_last_prompt(body);
  status.last_action = project_view::claude_current_action(body);
  status.title = project_view::claude_ai_title(body);
  status.model = project_view::claude_last_model_in_text(body);
  status.task = project_view::claude_task_batch(body);
  status.subagents = project_view::claude_thread_statuses(body);
}

std::optional<std::string> codex_session_id(std::string_view head) {
  for (auto line : project_view::text_lines(head)) {
    // The first line that mentions session_meta decides. "id" is preferred to "session_id", and if
    // that line has neither, later lines are not tried.
    if (line.find("\"session_meta\"") == std::string_view::npos) continue;
    if (auto id = project_view::json_string_field(line, "id")) return id;
    return project_view::json_string_field(line, "session_id");
  }
  return std::nullopt;
}

// Running children first, then the newest task event first, children without a time last.
std::vector<AgentThreadStatus> codex_children(std::string_view text) {
  std::vector<AgentThreadStatus> children;
  std::size_t at = 0;
  while (true) {
    std::size_t next = text.find(kChildMarker, at);
    // Without a further marker `next` is npos, so the length is huge and substr clamps it to the
    // end of the text. Text before the first marker is tried as a child too, and pieces that yield
    // no status are skipped.
    if (auto child = project_view::codex_thread_status_from_text(text.substr(at, next - at))) {
      children.push_back(std::move(*child));
    }
    if (next == std::string_view::npos) break;
    at = next + kChildMarker.size();
  }
  bool any_running = std::any_of(children.begin(), children.end(),
                                 [](const auto& c) { return c.state == AgentThreadState::Running; });
  // Finished children are reported just as company for a running one; once none runs, the list is
  // empty.
  if (!any_running) return {};
  // Running without a time, Done at 900 and Running at 500 sort to Running at 500, Running without
  // a time, Done at 900. The has_value check comes before the comparison of times, so a missing
  // time is not ranked as time 0. Ties keep the order of the output.
  std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
    bool a_running = a.state == AgentThreadState::Running;
    bool b_running = b.state == AgentThreadState::Running;
    if (a_running != b_running) return a_running;
    if (a.updated_at_ms.has_value() != b.updated_at_ms.has_value()) return a.updated_at_ms.has_value();
    return a.updated_at_ms.value_or(0) > b.updated_at_ms.value_or(0);
  });
  // Cutting after the sort means that the lowest ranked children are the ones dropped.
  if (children.size() > kMaxChildren) children.resize(kMaxChildren);
  return children;
}

}  // namespace

// Expects session files, TX, file listing, TAILS, transcript tails, GIT, git blocks, SETTINGS,
// settings, in that order. Each split narrows what the next one searches, so a change to the
// section order in the script has to be matched here.
RemoteSessionStatus parse_claude_status_output(std::string_view output, const ClaudeRemoteTarget& target) {
  RemoteSessionStatus status{.key = target.key};
  auto [rest, settings] = split_marker_sections(output, "===VELBRIN-SETTINGS===");
  status.effort = project_view::settings_effort_level(settings);
  auto [before_git, git] = split_marker_sections(rest, "===VELBRIN-GIT===");
  status.git = parse_git_status_sections(git, target.cwd);
  auto [session_files, after_files] = split_marker_sections(before_git, "===VELBRIN-TX===");
  auto [listing, transcripts] = split_marker_sections(after_files, "===VELBRIN-TAILS===");

  auto chosen = choose_claude_process_session(session_files, target);
  // Without a matching process the record carries the key, effort and git facts alone.
  if (!chosen) return status;
  auto names = listed_names(listing);
  auto bodies = transcript_bodies(transcripts);
  std::string transcript = chosen->session_id + ".jsonl";
  // Session "abc" counts as listed when "abc.jsonl" is in the listing. The id is published just in
  // that case, while the name and activity come from the process session either way.
  bool listed = names.contains(transcript);
  if (listed) status.session_id = chosen->session_id;
  if (chosen->name && !chosen->name->empty()) status.session_name = chosen->name;
  status.activity = activity_from(chosen->status);

  std::optional<std::uint64_t> used;
  if (auto body = bodies.find(transcript); body != bodies.end()) {
    read_claude_transcript_body(body->second, status);
    // Usage is read only when the transcript names a model, since the window it is paired with
    // depends on the model.
    if (status.model) used = project_view::claude_last_context_used(body->second);
  }
  std::uint64_t window = project_view::claude_context_window_tokens(status.model.value_or(""));
  // A listed transcript without readable usage leaves tokens absent, which keeps "unknown" apart
  // from the zero of a session that has not written a transcript.
  if (used) {
    status.tokens = std::pair{*used, window};
  } else if (!listed) {
    status.tokens = std::pair{std::uint64_t{0}, window};  // no transcript yet: nothing used
  }
  return status;
}

// Expects the rollout head, CXTAIL, tail, CXCHILDREN, children, CXNAME, index line, GIT and git
// blocks, in that order.
RemoteSessionStatus parse_codex_status_output(std::string_view output, const CodexRemoteTarget& target) {
  RemoteSessionStatus status{.key = target.key};
  auto [rollout_part, git] = split_marker_sections(output, "===VELBRIN-GIT===");
  status.git = parse_git_status_sections(git, target.cwd);
  auto [printed, index_line] = split_marker_sections(rollout_part, "===VELBRIN-CXNAME===");
  // Checked separately because the split returns an empty second part both for a missing marker
  // and for an empty section. Without the marker, subagents is left untouched; with it, an empty
  // list can be stored.
  bool has_children = printed.find("===VELBRIN-CXCHILDREN===") != std::string_view::npos;
  auto [rollout, children] = split_marker_sections(printed, "===VELBRIN-CXCHILDREN===");
  auto [head, tail] = split_marker_sections(rollout, "===VELBRIN-CXTAIL===");

  if (auto id = codex_session_id(head)) {
    // The name lookup needs the id, so it must run before the id is moved into the record.
    status.session_name = project_view::read_codex_thread_name(index_line, *id);
    status.session_id = std::move(id);
  }
  if (!trim_unicode_white_space(printed).empty()) {
    status.last_prompt = project_view::last_codex_user_message(tail);
    // The tail holds the later part of the rollout, so the head is a fallback for when the tail
    // contains no user message.
    if (!status.last_prompt) status.last_prompt = project_view::first_codex_user_message(head);
    status.last_action = project_view::last_codex_tool_action(tail);
  }
  if (auto usage = project_view::codex_token_usage_in_text(tail)) {
    status.tokens = std::pair{usage->used_tokens, usage->context_window};
  }
  auto settings = project_view::codex_thread_settings_in_text(tail);
  // Settings are taken whole from one place: if the tail has them, a field missing there is not
  // filled in from the head.
  if (!settings) settings = project_view::codex_thread_settings_in_text(head);
  if (settings) {
    status.model = settings->model;
    status.effort = settings->effort;
  }
  if (has_children) status.subagents = codex_children(children);
  return status;
}

// Each optional group is copied independently, so a record without activity can still carry a
// session id. The session pair holds the id first and the update time in milliseconds second.
RemoteSessionStatus opencode_status_from_dock_stats(std::uint64_t key, const RemoteLiveStatus& stats) {
  RemoteSessionStatus status{
      .key = key, .tokens = stats.tokens, .git = stats.git, .model = stats.model, .effort = stats.effort};
  if (stats.activity) {
    status.session_name = stats.activity->title;
    status.last_prompt = stats.activity->task;
    status.last_action = stats.activity->action;
  }
  if (stats.opencode_session) {
    status.session_id = stats.opencode_session->first;
    status.updated_at_ms = stats.opencode_session->second;
  }
  return status;
}

}  // namespace velbrin::remote
