/*
 * Checks how the state of a pane becomes its tab: label, position, active flag, kind and attention
 * dot. Small builders make pane sessions and share or relay states without any connection. The
 * tests finish setting up a session, move it into the pane table of a bare `App`, and keep only
 * the id. They then pass a list of ids to `group_tab_entries` and compare the entries it returns.
 */
#include "panes/tab_entries.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/app_state.h"
#include "session/terminal.h"
#include "vt/shared_screen.h"

namespace velbrin::panes {
namespace {

using dock::PaneId;

// The label "shell" is the title that tabs fall back to without a folder. The kind is left at its
// default, which the tests below see as `PlainTerminal`.
pane_table::PaneSession pane(std::optional<std::string> cwd) {
  return {.label = "shell",
          .cwd = std::move(cwd),
          .terminal = session::new_terminal(vt::make_locked_screen(20, 4))};
}

// Connected viewers come first and active ones second, the reverse of the label: `shared(3, 1)`
// shows as "Shared:1/3".
share_state::SharedSharingState shared(
    std::uint64_t connected, std::uint64_t active,
    share_state::SharingStatus status = share_state::sharing_status::Live{}) {
  auto state = share_state::make_sharing_state(std::nullopt, nullptr);
  share_state::set_viewer_counts(state, connected, active);
  share_state::set_sharing_status(state, std::move(status));
  return state;
}

share_state::SharedRelayState joined(share_state::RelayStatus status) {
  auto state = share_state::make_relay_state({}, nullptr);
  share_state::set_relay_status(state, std::move(status));
  return state;
}

TEST(TabEntries, LabelsAreThePlaceAndTheLiveShareState) {
  struct Case {
    const char* name;
    // Changes a fresh pane in place, so nothing carries over from one row to the next.
    std::function<void(pane_table::PaneSession&)> set_up;
    std::string label;
  };
  // Every row starts from the folder "/home/user/proj/", whose trailing slash must not yield an
  // empty name. When all viewers are active one number is enough, so 2 of 2 gives "Shared:2".
  // Ended and reconnecting shares drop the counts even though the state still has them.
  const std::vector<Case> cases{
      {"the folder's last component", [](auto&) {}, "proj"},
      {"no folder: the title", [](auto& p) { p.cwd.reset(); }, "shell"},
      {"on an SSH host: the remote folder",
       [](auto& p) {
         // The local folder is still set, so this also shows that the remote one takes precedence:
         // "/srv/site/" gives "site".
         p.launch_target = pane_table::launch_target::Ssh{"me@box", "/srv/site/", 22};
       },
       "site"},
      {"on an SSH host without a folder: the title",
       [](auto& p) {
         // Without a remote folder the label goes to the title, not back to the local "proj".
         p.launch_target = pane_table::launch_target::Ssh{"me@box", "", std::nullopt};
       },
       "shell"},
      {"a share being started", [](auto& p) { p.share_starting = true; }, "proj [Sharing...]"},
      {"shared, every viewer active", [](auto& p) { p.share = shared(2, 2); }, "proj [Shared:2]"},
      {"shared, some viewers idle", [](auto& p) { p.share = shared(3, 1); }, "proj [Shared:1/3]"},
      {"share ended", [](auto& p) { p.share = shared(1, 1, share_state::sharing_status::Ended{"gone"}); },
       "proj [Share ended]"},
      {"share reconnecting",
       [](auto& p) {
         // Neither the number nor the reason given here appears in the label.
         p.share = shared(1, 1, share_state::sharing_status::Reconnecting{2, "lost"});
       },
       "proj [Share reconnecting…]"},
      {"joined", [](auto& p) { p.relay = joined(share_state::relay_status::Connected{}); }, "proj [Relay]"},
      {"joined a room without input",
       [](auto& p) {
         p.relay = joined(share_state::relay_status::Connected{});
         // View only is a mark on an existing relay state, so the state has to be assigned first.
         share_state::mark_relay_view_only(p.relay);
       },
       "proj [Relay · view only]"},
      {"joined and ended",
       [](auto& p) { p.relay = joined(share_state::relay_status::Disconnected{"closed"}); },
       "proj [Relay ended]"},
      {"joined, reconnecting",
       [](auto& p) {
         p.relay = joined(share_state::relay_status::Reconnecting{1, "lost"});
       },
       "proj [Relay reconnecting…]"},
      {"a joined session wins over a share being started",
       [](auto& p) {
         p.relay = joined(share_state::relay_status::Connected{});
         // On its own this flag gives "[Sharing...]", as in the earlier row; the relay state hides
         // it.
         p.share_starting = true;
       },
       "proj [Relay]"},
  };
  for (const Case& test : cases) {
    app::App app;
    pane_table::PaneSession session = pane("/home/user/proj/");
    test.set_up(session);
    const PaneId id = app.panes.insert(std::move(session));
    const std::vector<PaneId> group{id};
    EXPECT_EQ(group_tab_entries(app, app, group, 0).at(0).label, test.label) << test.name;
  }
}

TEST(TabEntries, ATransferInProgressShowsInTheLabel) {
  app::App app;
  pane_table::PaneSession session = pane("/srv/app");
  session.relay = joined(share_state::relay_status::Connected{});
  // The label takes the stage from the progress and joins it to the relay text; the file name and
  // the 0 of 10 do not show.
  share_state::set_relay_attachment_progress(
      session.relay,
      share_state::AttachmentProgress{"a.png", share_state::attachment_stage::Queued{}, 0, 10});
  const PaneId id = app.panes.insert(std::move(session));
  const std::vector<PaneId> group{id};
  EXPECT_EQ(group_tab_entries(app, app, group, 0).at(0).label, "app [Relay · attach queued]");
}

TEST(TabEntries, PositionsKindsActiveTabAndPanesThatAreGone) {
  app::App app;
  const PaneId a = app.panes.insert(pane("/a"));
  pane_table::PaneSession agent = pane("/b");
  agent.kind = pane_table::SessionKind::Codex;
  const PaneId b = app.panes.insert(std::move(agent));
  // No pane was ever inserted under id 40. It still gets an entry, with "…" as label, the plain
  // kind and no dot, so entries keep matching the positions in the group. The active index 2 may
  // point at it.
  const std::vector<PaneId> group{a, b, PaneId{40}};
  EXPECT_EQ(group_tab_entries(app, app, group, 2),
            (std::vector<TabEntry>{{"a", 0, false, PaneKind::PlainTerminal, kNoDot},
                                   {"b", 1, false, PaneKind::Codex, kNoDot},
                                   {"…", 2, true, PaneKind::PlainTerminal, kNoDot}}));
}

TEST(TabEntries, AttentionCodesGiveTheirDots) {
  // Pairs of attention code and expected dot. Several codes share a dot, and 65535, the largest
  // value the type holds, gives the same dot as 0.
  const std::pair<std::uint16_t, std::uint8_t> table[] = {
      {0, 4}, {1, 4}, {2, 0},  {3, 5},  {4, 1},  {5, 0},  {6, 2},  {7, 4},
      {8, 5}, {9, 0}, {10, 0}, {11, 5}, {12, 1}, {17, 0}, {18, 0}, {65535, 4}};
  for (const auto& [code, dot] : table) EXPECT_EQ(attention_dot_code(code), dot) << code;

  app::App app;
  pane_table::PaneSession agent = pane("/b");
  // The kind is what separates the two panes in this test, so it must be set before the session is
  // moved into the table.
  agent.kind = pane_table::SessionKind::ClaudeCode;
  const PaneId a = app.panes.insert(pane("/a"));
  const PaneId b = app.panes.insert(std::move(agent));
  // Both panes get the same attention state, so only their kind can explain the different dots
  // below.
  app.attention_states[a] = {agent_state::attention_code::kNeedsAttention, 0, 0};
  app.attention_states[b] = {agent_state::attention_code::kNeedsAttention, 0, 0};
  const std::vector<PaneId> group{a, b};
  const std::vector<TabEntry> entries = group_tab_entries(app, app, group, 0);
  EXPECT_EQ(entries.at(0).dot, kNoDot) << "a plain terminal never gets a dot";
  EXPECT_EQ(entries.at(1).dot, 1);
}

}  // namespace
}  // namespace velbrin::panes
