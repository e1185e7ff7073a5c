#include "agents/status/opencode_status_subscription.h"

#include "agents/status/agent_status_stream.h"
#include "agents/status/messages.h"
#include "agents/status/opencode_sessions_stream.h"
#include "agents/status/opencode_status_reader.h"
#include "agents/status/watch_targets.h"

namespace velbrin::agents {
namespace {

runtime::AppMessage opencode_statuses_loaded(std::vector<OpenCodeTarget> targets,
                                             OpenCodeStatuses<project_view::OpenCodeSessionStatus> polled) {
  OpenCodeStatusLoaded loaded{.targets = std::move(targets), .generation = next_remote_status_sequence()};
  for (auto& [index, status] : polled) {
    if (status) loaded.statuses.emplace_back(index, std::move(*status));
  }
  return loaded;
}

}  // namespace

std::optional<runtime::Subscription> opencode_status_row(const agent_state::AgentsState& agents,
                                                         const runtime::PanesState& panes, bool isolated) {
  if (isolated) return std::nullopt;
  std::vector<OpenCodeTarget> records = opencode_discovery_records(agents, panes);
  if (records.empty()) return std::nullopt;
  return opencode_sessions_stream_subscription<project_view::OpenCodeSessionStatus>(
      records, read_opencode_statuses,
      [records](OpenCodeStatuses<project_view::OpenCodeSessionStatus> polled) {
        return opencode_statuses_loaded(records, std::move(polled));
      });
}

}  // namespace velbrin::agents
