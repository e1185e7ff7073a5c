#include "palette/palette_run.h"

#include <cassert>

#include "agents/launcher/messages.h"
#include "base/overloaded.h"
#include "bridge/messages.h"
#include "live_share/messages.h"
#include "palette/palette_entry.h"
#include "panes/copy_paste.h"
#include "panes/session_lists.h"
#include "scheduled_input/scheduled_editor.h"
#include "settings_dialog/messages.h"

namespace velbrin::handlers {
namespace {

namespace act = palette::action;

app::Task reveal(app::App& app, dock::PaneId pane) { return reveal_pane(app, pane).value_or(app::Task{}); }

app::Task insert_prompt(app::App& app, std::optional<dock::PaneId> origin, const std::string& text) {
  if (!origin) return {};
  if (!app.panes.find(*origin)) return {};
  app::Task shown = reveal(app, *origin);
  paste_text_into_pane(app, app, app, *origin, text);
  return shown;
}

}  // namespace

app::Task run_palette_item(app::App& app, bool secondary,
                           const std::optional<std::filesystem::path>& claude_config_dir) {
  if (!app.palette || app.palette->selected >= app.palette->results.size()) return {};
  const std::size_t position = app.palette->results[app.palette->selected];
  assert(position < app.palette->entries.size());
  const palette::PaletteEntry& entry = app.palette->entries[position];
  if (secondary && !entry.secondary_action) return {};
  const palette::PaletteAction chosen = secondary ? *entry.secondary_action : entry.action;
  const std::optional<dock::PaneId> origin = app.palette->origin_pane;
  const app::WindowId window = app.palette->window;
  app.palette.reset();

  return std::visit(
      Overloaded{
          [&](const act::LiveSession& live) { return reveal(app, dock::PaneId{live.slot}); },
          [&](const act::RecentSession& recent) {
            return app::task_done(app::ResumeRecentLaunch{recent.session_id});
          },
          [&](const act::HistorySession& history) {
            return open_agent_session_by_id(app, history.session_id, origin, history.agent,
                                            claude_config_dir);
          },
          [&](const act::ProjectLaunch& project) {
            return app::task_done(app::LaunchAgentInProject{project.project_id, project.agent});
          },
          [&](const act::LocationLaunch& location) {
            return app::task_done(app::LaunchAgentInFolder{location.path, location.target, location.agent});
          },
          [&](const act::PromptText& prompt) { return insert_prompt(app, origin, prompt.text); },
          [&](const act::PromptSession& prompt) {
            return open_agent_session_by_id(app, prompt.session_id, origin, std::nullopt, claude_config_dir);
          },
          [&](const act::OpenSettings&) { return app::task_done(app::OpenSettings{}); },
          [&](const act::JoinLiveSession&) { return app::task_done(app::OpenJoinDialog{}); },
          // The self-test runs in the dialog, which is where its result shows.
          [&](const act::TestAgentBridge&) {
            return app::batch_two_tasks(
                app::task_done(app::OpenAgentBridgeDialog{}),
                app::task_done(app::AgentBridgeDialogMessage{app::agent_bridge_message::RunSmokeTest{}}));
          },
          [&](const act::ScheduleInput& schedule) {
            return scheduled_input::open_scheduled_input_editor(
                app, app, app, app, app, app, app, window, schedule.pane,
                scheduled_input::local_today(scheduled_input::unix_now_ms()));
          },
      },
      chosen);
}

app::Task choose_palette_row(app::App& app, std::optional<std::uint64_t> row, bool secondary,
                             const std::optional<std::filesystem::path>& claude_config_dir) {
  if (app.palette && row) app.palette->selected = *row;
  return run_palette_item(app, secondary, claude_config_dir);
}

}  // namespace velbrin::handlers
