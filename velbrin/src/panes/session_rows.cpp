/*
 * Builds one sidebar row for each live pane from the session table, the agents' per-pane maps and
 * the pane's screen. A joined session takes its place, live status and agent id from one snapshot
 * of what the host publishes, while the user's own session takes them from local state and its
 * launch target. Times become file times, with fallbacks for values that do not fit. Rows are
 * built afresh on each call and hold no link back to the session, so a change shows only after the
 * next rebuild.
 */
#include "panes/session_rows.h"

#include <limits>
#include <mutex>

#include "panes/session_input.h"
#include "panes/session_names.h"
#include "project_view/claude_code/claude_screen.h"
#include "project_view/codex/codex_status.h"
#include "share_state/state.h"
#include "ui_text/labels.h"
#include "vt/screen_text.h"
#include "vt/session_status.h"

namespace velbrin::panes {
namespace {

using pane_table::SessionKind;

// 3 for Codex, 1 for OpenCode, 0 for Claude Code and plain shells.
std::uint8_t agent_state_byte(SessionKind kind) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new kind; until it gets a case it yields 0.
  switch (kind) {
    case SessionKind::Codex:
      return 3;
    case SessionKind::OpenCode:
      return 1;
    case SessionKind::ClaudeCode:
    case SessionKind::Shell:
      break;
  }
  return 0;
}

// Follows the session's profile id to the launch profile, and that profile's provider id to the
// provider entry. A break anywhere in this chain gives a row without a provider.
std::optional<agent_state::RowProvider> row_provider(
    const runtime::PanesState& panes, const model_providers::ModelProvidersState& model_providers,
    const pane_table::PaneSession& session) {
  const auto& profiles = panes.launch_profiles.profiles;
  const auto profile = std::ranges::find(profiles, session.profile_id, &launch_profiles::LaunchProfile::id);
  // The order matters: `profile` may be dereferenced only after the comparison with end(). An
  // empty id counts as no profile, whatever the list holds.
  if (session.profile_id.empty() || profile == profiles.end() || !profile->agent.provider)
    return std::nullopt;
  const auto& providers = model_providers.providers.providers;
  const auto provider = std::ranges::find(providers, *profile->agent.provider, &providers::ProviderEntry::id);
  if (provider == providers.end()) return std::nullopt;
  // The balance comes from a separate list, so a provider not listed there still gets its name and
  // model and only lacks a balance.
  const auto row = std::ranges::find(model_providers.provider_rows, provider->id,
                                     [](const app_boot::ProviderRow& listed) { return listed.entry.id; });
  return agent_state::RowProvider{provider->id, provider->name,
                                  profile->agent.model.value_or(provider->default_model),
                                  row == model_providers.provider_rows.end() ? std::nullopt : row->balance};
}

// The colour of the first character of a row: its first cell that starts a character and is not
// a space.
std::optional<vt::Color> first_character_colour(const vt::TerminalScreen& screen, std::uint16_t row) {
  // A cell of width 0 does not start a character, so it is passed over like a space. A row of
  // nothing but such cells has no colour.
  for (const vt::Cell& cell : screen.active_grid().row_cells(row))
    if (cell.width != 0 && cell.ch != U' ') return cell.fg;
  return std::nullopt;
}

// The status line the agent draws on its screen: a busy line such as "Working (12s", for Claude
// Code also its retry line or, without either, its footer.
std::optional<vt::AgentStatusText> status_line_scan(SessionKind kind, const std::vector<std::string>& texts) {
  // Codex has no fallback: without a busy line it has no status. Claude Code goes on to the
  // general scan below.
  if (kind == SessionKind::Codex) {
    if (auto busy = project_view::codex_busy_line(texts))
      return vt::AgentStatusText{busy->row, std::move(busy->text)};
    return std::nullopt;
  }
  if (auto busy = project_view::claude_busy_line(texts))
    return vt::AgentStatusText{busy->row, std::move(busy->text)};
  return vt::agent_status_text_scan(texts);
}

std::optional<agent_state::ScreenStatus> screen_status(const pane_table::PaneSession& session) {
  if ((session.kind != SessionKind::ClaudeCode && session.kind != SessionKind::Codex) || !session.terminal)
    return std::nullopt;
  // The lock is held until the function returns, because the colour is read from the live grid
  // after the texts have been copied out. Taking the colour after unlocking could pair a text with
  // a row that has since changed.
  vt::LockedScreen& shared = *session.terminal->screen();
  std::lock_guard lock(shared.mutex);
  if (shared.broken) return std::nullopt;
  const vt::TerminalScreen& screen = shared.screen;
  const std::uint16_t rows = screen.active_grid().rows;
  std::vector<std::string> texts;
  // One text for each grid row, in order, so an index into `texts` is also a row number on the
  // screen.
  for (std::uint16_t row = 0; row < rows; ++row) texts.push_back(vt::screen_row_text(screen, row));
  std::optional<vt::AgentStatusText> found = status_line_scan(session.kind, texts);
  if (!found) return std::nullopt;
  agent_state::ScreenStatus status{std::move(found->text), std::nullopt};
  // The bound is checked before the narrowing cast and the grid access. On a 24-row screen rows 0
  // to 23 get a colour; a status reported at row 24 would keep its text without one.
  if (found->row < rows)
    status.colour = first_character_colour(screen, static_cast<std::uint16_t>(found->row));
  return status;
}

std::uint8_t location_kind_byte(relay::SessionLocationKind kind) {
  switch (kind) {
    case relay::SessionLocationKind::Local:
      return agent_state::kLocalLocation;
    case relay::SessionLocationKind::Ssh:
      return agent_state::kSshLocation;
    case relay::SessionLocationKind::Wsl:
      return agent_state::kWslLocation;
    case relay::SessionLocationKind::Other:
      break;
  }
  return agent_state::kOtherLocation;
}

// What the host of a joined session publishes of its live status.
agent_state::AgentLiveStatus published_live_status(const share_state::JoinedSessionMetadata& published) {
  // Each part is published optionally, and a part the host leaves out keeps its default in the
  // status.
  agent_state::AgentLiveStatus status;
  if (published.tokens)
    status.tokens =
        agent_state::TokenFigures{true, published.tokens->used_tokens, published.tokens->limit_tokens};
  if (published.quota) {
    // The host publishes reset times in Unix seconds.
    const auto ms = [](std::optional<std::int64_t> seconds) -> std::optional<std::int64_t> {
      // The range is tested before multiplying, since signed overflow is undefined. 1700000000
      // seconds become 1700000000000 ms; 9223372036854775 is the largest count that fits, and one
      // more gives no reset time.
      if (!seconds || *seconds > std::numeric_limits<std::int64_t>::max() / 1000 ||
          *seconds < std::numeric_limits<std::int64_t>::min() / 1000)
        return std::nullopt;
      return *seconds * 1000;
    };
    // A missing percentage shows as 0, whereas a missing reset time stays absent.
    status.usage = agent_state::UsageWindows{
        published.quota->five_hour_pct.value_or(0), ms(published.quota->five_hour_resets_at),
        published.quota->week_pct.value_or(0), ms(published.quota->week_resets_at)};
  }
  if (published.git) {
    const relay::SessionGitFacts& git = *published.git;
    // The worktree is optional: without one the flag is false and both its name and repo are empty
    // strings.
    status.git = agent_state::GitFacts{.branch = git.branch,
                                       .changes = git.changed,
                                       .ahead = git.ahead,
                                       .behind = git.behind,
                                       .worktree = git.worktree.has_value(),
                                       .insertions = git.insertions,
                                       .deletions = git.deletions,
                                       .worktree_name = git.worktree ? git.worktree->name : "",
                                       .worktree_repo = git.worktree ? git.worktree->repo : ""};
  }
  if (published.detail) status.activity = agent_state::SessionActivity{.summary = published.detail};
  return status;
}

void set_joined_share(agent_state::SessionRow& row, const share_state::RelaySnapshot& relay) {
  if (std::holds_alternative<share_state::relay_status::Connected>(relay.status)) {
    row.share = agent_state::ShareIndicator::Joined;
  } else if (std::holds_alternative<share_state::relay_status::Disconnected>(relay.status)) {
    // The row remains after the connection ends and says so; a status that is neither connected
    // nor disconnected counts as starting.
    row.share = agent_state::ShareIndicator::JoinedEnded;
  } else {
    row.share = agent_state::ShareIndicator::Starting;
  }
}

void set_own_share(agent_state::SessionRow& row, const pane_table::PaneSession& session) {
  // A share being started wins over any older share state the session still holds, so the snapshot
  // is not even taken.
  if (session.share_starting) {
    row.share = agent_state::ShareIndicator::Starting;
    return;
  }
  if (!session.share_host || !session.share) return;
  // The status and both viewer counts come from this one snapshot, so they belong to the same
  // moment.
  const share_state::SharingSnapshot share = share_state::live_share_state_snapshot(session.share);
  if (std::holds_alternative<share_state::sharing_status::Live>(share.status)) {
    row.share = agent_state::ShareIndicator::Sharing;
    row.viewers = agent_state::ShareViewers{share.connected_viewers, share.active_viewers};
  } else if (std::holds_alternative<share_state::sharing_status::Ended>(share.status)) {
    row.share = agent_state::ShareIndicator::HostingEnded;
  } else {
    row.share = agent_state::ShareIndicator::Starting;
  }
}

// An SSH pane names its host and the remote folder; a WSL pane only its kind of place.
void set_launch_place(agent_state::SessionRow& row, const pane_table::PaneSession& session) {
  // Without a launch target the caller's "localhost" and current directory stand. This function
  // only overrides them, so it must run after they are set.
  if (!session.launch_target) return;
  if (const auto* ssh = std::get_if<pane_table::launch_target::Ssh>(&*session.launch_target)) {
    row.location_kind = agent_state::kSshLocation;
    row.host_label = ssh->destination;
    // With no remote folder given, the session's own current directory stays in the row.
    if (!ssh->folder.empty()) row.working_directory = ssh->folder;
  } else if (std::holds_alternative<pane_table::launch_target::Wsl>(*session.launch_target)) {
    row.location_kind = agent_state::kWslLocation;
  }
}

agent_state::SessionRow session_row(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                                    const model_providers::ModelProvidersState& model_providers,
                                    dock::PaneId pane, const pane_table::PaneSession& session) {
  agent_state::SessionRow row{.pane = pane, .kind = session.kind};
  row.created_at = file_time_of(session.created_at);
  if (session.ended_at) row.ended_at = file_time_of(*session.ended_at);
  row.agent_state = agent_state_byte(session.kind);
  row.provider = row_provider(panes, model_providers, session);
  const auto attention = agents.attention_states.find(pane);
  if (attention != agents.attention_states.end()) row.attention = attention->second;
  // The relay state is copied once, so the folder, host, status and agent id of a joined row all
  // stem from the same snapshot.
  const std::optional<share_state::RelaySnapshot> relay =
      session.relay ? std::optional(share_state::relay_state_snapshot(session.relay)) : std::nullopt;
  if (relay) {
    // A joined session shows what its host publishes, never its own copy.
    row.working_directory = relay->metadata.folder;
    row.host_label = relay->metadata.host;
    row.location_kind = location_kind_byte(relay->metadata.location_kind);
    row.live_status = published_live_status(relay->metadata);
    set_joined_share(row, *relay);
  } else {
    // A pane with no status entry yet keeps the default live status.
    if (const auto status = agents.pane_status.find(pane); status != agents.pane_status.end())
      row.live_status = status->second;
    row.working_directory = session.cwd.value_or("");
    row.host_label = "localhost";
    set_launch_place(row, session);
    set_own_share(row, session);
  }
  const std::uint64_t activity_ms = row.live_status.stamp.value;
  // A stamp of 0 means no activity time is known. The upper bound keeps the cast from turning a
  // huge unsigned value into a negative time; in both cases, as on overflow in the conversion, the
  // creation time is used instead.
  const std::optional<std::int64_t> updated =
      activity_ms != 0 && activity_ms <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
          ? unix_ms_to_file_time(static_cast<std::int64_t>(activity_ms))
          : std::nullopt;
  row.updated_at = updated.value_or(row.created_at);
  // Read from this pane's own terminal, for joined sessions as well.
  row.screen_status = screen_status(session);
  if (const auto name = agents.claude_session_names.find(pane); name != agents.claude_session_names.end())
    row.claude_session_name = name->second;
  row.task_title = session_task_title(agents, pane);
  row.place_number = session_name(panes, agents, pane).number;
  // `live_status` must be filled by now, as the id of a Codex or OpenCode session is taken from it
  // first. A joined row uses the id its host published.
  row.agent_session_id = relay ? relay->metadata.agent_session_id
                               : session_agent_id_for_row(agents, pane, false, session.kind, row.live_status);
  return row;
}

}  // namespace

