// The OpenCode status row: which sessions it looks for, and which of its results the application
// still takes once they arrive.

#include "agents/status/opencode_status_subscription.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "agents/status/opencode_sessions_stream.h"
#include "agents/status/poll_acceptance.h"
#include "agents/status/watch_targets.h"
#include "app/app_update.h"
#include "app/subscriptions.h"
#include "app/window_bookkeeping.h"
#include "panes/session_panes.h"
#include "session/terminal.h"
#include "vt/shared_screen.h"

namespace velbrin::agents {
namespace {

// Checks how OpenCode sessions are discovered and when a poll's result is still accepted. Panes
// are inserted straight into the table with a screen but no process, and discovery turns those
// whose session id is unknown into a target list. That list is both the subscription's key and the
// proof a result must bring back: it is compared with the current list when the result arrives,
// together with a generation that has to grow. Accepting a result stores the session id, which in
// turn takes the pane off the list.
struct Desk {
  app::App app;
  app::UpdateContext context;
  Desk() {
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
  }
  dock::PaneId add(pane_table::SessionKind kind, std::string title) {
    auto screen = vt::make_locked_screen(20, 4);
    screen->screen.title = std::move(title);
    // The fixed creation time of 7 seconds after the epoch makes the records predictable: it
    // appears in them as 7000 milliseconds.
    return app.panes.insert(
        pane_table::PaneSession{.cwd = "/own",
                                .kind = kind,
                                .created_at = std::chrono::system_clock::time_point(std::chrono::seconds(7)),
                                .terminal = session::new_terminal(std::move(screen))});
  }
  // Changes the title in place under the screen's own mutex, as the screen is shared with the
  // terminal. The title is part of the target record, so this alone makes earlier lists out of
  // date.
  void retitle(dock::PaneId pane, std::string title) {
    auto screen = app.panes.find(pane)->terminal->screen();
    std::lock_guard lock(screen->mutex);
    screen->screen.title = std::move(title);
  }
  bool row_present(bool isolated) const {
    const std::string key = opencode_sessions_stream_key(opencode_discovery_records(app, app));
    const auto batch = app::build_subscriptions(app, {.isolated = isolated});
    return std::any_of(batch.begin(), batch.end(),
                       [&](const runtime::Subscription& row) { return row.key == key; });
  }
  // Sends a result through the normal application update, so the acceptance check runs as it would
  // for a real poll. The targets are those the poll claims to have been made for, which may differ
  // from the current ones.
  void deliver(std::vector<OpenCodeTarget> targets, std::uint64_t generation, dock::PaneId pane,
               std::string session) {
    project_view::OpenCodeSessionStatus status{
        .used_tokens = 1, .limit_tokens = 10, .session_id = std::move(session)};
    app::app_update(app, OpenCodeStatusLoaded{{{pane.value, status}}, std::move(targets), generation},
                    context);
  }
};

TEST(OpenCodeStatusRow, LooksForOpenCodeSessionsNotKnownYet) {
  Desk desk;
  desk.add(pane_table::SessionKind::Shell, "sh");
  EXPECT_FALSE(opencode_status_row(desk.app, desk.app, false).has_value());
  const dock::PaneId own = desk.add(pane_table::SessionKind::OpenCode, "OC | fix");
  const dock::PaneId project = desk.add(pane_table::SessionKind::OpenCode, "");
  // A project's path takes the place of the pane's own directory, so this record says /project
  // although the pane was inserted with /own.
  desk.app.panes.find(project)->project = pane_table::PaneProject{"P", "/project", projects::target::Local{}};
  desk.app.panes.find(project)->launch_session_id = "ses_1";

  EXPECT_EQ(opencode_discovery_records(desk.app, desk.app),
            (std::vector<OpenCodeTarget>{{own.value, "/own", std::nullopt, "OC | fix", 7000},
                                         {project.value, "/project", "ses_1", "", 7000}}));
  EXPECT_TRUE(desk.row_present(false));
  EXPECT_FALSE(desk.row_present(true)) << "not in an isolated session";

  // Once an id is recorded the pane needs no more discovery, and with both known the list is empty
  // and the row disappears.
  desk.app.opencode_session_ids.emplace(own, "ses_0");
  desk.app.opencode_session_ids.emplace(project, "ses_1");
  EXPECT_TRUE(opencode_discovery_records(desk.app, desk.app).empty());
  EXPECT_FALSE(opencode_status_row(desk.app, desk.app, false).has_value());
}

// Results carry the list they were polled for and their generation: one polled before the list
// changed, or overtaken by a later one, is dropped.
TEST(OpenCodeStatusRow, StaleResultsAreRefused) {
  Desk desk;
  const dock::PaneId pane = desk.add(pane_table::SessionKind::OpenCode, "OC | one");
  const std::vector<OpenCodeTarget> polled = opencode_discovery_records(desk.app, desk.app);

  desk.deliver(polled, 5, pane, "ses_a");
  EXPECT_EQ(desk.app.opencode_session_ids.at(pane), "ses_a");
  EXPECT_EQ(desk.app.opencode_poll_generation, 5u);

  // Forgetting the id puts the pane back on the list, so the current list equals the polled one
  // again. The next two results can then be refused only for their generation: 5 equals the last
  // one taken and 4 is below it.
  desk.app.opencode_session_ids.clear();
  desk.deliver(polled, 5, pane, "ses_b");
  desk.deliver(polled, 4, pane, "ses_b");
  EXPECT_FALSE(desk.app.opencode_session_ids.contains(pane)) << "not later than the last result taken";

  desk.retitle(pane, "OC | two");
  desk.deliver(polled, 6, pane, "ses_b");
  EXPECT_FALSE(desk.app.opencode_session_ids.contains(pane)) << "polled for a list that has changed";
  // A refused result leaves the generation alone. Had 6 been recorded, a good result numbered 6
  // would be turned away later.
  EXPECT_EQ(desk.app.opencode_poll_generation, 5u);

  // The list is collected anew after the title change, so it matches, and 7 is above 5.
  desk.deliver(opencode_discovery_records(desk.app, desk.app), 7, pane, "ses_c");
  EXPECT_EQ(desk.app.opencode_session_ids.at(pane), "ses_c");
}

// Swapped, shortened and lengthened lists fail even at generation 9, so a newer number cannot make
// up for a different list. Two empty lists count as equal.
TEST(PollAcceptance, TheListMustMatchElementByElementAndTheGenerationGrow) {
  const OpenCodeTarget a{1, "/a", std::nullopt, "t", 1};
  const OpenCodeTarget b{2, "/b", "s", "", 2};
  const struct {
    std::vector<OpenCodeTarget> request;
    std::vector<OpenCodeTarget> current;
    std::uint64_t generation;
    bool accepted;
  } cases[] = {
      {{a, b}, {a, b}, 4, true}, {{a, b}, {a, b}, 3, false}, {{a, b}, {b, a}, 9, false},
      {{a}, {a, b}, 9, false},   {{a, b}, {a}, 9, false},    {{}, {}, 4, true},
  };
  for (const auto& c : cases) {
    // Starts again at 3 for each case, because an accepted poll overwrites it: generation 4 is
    // taken and becomes the new value, while 3 is not greater and is refused.
    std::uint64_t last = 3;
    EXPECT_EQ(accept_opencode_poll(last, c.generation, c.request, c.current), c.accepted)
        << c.request.size() << "/" << c.current.size() << " generation " << c.generation;
    EXPECT_EQ(last, c.accepted ? c.generation : 3u);
  }
}

}  // namespace
}  // namespace velbrin::agents
