/*
 * Turns the highlighted result of the open palette into a runtime task. choose_palette_row looks
 * the row up through the results into the entries, copies what the action needs, drops the palette
 * and dispatches on the action's type. The helpers above it serve actions that work on a pane
 * already there, while session rows share one local lambda. Most of the remaining actions leave as
 * messages wrapped in the returned task, so their effect comes after this call.
 */
#include "palette/palette_run.h"

#include <cassert>

#include "agents/launcher/messages.h"
#include "agents/session_by_id.h"
#include "base/overloaded.h"
#include "bridge/messages.h"
#include "live_share/messages.h"
#include "palette/palette_entry.h"
#include "palette/palette_toggle.h"
#include "panes/copy_paste.h"
#include "panes/session_lists.h"
#include "scheduled_input/scheduled_editor.h"
#include "settings_dialog/messages.h"

namespace velbrin::palette {
namespace {

namespace act = palette::action;

// A pane that reveal_pane gives no task for yields an empty task, so callers can return the result
// as it is.
runtime::Task reveal(runtime::WorkspaceState& workspace, dock::PaneId pane) {
  return panes::reveal_pane(workspace, pane).value_or(runtime::Task{});
}

// Pastes into the pane the palette was opened over, not the one focused now. Without an origin, or
// when that pane has been closed in the meantime, nothing is pasted and the task is empty.
runtime::Task insert_prompt(runtime::PanesState& panes, agent_state::AgentsState& agents,
                            runtime::WorkspaceState& workspace, runtime::StatusNoticeState& notice,
                            std::optional<dock::PaneId> origin, const std::string& text) {
  if (!origin) return {};
  if (!panes.panes.find(*origin)) return {};
  // The reveal is worked out before the paste and handed back after it. The paste itself happens
  // during this call, so only the reveal is left to the caller.
  runtime::Task shown = reveal(workspace, *origin);
  panes::paste_text_into_pane(panes, agents, notice, *origin, text);
  return shown;
}

}  // namespace

runtime::Task choose_palette_row(const PaletteSlices& slices, std::optional<std::uint64_t> row,
                                 bool secondary, const panes::WindowContentView& content,
                                 const std::optional<std::filesystem::path>& claude_config_dir) {
  PaletteState& palette = slices.palette;
  if (palette.palette && row) palette.palette->selected = *row;
  if (!palette.palette || palette.palette->selected >= palette.palette->results.size()) return {};
  // `selected` counts results, and each result is a position in the entries. With results {4, 0,
  // 7} and `selected` 2, the row that runs is entries[7].
  const std::size_t position = palette.palette->results[palette.palette->selected];
  assert(position < palette.palette->entries.size());
  const palette::PaletteEntry& entry = palette.palette->entries[position];
  // Checked before the palette is dropped, so a row without a secondary action leaves it open.
  if (secondary && !entry.secondary_action) return {};
  // The action, origin and window are copied out first because the reset below destroys the
  // palette. `entry` refers into it and must not be read after that.
  const palette::PaletteAction chosen = secondary ? *entry.secondary_action : entry.action;
  const std::optional<dock::PaneId> origin = palette.palette->origin_pane;
  const runtime::WindowId window = palette.palette->window;
  palette.palette.reset();
  const auto open_session = [&](const std::string& session_id, std::optional<session::AgentKind> agent) {
    return agents::open_agent_session_by_id(slices.panes, slices.agents, slices.look, slices.workspace,
                                            slices.catalog, slices.notice, content, session_id, origin, agent,
                                            claude_config_dir);
  };

  // Overloaded has no catch-all, so an action type added to the variant fails to compile until it
  // gets a handler here. Every handler must return a runtime::Task.
  return std::visit(
      Overloaded{
          [&](const act::LiveSession& live) { return reveal(slices.workspace, dock::PaneId{live.slot}); },
          [&](const act::RecentSession& recent) {
            return runtime::task_done(agents::ResumeRecentLaunch{recent.session_id});
          },
          [&](const act::HistorySession& history) { return open_session(history.session_id, history.agent); },
          [&](const act::ProjectLaunch& project) {
            return runtime::task_done(agents::LaunchAgentInProject{project.project_id, project.agent});
          },
          [&](const act::LocationLaunch& location) {
            return runtime::task_done(
                agents::LaunchAgentInFolder{location.path, location.target, location.agent});
          },
          [&](const act::PromptText& prompt) {
            return insert_prompt(slices.panes, slices.agents, slices.workspace, slices.notice, origin,
                                 prompt.text);
          },
          [&](const act::PromptSession& prompt) { return open_session(prompt.session_id, std::nullopt); },
          [&](const act::OpenSettings&) { return runtime::task_done(settings_dialog::OpenSettings{}); },
          [&](const act::JoinLiveSession&) { return runtime::task_done(live_share::OpenJoinDialog{}); },
          // The self-test runs in the dialog, which is where its result shows.
          [&](const act::TestAgentBridge&) {
            return runtime::batch_two_tasks(runtime::task_done(bridge::OpenAgentBridgeDialog{}),
                                            runtime::task_done(bridge::AgentBridgeDialogMessage{
                                                bridge::agent_bridge_message::RunSmokeTest{}}));
          },
          [&](const act::ScheduleInput& scheduled) {
            return scheduled_input::open_scheduled_input_editor(
                slices.schedule, slices.panes, slices.agents, slices.notice, window, scheduled.pane,
                scheduled_input::local_today(scheduled_input::unix_now_ms()),
                [&] { close_palette(palette, slices.claims, slices.workspace); });
          },
      },
      chosen);
}

}  // namespace velbrin::palette