std::optional<std::int64_t> unix_ms_to_file_time(std::int64_t unix_ms) {
  std::int64_t units = 0;
  std::int64_t file_time = 0;
  // The builtins report overflow instead of causing undefined behaviour, and the addition runs
  // only if the product fitted. For 1 ms the product is 10,000 units of 100 ns, to which the
  // distance from 1601 to 1970 is added.
  if (__builtin_mul_overflow(unix_ms, ui_text::kFileTimePerMs, &units) ||
      __builtin_add_overflow(units, ui_text::kUnixEpochFileTime, &file_time))
    return std::nullopt;
  return file_time;
}

std::int64_t file_time_of(std::chrono::system_clock::time_point when) {
  // Anything finer than a millisecond is dropped, rounding toward zero.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  return unix_ms_to_file_time(ms).value_or(0);
}

std::optional<std::string> session_agent_id_for_row(const agent_state::AgentsState& agents, dock::PaneId pane,
                                                    bool on_ssh, SessionKind kind,
                                                    const agent_state::AgentLiveStatus& live_status) {
  const auto polled = [&]() -> std::optional<std::string> {
    const auto found = agents.pane_live_session_id.find(pane);
    if (found == agents.pane_live_session_id.end()) return std::nullopt;
    return found->second;
  };
  switch (kind) {
    case SessionKind::Codex:
    case SessionKind::OpenCode:
      // Once an identity is present it decides, and the polled id is not consulted even if the two
      // differ.
      if (live_status.identity) return live_status.identity->session_id;
      return polled();
    case SessionKind::ClaudeCode:
    case SessionKind::Shell:
      break;
  }
  return on_ssh ? polled() : std::nullopt;
}

std::vector<agent_state::SessionRow> build_session_rows(
    const runtime::PanesState& panes, const agent_state::AgentsState& agents,
    const model_providers::ModelProvidersState& model_providers) {
  std::vector<agent_state::SessionRow> rows;
  // Rows follow the order of live_panes(). Dereferencing find() relies on each live id being in
  // the table, which must therefore not change during the loop.
  for (const dock::PaneId pane : panes.panes.live_panes())
    rows.push_back(session_row(panes, agents, model_providers, pane, *panes.panes.find(pane)));
  return rows;
}

}  // namespace velbrin::panes
