/*
 * Runs the palette from opening to closing and keeps its rows current. Opening builds the entries
 * from live state, ranks them, stamps the palette with a new generation and starts background
 * loads for the origin pane. Loaded lists come back through the two take functions, which check
 * window and generation, then rebuild the entries and rank them again. Query and category edits
 * only rank again. Results are positions in the entries, so any change to the entries must be
 * followed by refresh_palette_results.
 */
#include "palette/palette_toggle.h"

#include "agents/history_loads.h"
#include "agents/session_palette.h"
#include "live_share/join_dialog.h"
#include "live_share/share_dialog.h"
#include "palette/messages.h"
#include "palette/palette_entries.h"
#include "palette/palette_rank.h"
#include "palette/schedule_palette_entry.h"
#include "panes/session_lists.h"
#include "panes/session_rows.h"
#include "remote/probe_timeout.h"
#include "runtime/dock_actions.h"
#include "runtime/input_claims.h"

namespace velbrin::palette {
namespace {

// Reuses the session picker's rows under other field names: the picker's detail becomes the
// session id and its label the subtitle. The loop takes the rows by non-const reference so that
// their strings can be moved out, and `slot` keeps the pane's number.
std::vector<palette::LiveSessionRow> live_rows(const runtime::PanesState& panes,
                                               const agent_state::AgentsState& agents,
                                               const agents::RecentPanelContext& context) {
  std::vector<palette::LiveSessionRow> rows;
  for (panes::SessionPickerRow& row : panes::session_picker_rows(panes, agents, context.claude_config_dir))
    rows.push_back({.name = std::move(row.title),
                    .session_id = std::move(row.detail),
                    .subtitle = std::move(row.label),
                    .slot = row.pane.value});
  return rows;
}

std::int64_t file_time_of(const agent_state::AgentSession& session) {
  // The last update wins over the start time. The start time is used only when there is no update
  // time at all, so a negative update time gives 0 even beside a valid start.
  const std::optional<std::int64_t> ms =
      session.updated_at_ms ? session.updated_at_ms : session.started_at_ms;
  // Without a time, or one past what a file time holds, the row shows no age.
  if (!ms || *ms < 0) return 0;
  return panes::unix_ms_to_file_time(*ms).value_or(0);
}

// Keeps the order of the loaded sessions, with each time converted by file_time_of. A session
// without a usable time stays in the list with time 0.
std::vector<palette::PaletteHistorySession> history_of(
    const std::vector<agent_state::AgentSession>& sessions) {
  std::vector<palette::PaletteHistorySession> history;
  for (const agent_state::AgentSession& session : sessions)
    history.push_back({session.id, session.title, file_time_of(session), session.agent});
  return history;
}

std::vector<palette::PalettePrompt> prompts_of(const std::vector<agent_state::PromptHistoryEntry>& entries) {
  std::vector<palette::PalettePrompt> prompts;
  for (const agent_state::PromptHistoryEntry& entry : entries)
    prompts.push_back({entry.time_ms, entry.text, entry.session_id});
  return prompts;
}

// Builds the full list for `open`, which may be a palette not yet stored, as in open_palette. It
// reads the launcher rows, sessions, prompt history and origin pane from it, so these must be set
// before the call. Missing launcher rows are passed as null.
std::vector<palette::PaletteEntry> entries_for(const runtime::PanesState& panes,
                                               const agent_state::AgentsState& agents,
                                               const palette::CommandPalette& open,
                                               const agents::RecentPanelContext& context) {
  std::vector<palette::PaletteEntry> entries = palette::build_palette_entries(
      live_rows(panes, agents, context), open.launcher_rows ? &*open.launcher_rows : nullptr,
      history_of(open.sessions), prompts_of(open.prompt_history), context.now_ms);
  // Added last and only when the origin pane offers it. Its place matters because equal scores
  // within a category are ordered by list position.
  if (std::optional<palette::PaletteEntry> schedule =
          palette::schedule_input_palette_entry(panes, open.origin_pane))
    entries.push_back(std::move(*schedule));
  return entries;
}

agents::AgentStoreFolders store_folders(const agents::RecentPanelContext& context) {
  return {context.home, context.claude_config_dir, context.codex_home, context.isolated};
}

// The origin session's prompt history and its project's past sessions, each marked as loading.
runtime::Task start_palette_loads(const runtime::PanesState& panes, palette::CommandPalette& open,
                                  const agents::RecentPanelContext& context) {
  // Both loads are about the session in the origin pane, so without one there is nothing to load
  // and no loading flag is set.
  if (!open.origin_pane) return {};
  std::vector<runtime::Task> loads;
  if (std::optional<agents::PromptHistoryRequest> request =
          agents::pane_prompt_request(panes, *open.origin_pane)) {
    open.history_loading = true;
    // The job owns copies of everything it uses. It runs after this call, when `open` has been
    // moved into the state and the context reference may no longer hold. The window and generation
    // let take_palette_prompts tell whether the answer still belongs to the open palette.
    loads.push_back(runtime::job_task(
        [request = std::move(*request), folders = store_folders(context), window = open.window,
         generation = open.generation] {
          return runtime::AppMessage(PalettePromptHistoryLoaded{
              agents::load_prompt_history(false, request, folders, remote::remote_probe_timeout()), window,
              generation});
        },
        [window = open.window, generation = open.generation](const runtime::JoinFailure&) {
          // A job that fails still answers, with an empty list under the same window and
          // generation. Taking that list in clears the loading flag, which would otherwise stay
          // set until the palette closed.
          return runtime::AppMessage(PalettePromptHistoryLoaded{{}, window, generation});
        }));
  }
  // Independent of the prompt load: either, both or neither may start, and they may finish in any
  // order.
  if (std::optional<agents::SessionListRequest> request =
          agents::pane_session_list_request(panes, *open.origin_pane)) {
    open.sessions_loading = true;
    loads.push_back(runtime::job_task(
        [request = std::move(*request), folders = store_folders(context), window = open.window,
         generation = open.generation] {
          return runtime::AppMessage(
              PaletteSessionsLoaded{agents::project_sessions_job(request, folders), window, generation});
        },
        [window = open.window, generation = open.generation](const runtime::JoinFailure&) {
          return runtime::AppMessage(PaletteSessionsLoaded{{}, window, generation});
        }));
  }
  return runtime::batch_tasks(std::move(loads));
}

// The window alone can't tell two openings apart. If a palette opened as generation 4 is closed
// and another opens in the same window as 5, a list loaded for 4 is dropped.
bool made_for_open_palette(const PaletteState& palette, runtime::WindowId window, std::uint64_t generation) {
  return palette.palette && palette.palette->window == window && palette.palette->generation == generation;
}

// Entries are built afresh from the current panes and agents, so live rows are updated along with
// the loaded list. The launcher rows are still those taken at opening.
void rebuild_palette_entries(PaletteState& palette, const runtime::PanesState& panes,
                             const agent_state::AgentsState& agents,
                             const agents::RecentPanelContext& context) {
  if (palette.palette) palette.palette->entries = entries_for(panes, agents, *palette.palette, context);
  // The old results index the replaced list. Had it held 12 entries and the new one 9, a result of
  // 11 would point past the end, so ranking must come before anything reads the results.
  refresh_palette_results(palette);
}

// The Live Share dialogs and the session palette, which the palette replaces.
void close_replaced_dialogs(live_share::LiveShareState& sharing, runtime::PanesState& panes,
                            agent_state::AgentsState& agents,
                            const model_providers::ModelProvidersState& model_providers) {
  live_share::close_join_dialog(sharing);
  live_share::close_share_dialog(sharing, panes, agents, model_providers);
  agents::close_session_palette(agents);
}

}  // namespace

// The replaced dialogs close first, whether the palette is then closed or requested. With no
// palette open, this only requests its focus target for the target window; it builds no palette
// itself. Without a target window the task is empty.
runtime::Task toggle_palette(const PaletteSlices& slices, const runtime::OverlayRequest& request) {
  close_replaced_dialogs(slices.sharing, slices.panes, slices.agents, slices.model_providers);
  if (slices.palette.palette) {
    close_palette(slices.palette, slices.claims, slices.workspace);
    return {};
  }
  const std::optional<runtime::WindowId> window = runtime::target_window_id(slices.workspace);
  if (!window) return {};
  return request(runtime::FocusTarget{runtime::FocusTargetKind::CommandPalette, 0, window->value, 0});
}

runtime::Task show_palette(live_share::LiveShareState& sharing, runtime::PanesState& panes,
                           agent_state::AgentsState& agents,
                           const model_providers::ModelProvidersState& model_providers, PaletteState& palette,
                           catalog_state::ProjectCatalogState& catalog,
                           const runtime::WorkspaceState& workspace, runtime::WindowId window,
                           const agents::RecentPanelContext& context) {
  // Must come before opening: the close calls can change the panes and agents, and open_palette
  // builds its rows from both.
  close_replaced_dialogs(sharing, panes, agents, model_providers);
  return open_palette(palette, panes, agents, catalog, workspace, window, context);
}

// Fills a local palette and stores it only at the end. The order matters: the origin pane and
// launcher rows feed the entries, the entries feed the results, and the generation must be set
// before the loads copy it.
runtime::Task open_palette(PaletteState& palette, const runtime::PanesState& panes,
                           const agent_state::AgentsState& agents,
                           catalog_state::ProjectCatalogState& catalog,
                           const runtime::WorkspaceState& workspace, runtime::WindowId window,
                           const agents::RecentPanelContext& context) {
  palette::CommandPalette opened;
  opened.window = window;
  // The pane focused before the palette's input takes the keyboard. Prompt text is later pasted
  // here, and the loads ask about its session.
  opened.origin_pane = runtime::focused_pane_id(workspace);
  opened.launcher_rows = agents::recent_sessions_panel(panes, agents, catalog, context);
  opened.entries = entries_for(panes, agents, opened, context);
  // An empty query without a category shows at most eight rows of each category, so 20 prompts
  // would list 8.
  opened.results = palette::filter_palette_entries(opened.entries, "", std::nullopt);
  // The counter lives in PaletteState rather than in the palette, so it keeps counting across
  // closings and no two openings share a number.
  opened.generation = ++palette.palette_generation;
  // Runs before the move below because it sets the loading flags on `opened`.
  runtime::Task loads = start_palette_loads(panes, opened, context);
  palette.palette = std::move(opened);
  return runtime::batch_two_tasks(
      runtime::action_task(runtime::FocusTextInput{std::string(kPaletteInputId), ""}), std::move(loads));
}

void close_palette(PaletteState& palette, runtime::InputClaimsState& claims,
                   const runtime::WorkspaceState& workspace) {
  if (!palette.palette) return;
  // The ids are gathered first because end_input_claim may change the very container the loop
  // walks. Claims are picked by kind alone, whichever window they name.
  std::vector<std::uint64_t> ended;
  for (const auto& [id, claim] : claims.input_claims)
    if (claim.target.kind == runtime::FocusTargetKind::CommandPalette) ended.push_back(id);
  for (const std::uint64_t id : ended) runtime::end_input_claim(claims, workspace, id);
  palette.palette.reset();
}

// A new query ranks the rows anew, so the highlight returns to the first result instead of staying
// at its old position.
void set_palette_query(PaletteState& palette, std::string query) {
  if (!palette.palette) return;
  palette.palette->query = std::move(query);
  palette.palette->selected = 0;
  refresh_palette_results(palette);
}

void choose_palette_category(PaletteState& palette, std::uint8_t category) {
  if (!palette.palette) return;
  palette.palette->category = category;
  palette.palette->selected = 0;
  refresh_palette_results(palette);
}

void move_palette_selection(PaletteState& palette, bool forward) {
  if (!palette.palette || palette.palette->results.empty()) return;
  const std::size_t n = palette.palette->results.size();
  std::size_t& selected = palette.palette->selected;
  // Adding `n` before subtracting keeps the unsigned value from wrapping below zero. With 5
  // results, back from 0 gives (0 + 5 - 1) % 5 = 4, and forward from 4 gives 0. The early return
  // for empty results rules out a modulo by zero.
  selected = forward ? (selected + 1) % n : (selected + n - 1) % n;
}

void refresh_palette_results(PaletteState& palette) {
  if (!palette.palette) return;
  palette::CommandPalette& open = *palette.palette;
  open.results =
      palette::filter_palette_entries(open.entries, open.query, palette::category_filter(open.category));
  // The highlight is a position, not a row, so a shorter list pulls it back: with `selected` 7 and
  // 3 results it becomes 2. With no results it is 0, which choose_palette_row still rejects
  // because 0 is not below the size.
  if (open.selected >= open.results.size())
    open.selected = open.results.empty() ? 0 : open.results.size() - 1;
}

void take_palette_prompts(PaletteState& palette, const runtime::PanesState& panes,
                          const agent_state::AgentsState& agents,
                          std::vector<agent_state::PromptHistoryEntry> entries, runtime::WindowId window,
                          std::uint64_t generation, const agents::RecentPanelContext& context) {
  // Must come first: it also establishes that a palette is open, which the lines below rely on
  // when they dereference it.
  if (!made_for_open_palette(palette, window, generation)) return;
  palette.palette->prompt_history = std::move(entries);
  palette.palette->history_loading = false;
  rebuild_palette_entries(palette, panes, agents, context);
}

// Works like take_palette_prompts for the past sessions. Each clears only its own flag, so the
// rows of the first list to arrive show while the other is still loading.
void take_palette_sessions(PaletteState& palette, const runtime::PanesState& panes,
                           const agent_state::AgentsState& agents,
                           std::vector<agent_state::AgentSession> sessions, runtime::WindowId window,
                           std::uint64_t generation, const agents::RecentPanelContext& context) {
  if (!made_for_open_palette(palette, window, generation)) return;
  palette.palette->sessions = std::move(sessions);
  palette.palette->sessions_loading = false;
  rebuild_palette_entries(palette, panes, agents, context);
}

}  // namespace velbrin::palette
