/*
 * Folds the results of agent status polls into the app's per-pane state, then brings attention and
 * the session rows up to date. OpenCode results pass through a merge that reports whether anything
 * changed, while Claude signals set or erase a pane's entry directly. Both paths check the pane
 * table, since a pane can be gone by the time its result arrives.
 */
#include "handlers/agent_status_results.h"

#include "handlers/attention_detection.h"
#include "handlers/session_refresh.h"
#include "handlers/session_rows.h"
#include "handlers/status_merge.h"

namespace velbrin::handlers {
namespace {

void refresh_attention_and_rows(app::App& app) {
  detect_agent_attention(app);
  if (agent_dock_shown(app)) app.session_rows = build_session_rows(app);
}

bool live_opencode_pane(const app::App& app, dock::PaneId pane) {
  const pane_table::PaneSession* session = app.panes.find(pane);
  return session && session->kind == pane_table::SessionKind::OpenCode;
}

}  // namespace

app::Task apply_opencode_statuses(
    app::App& app, const std::vector<std::pair<std::uint64_t, app::OpenCodeSessionStatus>>& statuses) {
  bool changed = false;
  for (const auto& [index, status] : statuses) {
    const dock::PaneId pane{index};
    // An empty session id: the poll found nothing for the pane.
    if (status.session_id.empty() || !live_opencode_pane(app, pane)) continue;
    // The merge stands left of || so that it runs for each live pane; the other way round, the
    // first change would short-circuit the later merges.
    changed = merge_opencode_status(app.opencode_session_ids, app.pane_status, pane, status) || changed;
  }
  if (changed) refresh_attention_and_rows(app);
  return {};
}

app::Task apply_claude_session_signals(app::App& app, const std::vector<app::ClaudeSessionSignal>& signals) {
  for (const app::ClaudeSessionSignal& signal : signals) {
    const dock::PaneId pane{signal.pane};
    // The range is checked before the cast; a missing state or a number above Quiet clears the
    // pane's entry.
    if (signal.state && *signal.state <= static_cast<std::uint8_t>(app::ClaudeActivity::Quiet)) {
      app.claude_activity[pane] = static_cast<app::ClaudeActivity>(*signal.state);
    } else {
      app.claude_activity.erase(pane);
    }
  }
  // Coming after the loop, this also drops an entry just set for a pane that no longer exists.
  std::erase_if(app.claude_activity,
                [&](const auto& entry) { return app.panes.find(entry.first) == nullptr; });
  refresh_attention_and_rows(app);
  return {};
}

}  // namespace velbrin::handlers
