/*
 * Checks how a request for a run's session is answered before any pane is opened. Requests go
 * straight to the handler with a bare App that has no window, so even a valid run ends in an
 * error. Which error comes back shows how far the request got: the table of shown runs, the limit
 * of live sessions, the registry, the run, the catalog and last the window.
 */
#include "orchestrator/session_host_requests.h"

#include <gtest/gtest.h>

#include "../../../../velbrin-manager/tests/manager_execution_test_support.h"
#include "app/window_content.h"
#include "session_host/request_channel.h"

namespace velbrin::orchestrator {
namespace {

using namespace std::chrono_literals;

// Sends the request through a real reply channel and returns the answer the host would read.
session_host::SessionHostResponse answer(app::App& app, const SessionHostRequest& request) {
  auto [sender, receiver] = session_host::make_reply_channel();
  handle_session_host_request(app, app, app, app, app, app, app::window_content(app), request, sender);
  // The handler must reply before it returns, since nothing is waited for here. A missing reply
  // becomes an error text of its own.
  return receiver.wait_for(0ms).value_or(session_host::SessionHostResponse{.error = "<no answer>"});
}

TEST(SessionHostRequests, AShownRunIsAnsweredWithItsPaneAndEightLiveRunsAreTheLimit) {
  app::App app;
  // The registry does not exist, so its error means that the request passed the table and the
  // limit.
  const SessionHostRequest request{"m-1", {"run-1", 1, "launch-1"}, "/nonexistent/registry", std::nullopt};
  EXPECT_EQ(answer(app, request).error, "session_registry_unavailable");

  // The first pane of an empty table has id 0, hence "velbrin:0" below.
  const dock::PaneId pane = app.panes.insert(pane_table::PaneSession{});
  app.run_sessions[run_session_key(request)] = pane;
  EXPECT_EQ(answer(app, request), (session_host::SessionHostResponse{true, "velbrin:0", std::nullopt}));
  app.panes.find(pane)->exited->store(true);
  EXPECT_TRUE(answer(app, request).accepted) << "a held session that ended still shows the run";

  // Runs 2 to 9 add eight live sessions. The table then has nine entries, but run-1 has exited, so
  // exactly eight count and a tenth run is refused.
  for (int run = 2; run <= 9; ++run)
    app.run_sessions["m-1:run-" + std::to_string(run) + ":x"] = app.panes.insert(pane_table::PaneSession{});
  SessionHostRequest other = request;
  other.run.run_id = "run-10";
  EXPECT_EQ(answer(app, other).error, "velbrin_session_capacity");
  // Seven live sessions remain, so the request passes the limit and fails at the registry again.
  app.panes.find(app.run_sessions.at("m-1:run-2:x"))->exited->store(true);
  EXPECT_EQ(answer(app, other).error, "session_registry_unavailable") << "an exited run frees its place";
}

TEST(SessionHostRequests, TheRunAndTheCatalogAreCheckedInOrder) {
  manager::execution_testing::RunFixture fixture;
  const manager::ExecutionTicket ticket = fixture.preview();
  const auto started =
      manager::execution_run(fixture.scope, ticket.request_id, ticket, fixture.environment, fixture.handler);
  ASSERT_TRUE(started) << started.error();
  const manager::RunRef run = started->run;
  const auto catalog = std::filesystem::canonical(fixture.folder.path()) / "projects.toml";
  app::App app;
  // Each call changes one part of a valid request, so the error can be traced to that part.
  const auto request = [&](std::string run_id, std::uint64_t revision, std::string launch,
                           std::optional<std::filesystem::path> catalog_path) {
    return SessionHostRequest{fixture.scope.manager_id,
                              {std::move(run_id), revision, std::move(launch)},
                              fixture.scope.registry_root,
                              std::move(catalog_path)};
  };
  EXPECT_EQ(answer(app, request("run-9", run.task_revision, run.launch_id, catalog)).error,
            "session_run_missing");
  EXPECT_EQ(answer(app, request(run.run_id, run.task_revision, "launch-9", catalog)).error,
            "session_run_scope_changed");
  EXPECT_EQ(answer(app, request(run.run_id, run.task_revision + 1, run.launch_id, catalog)).error,
            "session_run_scope_changed");
  EXPECT_EQ(answer(app, request(run.run_id, run.task_revision, run.launch_id, std::nullopt)).error,
            "session_catalog_unavailable");
  // With a path set here, the same request gets past the missing catalog and fails on reading this
  // file instead.
  app.project_catalog_path = fixture.folder.path() / "missing.toml";
  EXPECT_EQ(answer(app, request(run.run_id, run.task_revision, run.launch_id, std::nullopt)).error,
            "catalog_unavailable")
      << "the application's own catalog when the request names none";
  EXPECT_EQ(answer(app, request(run.run_id, run.task_revision, run.launch_id, catalog)).error,
            "Velbrin window unavailable")
      << "a run that passes every check opens in the target window";
}

}  // namespace
}  // namespace velbrin::orchestrator
