#include "agents/status/opencode_status_subscription.h"

#include "agents/status/agent_status_stream.h"
#include "agents/status/messages.h"
#include "agents/status/opencode_sessions_stream.h"
#include "agents/status/opencode_status_reader.h"
#include "agents/status/watch_targets.h"

namespace velbrin::app {
namespace {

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

std::optional<Subscription> opencode_status_row(const AgentsState& agents, const PanesState& panes,
                                                bool isolated) {
  if (isolated) return std::nullopt;
  std::vector<app_streams::OpenCodeTarget> records = handlers::opencode_discovery_records(agents, panes);
  if (records.empty()) return std::nullopt;
  return app_streams::opencode_sessions_stream_subscription<OpenCodeSessionStatus>(
      records, app_streams::read_opencode_statuses,
      [records](app_streams::OpenCodeStatuses<OpenCodeSessionStatus> polled) {
        return opencode_statuses_loaded(records, std::move(polled));
      });
}

}  // namespace velbrin::app
