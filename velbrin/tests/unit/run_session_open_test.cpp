/*
 * Checks how a Manager's run becomes a pane of the desktop application, with shell scripts
 * standing in for the agent programs. The tests go from the opener alone, through the reaping of
 * ended sessions, to a request that travels from a client through a real session host into the
 * update function. The map run_sessions ties a run's key to its pane: it makes a repeated request
 * find the same pane and keeps an ended run's pane from being reaped, so its entry must go when
 * the pane is closed. Programs run in real terminals, so what they print or how they end is polled
 * for and not read at once.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <future>

#include "../../../velbrin-manager/tests/manager_execution_test_support.h"
#include "../support/shell_pane.h"
#include "app/window_handlers.h"
#include "handlers/run_session_opener.h"
#include "handlers/session_host_requests.h"
#include "handlers/session_reaping.h"
#include "manager_storage/host_execution.h"
#include "pane_table/session_close_record.h"
#include "session_host/desktop_session_client.h"
#include "session_host/session_host.h"

namespace velbrin::handlers {
namespace {

using namespace std::chrono_literals;
using manager::ManagerAgentKind;

// A folder holding an executable stand-in for an agent program: it says where it runs and then
// keeps reading its input.
struct StandInAgent {
  testing_support::TempFolder bin;
  // The file's name must be the program name the opener looks up, such as "claude" or "codex".
  explicit StandInAgent(std::string_view program) {
    const auto path = bin.path() / program;
    // The stream is a temporary and closes at the end of this statement. That matters, because
    // Linux refuses to execute a file that is still open for writing. The final cat keeps the
    // process alive, so the pane does not end before it is looked at.
    std::ofstream(path) << "#!/bin/sh\nprintf 'stand-in agent in %s\\n' \"$PWD\"\nexec cat\n";
    ::chmod(path.c_str(), 0755);
  }
  agent_launch::HostEnvironment host() const { return {.path = bin.path().string(), .home = "/nonexistent"}; }
};

// Builds a run the opener accepts if the agent can be launched; the refusal cases each change one
// thing about it.
manager::Run local_run(ManagerAgentKind agent, std::string folder) {
  manager::Run run;
  run.location = manager::LocationSnapshot{"local-1", 1, manager::LocalHost{}, std::move(folder)};
  run.session.agent = agent;
  run.origin = manager::RunOrigin::OwnedFreshLocalCommand;
  return run;
}

std::string screen_text(const pane_table::PaneSession& session) {
  auto screen = session.terminal->screen();
  // Held over the whole loop, so that the rows come from one state of the screen while the program
  // may still be writing.
  std::lock_guard lock(screen->mutex);
  std::string text;
  for (std::uint16_t row = 0; row < screen->screen.rows; ++row)
    text += vt::screen_row_text(screen->screen, row) + "\n";
  return text;
}

TEST(RunSessionOpener, RefusalsLeaveTheApplicationAsItWas) {
  StandInAgent claude("claude");
  testing_support::TempFolder folder;
  const std::string dir = folder.path().string();
  struct Case {
    std::string name;
    manager::Run run;
    agent_launch::HostEnvironment host;
    std::string error;
  };
  // This run and the next are valid but for one field, the host or the origin, so the refusal can
  // be put down to that field.
  manager::Run remote = local_run(ManagerAgentKind::ClaudeCode, dir);
  remote.location.host = manager::SshHost{};
  manager::Run legacy = local_run(ManagerAgentKind::ClaudeCode, dir);
  legacy.origin = manager::RunOrigin::OwnedFreshLocalClaude;
  const std::vector<Case> cases{
      {"OpenCode", local_run(ManagerAgentKind::OpenCode, dir), claude.host(),
       "interactive task agent unavailable"},
      {"not installed", local_run(ManagerAgentKind::Codex, dir), claude.host(),
       "native Agent executable is unavailable"},
      {"remote run", remote, claude.host(), "only an original Run with the matching transport may launch"},
      {"other origin", legacy, claude.host(), "only an original Run with the matching transport may launch"},
  };
  // A new desktop for each case. Besides the error, the pane count and the focus are checked,
  // since a refusal that came too late could leave an empty tab behind or move the keyboard to it.
  for (const Case& c : cases) {
    test_support::ShellPane desk;
    const std::size_t panes = desk.app.panes.live_count();
    EXPECT_EQ(open_interactive_manager_session(desk.app, c.run, c.host).error(), c.error) << c.name;
    EXPECT_EQ(desk.app.panes.live_count(), panes) << c.name;
    EXPECT_EQ(actions::focused_pane_id(desk.app), desk.pane) << c.name;
  }

  // An application without a window has nowhere to put the tab.
  app::App windowless;
  EXPECT_EQ(open_interactive_manager_session(windowless, local_run(ManagerAgentKind::ClaudeCode, dir),
                                             claude.host())
                .error(),
            kRunWindowUnavailable);
  app::App unfocused;
  app::handle_window_opened(unfocused,
                            app::WindowOpened{std::nullopt, app::WindowId{1}, app::WindowKind::Main});
  // Here the window exists but no pane in it has the focus, so there is no group to add a tab to,
  // and the error is a different one.
  actions::target_window_state(unfocused)->dock.focused.reset();
  EXPECT_EQ(
      open_interactive_manager_session(unfocused, local_run(ManagerAgentKind::ClaudeCode, dir), claude.host())
          .error(),
      kNoFocusedPane);
  EXPECT_EQ(unfocused.panes.live_count(), 0u);
}

TEST(RunSessionOpener, TheAgentRunsInTheRunsFolderAsTheFocusedGroupsLastTab) {
  StandInAgent codex("codex");
  testing_support::TempFolder folder;
  // The script prints its working directory, so the expected path is resolved first; a temporary
  // folder reached through a symbolic link could otherwise be spelled in two ways.
  const std::string dir = std::filesystem::canonical(folder.path()).string();
  test_support::ShellPane desk;
  const auto pane =
      open_interactive_manager_session(desk.app, local_run(ManagerAgentKind::Codex, dir), codex.host());
  ASSERT_TRUE(pane) << pane.error();
  EXPECT_EQ(actions::focused_pane_id(desk.app), *pane);
  const pane_table::PaneSession& session = *desk.app.panes.find(*pane);
  EXPECT_EQ(session.label, "Codex task");
  EXPECT_EQ(session.kind, pane_table::SessionKind::Codex);
  EXPECT_EQ(session.cwd, dir);
  // The tab exists as soon as the opener returns, but the script's line arrives later, through the
  // terminal.
  EXPECT_TRUE(testing_support::eventually([&] {
    return screen_text(session).find("stand-in agent in " + dir) != std::string::npos;
  })) << screen_text(session);
}

TEST(RunSessionOpener, AnExitedRunSessionIsHeldWithItsCodeWhileAShellIsReaped) {
  test_support::ShellPane desk;
  const dock::PaneId run_pane = desk.pane;
  // This entry is what makes the pane a run's pane. It is an ordinary shell like the second one,
  // so the entry is the one difference that can explain why it is held.
  desk.app.run_sessions["m:run-1:launch-1"] = run_pane;
  desk.send(app::OpenNewTab{});
  const dock::PaneId shell_pane = actions::focused_pane_id(desk.app).value();
  // Both shells get the same command and the same code, 3.
  for (const dock::PaneId pane : {run_pane, shell_pane}) desk.app.panes.find(pane)->writer->write("exit 3\n");
  // Reaping goes by the exited flags, so both must be set first, or the shell could be passed over
  // because it had not ended yet.
  ASSERT_TRUE(testing_support::eventually([&] {
    return desk.app.panes.find(run_pane)->exited->load() && desk.app.panes.find(shell_pane)->exited->load();
  }));

  (void)reap_exited_sessions(desk.app);
  (void)reap_exited_sessions(desk.app);
  // Reaping ran twice, so the run's pane is shown to be held on later rounds too and not just on
  // the first.
  EXPECT_EQ(desk.app.panes.find(shell_pane), nullptr);
  ASSERT_NE(desk.app.panes.find(run_pane), nullptr);
  EXPECT_EQ(desk.app.panes.find(run_pane)->end_state, vt::SessionEndState(vt::SessionExited{3}));
  // The focus was on the shell's tab, which is gone, and falls back to the run's.
  EXPECT_EQ(actions::focused_pane_id(desk.app), run_pane) << "the run's tab stays";
}

TEST(RunSessionOpener, AClosedRunSessionsSlotReusedByAShellIsNotTheRunsPane) {
  test_support::ShellPane desk;
  desk.app.run_sessions["m:run-1:launch-1"] = desk.pane;
  (void)pane_table::save_session_on_close(desk.app, desk.pane);
  // Closing the pane removes its entry. If the entry stayed, the next pane with the same id would
  // pass for the run's and be held after its exit.
  EXPECT_TRUE(desk.app.run_sessions.empty());

  desk.send(app::OpenNewTab{});
  const dock::PaneId reused = actions::focused_pane_id(desk.app).value();
  // The rest of the test proves something only if the new shell really gets the old id, so
  // anything else stops it here.
  ASSERT_EQ(reused, desk.pane) << "the freed slot is taken again";
  desk.app.panes.find(reused)->writer->write("exit 0\n");
  ASSERT_TRUE(testing_support::eventually([&] { return desk.app.panes.find(reused)->exited->load(); }));
  (void)reap_exited_sessions(desk.app);
  EXPECT_EQ(desk.app.panes.find(reused), nullptr) << "an ordinary shell is reaped";
}

// The application with a real session host, asked by the Manager side's client.
struct DesktopWithHost {
  test_support::ShellPane desk;
  testing_support::TempFolder host_dir;
  DesktopWithHost() {
    auto host = session_host::start_session_host(session_host::SessionHostSettings{host_dir.path()});
    EXPECT_TRUE(host) << (host ? "" : host.error());
    desk.app.session_host = std::make_shared<session_host::SessionHost>(std::move(*host));
  }
  // One client request, delivered to the update function as the host's message.
  session_host::SessionHostResponse ask(const app::SessionHostRequest& request) {
    // The client blocks until it is answered, so it runs on a thread of its own while this one
    // plays the application's part.
    auto answer = std::async(std::launch::async,
                             [&] { return session_host::request_desktop_session(host_dir.path(), request); });
    auto received = desk.app.session_host->requests()->receive_until(std::chrono::steady_clock::now() + 10s);
    // Returning early still waits for the client, because the destructor of a future from
    // std::async blocks until its task is done.
    if (!received.call) return {.error = "<no request arrived>"};
    // The handler answers through the reply passed along here; the client's call, and so the get
    // below, returns after that.
    desk.send(app::SessionHostRequestArrived{received.call->request, received.call->reply});
    auto response = answer.get();
    // A client that failed is turned into a response with its error, so the tests read both kinds
    // of failure from one place.
    return response ? *response : session_host::SessionHostResponse{.error = response.error()};
  }
};

// PATH names the stand-in's folder first, for the process the desktop runs in.
struct PathPrefix {
  // A copy, because the pointer from getenv may become invalid when setenv changes the variable.
  std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
  explicit PathPrefix(const std::filesystem::path& folder) {
    ::setenv("PATH", (folder.string() + ":" + saved).c_str(), 1);
  }
  ~PathPrefix() { ::setenv("PATH", saved.c_str(), 1); }
};

TEST(RunSessionOpener, AManagerRunAskedThroughTheSessionHostOpensOnceInItsFolder) {
  manager::execution_testing::Fixture fixture;
  manager::execution_testing::FakeEnvironment environment{ManagerAgentKind::ClaudeCode};
  manager::HostExecutionIntentHandler handler;
  // The Manager's side comes first: the preview yields a ticket, and running that same ticket
  // commits the run whose reference the request carries.
  auto ticket = manager::execution_preview(
      fixture.scope, fixture.request(ManagerAgentKind::ClaudeCode, manager::ExecutionTransport::interactive),
      fixture.catalog, environment);
  ASSERT_TRUE(ticket) << ticket.error();
  auto started = manager::execution_run(fixture.scope, ticket->request_id, *ticket, environment, handler);
  ASSERT_TRUE(started) << started.error();
  const std::filesystem::path base = std::filesystem::canonical(fixture.folder.path());
  const app::SessionHostRequest request{fixture.scope.manager_id, started->run, fixture.scope.registry_root,
                                        base / "projects.toml"};

  StandInAgent claude("claude");
  // The request names no host environment, so the agent is found through the process's own PATH.
  // The prefix is set before the desktop is built and, as locals are destroyed in reverse order,
  // undone after it is gone.
  PathPrefix path(claude.bin.path());
  DesktopWithHost desktop;
  // Counted before the first request, so the check at the end covers both requests together.
  const std::size_t panes = desktop.desk.app.panes.live_count();
  const session_host::SessionHostResponse first = desktop.ask(request);
  ASSERT_TRUE(first.accepted) << first.error.value_or("");
  const dock::PaneId pane = actions::focused_pane_id(desktop.desk.app).value();
  // The session id is made from the pane's number: pane 3 would answer "velbrin:3".
  EXPECT_EQ(first.session_id, "velbrin:" + std::to_string(pane.value));
  EXPECT_EQ(desktop.desk.app.run_sessions.at(run_session_key(request)), pane);
  const pane_table::PaneSession& session = *desktop.desk.app.panes.find(pane);
  EXPECT_EQ(session.label, "Claude Code task");
  EXPECT_TRUE(testing_support::eventually([&] {
    return screen_text(session).find("stand-in agent in " + (base / "app").string()) != std::string::npos;
  })) << screen_text(session);

  // The second request finds the run's key in run_sessions. The whole response is compared,
  // session id included, and the count below shows that the two requests added one pane between
  // them.
  EXPECT_EQ(desktop.ask(request), first) << "the same run is answered with the same pane";
  EXPECT_EQ(desktop.desk.app.panes.live_count(), panes + 1);
}

TEST(RunSessionOpener, AnOpenCodeRunIsRefusedAndItsFailedStartRecorded) {
  // Execution prepares no OpenCode run; a command run of that agent is committed as its preparation does.
  manager::execution_testing::RunFixture fixture;
  // Declared outside the block because the reference is needed after the lock is gone.
  manager::RunRef run;
  {
    auto open = manager::open_locked_manager(fixture.scope.registry_root, fixture.scope.manager_id);
    ASSERT_TRUE(open);
    const manager::FreshLocalIntent intent{
        fixture.scope.manager_id, "t", "{}", "opencode-run", "opencode-run", 0, fixture.ledger_revision, 1};
    auto prepared =
        fixture.handler.commit_intent(manager::ExecutionTransport::native_command, ManagerAgentKind::OpenCode,
                                      *open, fixture.catalog.catalog, intent, fixture.folder.path());
    ASSERT_TRUE(prepared);
    run = prepared->run;
  }  // the Manager's lock goes before the desktop opens it
  test_support::ShellPane desk;
  const std::size_t panes = desk.app.panes.live_count();
  // The handler is called directly with one end of a reply channel, so no session host or client
  // takes part.
  auto [sender, receiver] = session_host::make_reply_channel();
  handle_session_host_request(desk.app,
                              {fixture.scope.manager_id, run, fixture.scope.registry_root,
                               std::filesystem::canonical(fixture.folder.path()) / "projects.toml"},
                              sender);
  // Waiting 0 ms means that the reply must have been sent by the time the handler returns. A
  // missing reply becomes an empty response, whose error does not match the text.
  EXPECT_EQ(receiver.wait_for(0ms).value_or(session_host::SessionHostResponse{}).error,
            "OpenCode command execution is not integrated");
  EXPECT_EQ(desk.app.panes.live_count(), panes);
  // Opened anew from the registry, so the failure is read from what was stored and not from the
  // reply: the Manager has to learn of the refusal even if nobody reads the answer.
  const auto record = manager::open_manager(fixture.scope.registry_root, fixture.scope.manager_id);
  ASSERT_TRUE(record);
  const auto& command = record->ledger.runs.at(run.run_id).command;
  ASSERT_TRUE(command);
  EXPECT_EQ(command->failure, "OpenCode command execution is not integrated");
}

}  // namespace
}  // namespace velbrin::handlers
