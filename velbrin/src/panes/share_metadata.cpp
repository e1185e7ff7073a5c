/*
 * Gathers what joiners are told about a pane's session and, in the other direction, applies what a
 * host has told a joined pane. session_share_metadata picks folder, place, title, live status and
 * agent id from the session and the agents' state, with helpers that choose fallbacks and drop
 * unusable values. publish_share_metadata sends that record for the live panes that have a share
 * host, while follow_joined_metadata copies the relay snapshot's label and folder back into the
 * session. No record is cached here: each publishing pass rebuilds it from the current state.
 */
#include "panes/share_metadata.h"

#include <cmath>
#include <filesystem>
#include <string_view>

#include "pane_table/link_context.h"
#include "panes/session_lists.h"
#include "panes/session_rows.h"
#include "panes/ssh_pane_url.h"
#include "relay/invite.h"
#include "share_engine/joined_share.h"
#include "share_engine/session_metadata_update.h"
#include "share_engine/share_room.h"

namespace velbrin::panes {
namespace {

// The context holds one alternative at a time, so at most one of the two lookups sets the folder.
// A folder of nothing but blanks counts as missing and gives way to the session's label; any other
// folder is returned untrimmed.
std::string folder_text(const pathlink::LinkContext& context, const pane_table::PaneSession& session) {
  std::string_view folder;
  if (const auto* local = std::get_if<pathlink::LocalContext>(&context)) folder = local->cwd;
  if (const auto* remote = std::get_if<pathlink::RemoteContext>(&context)) folder = remote->cwd;
  if (folder.find_first_not_of(" \t\r\n") != std::string_view::npos) return std::string(folder);
  return session.label;
}

// Where the session's program runs: the SSH host, the WSL distribution, else this machine.
struct SharedPlace {
  std::string label;
  relay::SessionLocationKind kind = relay::SessionLocationKind::Local;
};

// A remote context is tested first, so it wins over a WSL launch target. The alias list passed is
// empty, which means an SSH alias is shown as it was written and the SSH configuration is not
// consulted here.
SharedPlace shared_place(const pathlink::LinkContext& context, const pane_table::PaneSession& session) {
  if (const auto* remote = std::get_if<pathlink::RemoteContext>(&context))
    return {ssh_destination_host(remote->destination, {}), relay::SessionLocationKind::Ssh};
  // The launch target is optional and must be checked before it is dereferenced. A WSL target with
  // an empty distribution name falls through to "localhost" and the Local kind.
  const auto* wsl =
      session.launch_target ? std::get_if<pane_table::launch_target::Wsl>(&*session.launch_target) : nullptr;
  if (wsl != nullptr && !wsl->distro.empty()) return {wsl->distro, relay::SessionLocationKind::Wsl};
  return {"localhost", relay::SessionLocationKind::Local};
}

// The finite test has to be there for NaN, which would pass both range comparisons. The bounds
// themselves are valid: 0 and 100 are kept, 100.5 gives nothing.
std::optional<float> shared_percent(double percent) {
  if (!std::isfinite(percent) || percent < 0 || percent > 100) return std::nullopt;
  return static_cast<float>(percent);
}

// Joiners read reset times in Unix seconds.
std::optional<std::int64_t> seconds_of(std::optional<std::int64_t> ms) {
  if (!ms) return std::nullopt;
  // Integer division drops the partial second, so 1999 ms becomes 1.
  return *ms / 1000;
}

// The pane's live status as the sealed record carries it; texts are cut to its bounds and a
// branch-less git record or an out-of-range percentage is left out.
void add_live_status(relay::SessionSummary& summary, const agent_state::AgentLiveStatus& status) {
  if (status.tokens.present) summary.tokens = relay::SessionTokens{status.tokens.used, status.tokens.limit};
  // The quota is set as soon as usage is known, even if a percentage was rejected: each of its
  // four values is empty on its own.
  if (status.usage)
    summary.quota = relay::SessionQuota{
        shared_percent(status.usage->primary_percent), shared_percent(status.usage->secondary_percent),
        seconds_of(status.usage->primary_resets_at_ms), seconds_of(status.usage->secondary_resets_at_ms)};
  if (status.git && !status.git->branch.empty()) {
    const agent_state::GitFacts& git = *status.git;
    relay::SessionGitFacts facts{.branch = relay::truncate_label(git.branch, 1024),
                                 .dirty = git.changes != 0,
                                 .changed = git.changes,
                                 .insertions = git.insertions,
                                 .deletions = git.deletions,
                                 .ahead = git.ahead,
                                 .behind = git.behind};
    // A worktree is described only when both its name and its repository are known; otherwise the
    // git facts go out without it.
    if (git.worktree && !git.worktree_name.empty() && !git.worktree_repo.empty())
      facts.worktree = relay::SessionWorktree{relay::truncate_label(git.worktree_name, 1024),
                                              relay::truncate_label(git.worktree_repo, 1024)};
    summary.git = std::move(facts);
  }
  // The checks run from the outside in, since the activity and its summary can each be absent.
  if (status.activity && status.activity->summary && !status.activity->summary->empty())
    summary.detail = relay::truncate_label(*status.activity->summary, 256);
}

}  // namespace

std::string share_label(const pane_table::PaneSession& session) {
  // Trailing slashes go first because the filename of a path that ends in one is empty:
  // "/home/me/app/" becomes "/home/me/app" and yields "app". The loop stops at one character, so
  // "/" survives, has no filename and falls back to the label.
  std::string_view folder = session.cwd ? std::string_view(*session.cwd) : std::string_view();
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  const std::string name = std::filesystem::path(folder).filename().string();
  return name.empty() ? session.label : name;
}

std::string kind_name(const pane_table::PaneSession& session) {
  // A joined pane knows only its agent; the two enumerations share their numbers.
  return std::string(session_kind_name(session.agent ? static_cast<pane_table::SessionKind>(*session.agent)
                                                     : pane_table::SessionKind::Shell));
}

relay::payload::SessionMetadata session_share_metadata(const agent_state::AgentsState& agents,
                                                       dock::PaneId pane,
                                                       const pane_table::PaneSession& session) {
  relay::payload::SessionMetadata metadata;
  metadata.label = relay::truncate_label(share_label(session), 1024);
  metadata.caption = kind_name(session);
  relay::SessionSummary summary;
  const pathlink::LinkContext context = pane_table::pane_link_context(session);
  summary.folder = relay::truncate_label(folder_text(context, session), 8192);
  SharedPlace place = shared_place(context, session);
  summary.location = relay::truncate_label(place.label, 512);
  summary.location_kind = place.kind;
  // With an empty label the title stays unset instead of being sent as an empty text.
  if (!session.label.empty()) summary.title = relay::truncate_label(session.label, 64);
  const auto found = agents.pane_status.find(pane);
  // A pane without a recorded status continues with a default one, so the agent id lookup below
  // still runs for it.
  const agent_state::AgentLiveStatus status =
      found == agents.pane_status.end() ? agent_state::AgentLiveStatus{} : found->second;
  add_live_status(summary, status);
  // The lookup is told whether the session runs over SSH, which is why the place has to be worked
  // out before it.
  const std::optional<std::string> agent_session_id = session_agent_id_for_row(
      agents, pane, place.kind == relay::SessionLocationKind::Ssh, session.kind, status);
  if (agent_session_id && !agent_session_id->empty())
    summary.agent_session_id = relay::truncate_label(*agent_session_id, 256);
  metadata.summary = std::move(summary);
  return metadata;
}

void publish_share_metadata(const runtime::PanesState& panes, const agent_state::AgentsState& agents) {
  // The session pointer is used without a null test, so this loop relies on live_panes() returning
  // only ids that find() can resolve. The same holds for follow_joined_metadata.
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    const pane_table::PaneSession* session = panes.panes.find(pane);
    if (session->share_host)
      (void)share_engine::live_share_session_metadata(*session->share_host,
                                                      session_share_metadata(agents, pane, *session));
  }
}

void follow_joined_metadata(runtime::PanesState& panes) {
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    auto& session = *panes.panes.find(pane);
    if (!session.joined) continue;
    const share_state::JoinedSessionMetadata published =
        share_state::relay_state_snapshot(session.relay).metadata;
    // Empty published fields leave the current values alone, so a snapshot that has no label or
    // folder yet does not blank the pane's name.
    if (!published.label.empty()) session.label = published.label;
    if (!published.folder.empty()) session.cwd = published.folder;
  }
}

}  // namespace velbrin::panes
