// A pane's id is a reusable slot of the pane table: what the agent dock kept for one pane must
// never show for the next pane in the same slot.

#include "panes/pane_state_cleanup.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "session/terminal.h"
#include "vt/shared_screen.h"

namespace velbrin::pane_table {
namespace {

PaneSession codex_session() {
  return PaneSession{.kind = SessionKind::Codex,
                     .terminal = session::new_terminal(vt::make_locked_screen(20, 4))};
}

// Something in every per-pane map of the dock for the pane.
void fill_dock_state(app::App& app, dock::PaneId pane) {
  app.attention_states[pane] = {};
  app.expanded_session_rows.insert(pane);
  app.pane_status[pane].model = "gpt";
  app.status_seq[pane] = 9;
  app.script_status[pane] = {};
  app.claude_activity[pane] = agent_state::ClaudeActivity::Quiet;
  app.pane_live_session_id[pane] = "live";
  app.opencode_session_ids[pane] = "oc";
  app.claude_session_names[pane] = "plan";
  app.claude_session_identities[pane] = {"s1", "plan"};
  app.typed_inputs[pane].line = "abc";
  app.prompt_titles[pane].shown = "title";
  app.codex_watch_table[pane].bound_id = "rollout";
  app.codex_line_trackers[pane].line = "/ne";
}

bool has_dock_state(const app::App& app, dock::PaneId pane) {
  return app.attention_states.contains(pane) || app.expanded_session_rows.contains(pane) ||
         app.pane_status.contains(pane) || app.status_seq.contains(pane) ||
         app.script_status.contains(pane) || app.claude_activity.contains(pane) ||
         app.pane_live_session_id.contains(pane) || app.opencode_session_ids.contains(pane) ||
         app.claude_session_names.contains(pane) || app.claude_session_identities.contains(pane) ||
         app.typed_inputs.contains(pane) || app.prompt_titles.contains(pane) ||
         app.codex_watch_table.contains(pane) || app.codex_line_trackers.contains(pane);
}

TEST(ForgetPaneState, EveryDockMapLosesThePaneAndOnlyThePane) {
  app::App app;
  const dock::PaneId gone = app.panes.insert(codex_session());
  const dock::PaneId kept = app.panes.insert(codex_session());
  fill_dock_state(app, gone);
  fill_dock_state(app, kept);
  panes::forget_pane_state(app, gone);
  EXPECT_FALSE(has_dock_state(app, gone));
  EXPECT_EQ(app.codex_watch_table.at(kept).bound_id, "rollout");
  EXPECT_EQ(app.status_seq.at(kept), 9u);

  // Forgetting a pane with nothing left changes nothing.
  const auto status = app.pane_status;
  const auto bindings = app.codex_watch_table;
  panes::forget_pane_state(app, gone);
  EXPECT_EQ(app.pane_status, status);
  EXPECT_EQ(app.codex_watch_table, bindings);
  EXPECT_TRUE(has_dock_state(app, kept));
}

TEST(RegisterPane, APaneInAFreedSlotStartsWithNoDockState) {
  app::App app;
  const dock::PaneId first = panes::register_pane(app, app, codex_session());
  fill_dock_state(app, first);
  app.panes.remove(first);  // freed without its state being forgotten
  const dock::PaneId next = panes::register_pane(app, app, codex_session());
  ASSERT_EQ(next, first) << "the freed slot is reused";
  EXPECT_FALSE(has_dock_state(app, next));
}

}  // namespace
}  // namespace velbrin::pane_table
