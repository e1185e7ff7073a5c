/*
 * Builds the rows that the launcher menu shows. For recent sessions it loads the stored launches,
 * drops those whose transcript was deleted, updates the rest from transcripts, rollouts or live
 * panes, saves the list if anything changed, and turns it into rows. For a new session it skips
 * all that and uses only the recent locations and the project catalog. Both paths end in
 * build_recent_view, and the result replaces the launcher's rows as a whole. The paths, clock and
 * rollout registry they need come in through a RecentPanelContext.
 */
#include "agents/launcher/panel.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <unordered_map>

#include "agent_state/last_agent.h"
#include "agents/launcher/labels.h"
#include "agents/launcher/running_sessions.h"
#include "project_view/claude_code/claude_context.h"
#include "project_view/claude_code/claude_store.h"
#include "project_view/claude_code/claude_transcript.h"
#include "project_view/codex/codex_status.h"
#include "project_view/codex/codex_store.h"
#include "project_view/display_text.h"
#include "project_view/file_windows.h"
#include "stores/recent_locations.h"
#include "stores/recent_sessions.h"

namespace velbrin::agents {
namespace {

namespace fs = std::filesystem;

// A session id names one file in the project's transcript folder and nothing else.
bool plain_file_name(std::string_view id) {
  // The id becomes part of a path, so anything that could lead out of the folder is refused:
  // "../x" fails on its slash and ".." by name, while "..x" is an ordinary file name and passes.
  return !id.empty() && id != "." && id != ".." && id.find_first_of("/\\") == std::string_view::npos &&
         id.find('\0') == std::string_view::npos;
}

// The launch's catalog project when it lies on this machine.
const projects::CatalogProjectEntry* local_project(const catalog_state::ProjectCatalogState& catalog,
                                                   const stores::RecentLaunch& launch) {
  // The result points into catalog.project_entries, so it must not be kept across a change to that
  // list.
  const projects::CatalogProjectEntry* project =
      launch_catalog_entry(catalog.project_entries, launch.project_id, launch.project_name);
  // A project on another machine has a path that means nothing on this one; looking it up here
  // could hit an unrelated folder.
  if (project == nullptr || !std::holds_alternative<projects::target::Local>(project->target)) return nullptr;
  return project;
}

// The Claude Code transcript of a launch in a local catalog project, when it can have one.
std::optional<fs::path> launch_transcript_path(const catalog_state::ProjectCatalogState& catalog,
                                               const stores::RecentLaunch& launch,
                                               const std::optional<fs::path>& claude_dir) {
  // The stored agent is text and has to match exactly. An empty result means that no transcript
  // can be named for this launch, not that one was deleted, and prune_deleted_launches depends on
  // that difference.
  if (launch.agent != "claude" || !claude_dir || !plain_file_name(launch.session_id)) return std::nullopt;
  const projects::CatalogProjectEntry* project = local_project(catalog, launch);
  if (project == nullptr) return std::nullopt;
  return project_view::claude_transcript_file(*claude_dir, project->path, launch.session_id);
}

// The Codex rollout of a launch in a local catalog project, found by its session id.
std::optional<fs::path> launch_rollout_path(const catalog_state::ProjectCatalogState& catalog,
                                            const stores::RecentLaunch& launch,
                                            const RecentPanelContext& context) {
  // Refusing a null registry here is what lets fresh_values dereference it once a path has come
  // back.
  if (launch.agent != "codex" || !context.codex_home || context.codex_rollouts == nullptr)
    return std::nullopt;
  if (local_project(catalog, launch) == nullptr) return std::nullopt;
  return project_view::codex_rollout_path_for_id(*context.codex_rollouts, *context.codex_home,
                                                 launch.session_id);
}

// A transcript whose folder is still there but which itself is gone was deleted in Claude Code.
bool transcript_deleted(const fs::path& transcript) {
  std::error_code error;
  // Each test guards the next. If the folder itself is absent the answer is false, since an absent
  // folder says nothing about a single session. `error` is read last, after exists has set or
  // cleared it, so a file that could not be checked counts as still there.
  return fs::is_directory(transcript.parent_path(), error) && !fs::exists(transcript, error) && !error;
}

// Drops the launches whose sessions were deleted; true when one was dropped.
bool prune_deleted_launches(const catalog_state::ProjectCatalogState& catalog,
                            std::vector<stores::RecentLaunch>& launches,
                            const std::optional<fs::path>& claude_dir) {
  // Launches with no transcript path, such as Codex sessions and those of remote projects, are
  // never dropped here.
  const auto removed = std::erase_if(launches, [&](const stores::RecentLaunch& launch) {
    const std::optional<fs::path> transcript = launch_transcript_path(catalog, launch, claude_dir);
    return transcript && transcript_deleted(*transcript);
  });
  return removed > 0;
}

// What could be learned about a launch just now. An empty field means nothing was learned and
// leaves the stored value alone; it does not mean that the value should be cleared. `context`
// holds the tokens used first and the limit second.
struct FreshValues {
  std::optional<std::string> name;
  std::optional<std::string> ai_title;
  std::optional<std::string> task;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> context;
};

template <class Map>
std::optional<std::string> text_of(const Map& map, dock::PaneId pane) {
  const auto found = map.find(pane);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

// Task and token use from a Codex rollout; the token use is read even without a status.
void read_rollout(FreshValues& fresh, project_view::CodexRolloutRegistry& registry, const fs::path& rollout) {
  // The two reads do not depend on each other: a rollout that yields no status can still supply
  // the token use, and the other way round.
  if (const auto activity = project_view::read_codex_session_status(registry, rollout))
    fresh.task = activity->task;
  if (const auto usage = project_view::read_codex_token_usage(rollout))
    fresh.context = {usage->used_tokens, usage->context_window};
}

// A running session takes its name from the live pane; its other values come from its
// transcript when it has one, else from its Codex rollout, else its task is the session's prompt
// title and the rest what the status polls last said.
FreshValues fresh_values(const agent_state::AgentsState& agents,
                         const catalog_state::ProjectCatalogState& catalog,
                         std::optional<dock::PaneId> running, const stores::RecentLaunch& launch,
                         const RecentPanelContext& context) {
  FreshValues fresh;
  // Set before the sources are tried, because each of them returns early and the name would
  // otherwise be lost for a running session.
  if (running) fresh.name = text_of(agents.claude_session_names, *running);
  // Once a transcript path is known, this branch answers alone: what the transcript does not give
  // stays empty, and the status polls are not asked. It serves sessions that are no longer running
  // as well.
  if (const std::optional<fs::path> transcript =
          launch_transcript_path(catalog, launch, context.claude_config_dir)) {
    // One tail object is shared by all the lookups below, so they work from the same view of the
    // end of the file.
    project_view::TailWindows tail(*transcript);
    fresh.ai_title = project_view::claude_tail_ai_title(tail);
    fresh.task = project_view::claude_tail_prompt(tail);
    // A long session can have its last prompt further back than the tail reaches; the first prompt
    // then stands in as the task.
    if (!fresh.task) fresh.task = project_view::claude_first_prompt(*transcript);
    // An unknown model is passed on as an empty name, so the token lookup still runs.
    const std::string model = project_view::claude_tail_model(tail).value_or("");
    if (const auto tokens = project_view::claude_tail_context_tokens(tail, model))
      fresh.context = {tokens->used, tokens->window};
    return fresh;
  }
  if (const std::optional<fs::path> rollout = launch_rollout_path(catalog, launch, context)) {
    read_rollout(fresh, *context.codex_rollouts, *rollout);
    return fresh;
  }
  // From here on everything is keyed by pane, so a session that is not running keeps its stored
  // values.
  if (!running) return fresh;
  // The name is a value of its own: the task is the settled prompt title.
  if (const auto title = agents.prompt_titles.find(*running); title != agents.prompt_titles.end())
    fresh.task = title->second.shown;
  const auto status = agents.pane_status.find(*running);
  if (status == agents.pane_status.end()) return fresh;
  // The prompt title wins: the polled task is used only when no title was found.
  if (status->second.activity && !fresh.task) fresh.task = status->second.activity->task;
  // Without this flag, zero counts from a poll that saw no tokens would overwrite good stored
  // numbers.
  if (status->second.tokens.present)
    fresh.context = {status->second.tokens.used, status->second.tokens.limit};
  return fresh;
}

// Writes the fresh values into the stored launch; true when anything changed.
bool apply_fresh_values(stores::RecentLaunch& launch, const FreshValues& fresh) {
  bool changed = false;
  const auto take = [&](std::optional<std::string>& stored, const std::optional<std::string>& value) {
    // A stored task "a" survives an empty fresh value and an equal one; only a different text such
    // as "b" replaces it and reports a change. The caller saves on that report, so a needless true
    // costs a write on every refresh.
    if (value && stored != value) {
      stored = value;
      changed = true;
    }
  };
  take(launch.name, fresh.name);
  take(launch.ai_title, fresh.ai_title);
  take(launch.task, fresh.task);
  // The two numbers are replaced together even if only one differs, so a used count is never
  // paired with the limit of another reading.
  if (fresh.context &&
      (launch.context_used != fresh.context->first || launch.context_limit != fresh.context->second)) {
    launch.context_used = fresh.context->first;
    launch.context_limit = fresh.context->second;
    changed = true;
  }
  return changed;
}

SessionSummary summary_of(const stores::RecentLaunch& launch) {
  SessionSummary summary{
      .project_name = launch.project_name,
      .session_id = launch.session_id,
      .project_id = launch.project_id,
      .task = launch.task,
      .name = launch.name,
      .ai_title = launch.ai_title,
      .ts_ms = launch.ts_ms,
      .agent = agent_state::launched_agent_kind(launch.agent),
  };
  // Both halves are needed for a meaningful ratio. With only one stored, context_known keeps its
  // default and the counts are not copied.
  if (launch.context_used && launch.context_limit) {
    summary.context_known = true;
    summary.context_used = *launch.context_used;
    summary.context_limit = *launch.context_limit;
  }
  return summary;
}

session::AgentKind remembered_agent(const app_boot::LastAgentByProject& choice,
                                    const projects::CatalogProjectEntry& entry) {
  // The id is tried before the name, so a choice stored under the id wins when both exist. A
  // project with neither falls back to Claude Code.
  if (const auto by_id = choice.find(entry.id); by_id != choice.end()) return by_id->second;
  if (const auto by_name = choice.find(entry.name); by_name != choice.end()) return by_name->second;
  return session::AgentKind::ClaudeCode;
}

}  // namespace

// Takes the clock and the environment once, so all rows of one refresh are measured against the
// same time and folders.
RecentPanelContext current_recent_panel_context(agent_state::AgentsState& agents, bool isolated) {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const std::int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  ClaudeFolders claude = claude_folders_from_environment();
  const char* codex_variable = std::getenv("CODEX_HOME");
  // A null variable must not reach the string constructor, so it is turned into an empty optional
  // first. This call also reads claude.home, which is moved away in the return below and so has to
  // be used before it.
  std::optional<fs::path> codex_home = project_view::codex_home_dir(
      codex_variable ? std::optional<std::string>(codex_variable) : std::nullopt, claude.home);
  // Created on first use and then kept in the state, so later refreshes work with the same
  // registry. The context holds only a plain pointer to it and must not outlive that state's hold
  // on it.
  if (!agents.codex_rollouts) agents.codex_rollouts = std::make_shared<project_view::CodexRolloutRegistry>();
  return {.home = std::move(claude.home),
          .claude_config_dir = std::move(claude.claude_config_dir),
          .isolated = isolated,
          .now_ms = std::max<std::int64_t>(now_ms, 0),
          .codex_home = std::move(codex_home),
          .codex_rollouts = agents.codex_rollouts.get()};
}

const projects::CatalogProjectEntry* launch_catalog_entry(
    const std::vector<projects::CatalogProjectEntry>& catalog, const std::optional<std::string>& project_id,
    std::string_view project_name) {
  const auto matches = [&](const projects::CatalogProjectEntry& entry) {
    // The name counts only for launches stored without an id. A launch with id "p1" and name "web"
    // does not match an entry "p2" that is also called "web", so a project is not mistaken for
    // another of the same name.
    return project_id ? entry.id == *project_id : entry.name == project_name;
  };
  const auto found = std::ranges::find_if(catalog, matches);
  return found == catalog.end() ? nullptr : &*found;
}

std::vector<agent_state::RecentLocationRow> recent_location_rows(
    catalog_state::ProjectCatalogState& catalog) {
  // Reloading also refreshes the list kept in the catalog state, so this is more than a query.
  catalog.recent_locations = stores::load_recent_locations(catalog.recent_location_store);
  std::vector<agent_state::RecentLocationRow> rows;
  for (const stores::RecentLocation& location : catalog.recent_locations) {
    std::error_code error;
    // Only a local folder can be checked from here; a remote location is never marked missing. The
    // error argument stops is_directory from throwing, and a local check that fails counts as
    // missing.
    const bool local = std::holds_alternative<projects::target::Local>(location.target);
    // The label, the agent choices and the target label are left unset here and filled in by
    // build_recent_view.
    rows.push_back({.path = location.path,
                    .target = location.target,
                    .missing = local && !fs::is_directory(location.path, error),
                    .agent = agent_state::launched_agent_kind(location.agent)});
  }
  return rows;
}

agent_state::LauncherPanel build_recent_view(const std::vector<SessionSummary>& sessions,
                                             const std::vector<agent_state::RecentLocationRow>& locations,
                                             const std::vector<projects::CatalogProjectEntry>& catalog,
                                             const app_boot::LastAgentByProject& agent_choice,
                                             std::int64_t now_ms) {
  // Works only on its arguments and touches neither stores nor files. The rows keep the order in
  // which sessions, locations and catalog entries are passed in.
  agent_state::LauncherPanel panel;
  for (const SessionSummary& summary : sessions) {
    // A launch whose project has left the catalog still gets its row, just without a target label.
    const projects::CatalogProjectEntry* entry =
        launch_catalog_entry(catalog, summary.project_id, summary.project_name);
    panel.sessions.push_back({
        .context_known = summary.context_known,
        .context_used = summary.context_used,
        .context_limit = summary.context_limit,
        .project_name = summary.project_name,
        .session_id = summary.session_id,
        .age = short_age_label(summary.ts_ms, now_ms),
        .project_id = summary.project_id,
        .task = summary.task,
        .name = summary.name,
        .ai_title = summary.ai_title,
        .target_label = entry ? project_target_label(entry->target) : std::nullopt,
        .agent = summary.agent,
    });
  }
  // Taken by value on purpose: the row is completed below and then moved, while the caller's list
  // stays unchanged.
  for (agent_state::RecentLocationRow row : locations) {
    row.label = std::string(project_view::path_last_component(row.path));
    row.agent_choices = agent_state::kLauncherAgentChoices;
    row.target_label = project_target_label(row.target);
    panel.locations.push_back(std::move(row));
  }
  for (const projects::CatalogProjectEntry& entry : catalog) {
    panel.projects.push_back({.id = entry.id,
                              .name = entry.name,
                              .agent_choices = agent_state::kLauncherAgentChoices,
                              .target_label = project_target_label(entry.target),
                              .default_agent = remembered_agent(agent_choice, entry)});
  }
  return panel;
}

std::optional<agent_state::LauncherPanel> recent_sessions_panel(const runtime::PanesState& panes,
                                                                const agent_state::AgentsState& agents,
                                                                catalog_state::ProjectCatalogState& catalog,
                                                                const RecentPanelContext& context) {
  // Comes before the first load, so an isolated run neither reads nor rewrites the stored
  // launches.
  if (context.isolated) return std::nullopt;
  std::vector<stores::RecentLaunch> launches = stores::load_recent_launches(agents.recent_launch_store);
  // Pruning runs before the fresh values are read, so no work goes into launches that are about to
  // vanish. Its result seeds `changed`, since a dropped launch has to be saved too.
  bool changed = prune_deleted_launches(catalog, launches, context.claude_config_dir);
  // Maps session ids to panes, which is how a stored launch is recognised as running in the loop
  // below.
  const std::unordered_map<std::string, dock::PaneId> running =
      running_session_panes(panes, agents, context.claude_config_dir);
  std::vector<SessionSummary> summaries;
  for (stores::RecentLaunch& launch : launches) {
    const auto pane = running.find(launch.session_id);
    const std::optional<dock::PaneId> running_pane =
        pane == running.end() ? std::nullopt : std::optional<dock::PaneId>(pane->second);
    const FreshValues fresh = fresh_values(agents, catalog, running_pane, launch, context);
    // The call has to stand on the left of ||. The other way round, the first change would
    // short-circuit it and the remaining launches would keep stale values.
    changed = apply_fresh_values(launch, fresh) || changed;
    summaries.push_back(summary_of(launch));
  }
  // One write after the loop covers both the dropped and the updated launches, and an unchanged
  // list is not written at all.
  if (changed) stores::save_recent_launches(agents.recent_launch_store, launches);
  return build_recent_view(summaries, recent_location_rows(catalog), catalog.project_entries,
                           agents.last_agent_by_project, context.now_ms);
}

void refresh_recent_sessions(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                             catalog_state::ProjectCatalogState& catalog, const RecentPanelContext& context) {
  // An empty result leaves the rows that are already there untouched instead of blanking them.
  if (std::optional<agent_state::LauncherPanel> rows = recent_sessions_panel(panes, agents, catalog, context))
    agents.launcher.rows = std::move(rows);
}

void refresh_recent_panel(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                          catalog_state::ProjectCatalogState& catalog, agent_state::LauncherKind kind,
                          const RecentPanelContext& context) {
  // The rows for Recent contain the locations and projects as well, though the menu draws only the
  // sessions for this kind.
  if (kind == agent_state::LauncherKind::Recent) {
    refresh_recent_sessions(panes, agents, catalog, context);
    // The isolated GUI keeps the stores as they are, but an open launcher still needs rows.
    if (!agents.launcher.rows) agents.launcher.rows = agent_state::LauncherPanel{};
    return;
  }
  // No sessions are passed because the new-session menu does not list them. That spares reading
  // the stored launches and their transcripts, and this path runs in the same way whether or not
  // the context is isolated.
  agents.launcher.rows = build_recent_view({}, recent_location_rows(catalog), catalog.project_entries,
                                           agents.last_agent_by_project, context.now_ms);
}

}  // namespace velbrin::agents
