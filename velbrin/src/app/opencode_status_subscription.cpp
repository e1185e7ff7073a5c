#include "app/opencode_status_subscription.h"

#include <chrono>
#include <mutex>

#include "app_streams/agent_status_stream.h"
#include "app_streams/opencode_sessions_stream.h"
#include "app_streams/opencode_status_reader.h"

namespace velbrin::app {
namespace {

std::string terminal_title(const pane_table::PaneSession& session) {
  if (!session.terminal) return {};
  auto screen = session.terminal->screen();
  std::lock_guard lock(screen->mutex);
  return screen->screen.title;
}

std::uint64_t unix_ms(std::chrono::system_clock::time_point at) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

AppMessage opencode_statuses_loaded(std::vector<app_streams::OpenCodeTarget> targets,
                                    app_streams::OpenCodeStatuses<OpenCodeSessionStatus> polled) {
  OpenCodeStatusLoaded loaded{.targets = std::move(targets),
                              .generation = app_streams::next_remote_status_sequence()};
  for (auto& [index, status] : polled) {
    if (status) loaded.statuses.emplace_back(index, std::move(*status));
  }
  return loaded;
}

}  // namespace

std::vector<app_streams::OpenCodeTarget> opencode_discovery_records(const App& app) {
  std::vector<app_streams::OpenCodeTarget> records;
  for (const PaneId pane : app.panes.live_panes()) {
    const pane_table::PaneSession& session = *app.panes.find(pane);
    if (session.kind != pane_table::SessionKind::OpenCode || app.opencode_session_ids.contains(pane))
      continue;
    records.push_back({.session_index = pane.value,
                       .directory = session.project ? session.project->path : session.cwd.value_or(""),
                       .session_id = session.launch_session_id,
                       .title = terminal_title(session),
                       .launched_at_ms = unix_ms(session.created_at)});
  }
  return records;
}

std::optional<Subscription> opencode_status_row(const App& app, bool isolated) {
  if (isolated) return std::nullopt;
  std::vector<app_streams::OpenCodeTarget> records = opencode_discovery_records(app);
  if (records.empty()) return std::nullopt;
  return app_streams::opencode_sessions_stream_subscription<OpenCodeSessionStatus>(
      records, app_streams::read_opencode_statuses,
      [records](app_streams::OpenCodeStatuses<OpenCodeSessionStatus> polled) {
        return opencode_statuses_loaded(records, std::move(polled));
      });
}

}  // namespace velbrin::app
