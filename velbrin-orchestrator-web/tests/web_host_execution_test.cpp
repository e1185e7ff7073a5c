// The execution and project-context actions through a host on a real loopback socket, against a
// Manager saved on disk, with the desktop's session host stood in where a launch is asked for.

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "manager_execution_test_support.h"
#include "session_host/session_host.h"
#include "session_host_test_support.h"
#include "testing/temp_folder.h"
#include "web_host_client.h"

namespace velbrin::orchestrator_web {
namespace {

using testing_web::member_text;

bool has(const std::string& body, std::string_view part) { return body.find(part) != std::string::npos; }

// A Manager with task "t" of the local project "p1", served by a host whose session host
// descriptor folder is `session_dir`.
struct ExecutionHost {
  // The order of the fields matters: base is computed from f, and the host is built from base and
  // session_dir. Destruction runs the other way, so the host goes before the folders it was given.
  manager::execution_testing::Fixture f;
  // Canonical, because tests compare paths built from it with the paths the host reports; a
  // symbolic link in the temporary folder's path could make the two spell the same place
  // differently.
  std::filesystem::path base = std::filesystem::canonical(f.folder.path());
  testing_support::TempFolder session_dir;
  testing_web::RunningHost host;
  std::string catalog_ticket;

  // Without `bound` the host is given no Manager to be bound to. Port 0 lets the system choose a
  // free port, which RunningHost then reads out of the workbench address.
  explicit ExecutionHost(std::optional<std::string> bound = std::nullopt)
      : host(WebHostOptions{base / "managers", std::move(bound), base / "projects.toml", 0,
                            session_dir.path()}) {
    // A bootstrap answer with no ticket does not stop the test here: member_text gives
    // "<missing>", and the trouble shows when the ticket is used.
    catalog_ticket = member_text(host.api(R"({"action":"bootstrap"})").body, "catalog_ticket");
  }
  std::string id() const { return f.scope.manager_id; }
  // Asks for a preview of task "t". The expected ledger revision is the one the fixture was saved
  // with, not the current one, so this describes the Manager only until something is prepared. The
  // arguments go into the JSON unescaped and must need no escaping.
  testing_web::Answer preview(std::string_view transport = "interactive",
                              std::string_view agent = "ClaudeCode") const {
    return host.api(R"({"action":"execution_preview","manager_id":")" + id() + R"(","catalog_ticket":")" +
                    catalog_ticket +
                    R"(","request":{"task_id":"t","task_revision":1,"expected_configuration_revision":0,)"
                    R"("expected_ledger_revision":)" +
                    std::to_string(f.ledger_revision) + R"(,"agent":")" + std::string(agent) +
                    R"(","transport":")" + std::string(transport) + R"("}})");
  }
  // Serves execution_run and execution_prepare, whose bodies differ in the action alone. The
  // request identifier and the ticket are separate arguments so that a test can pair a known one
  // with a wrong one.
  testing_web::Answer start(std::string_view action, std::string_view request_id,
                            std::string_view ticket) const {
    return host.api(R"({"action":")" + std::string(action) + R"(","manager_id":")" + id() +
                    R"(","request_id":")" + std::string(request_id) + R"(","ticket":")" +
                    std::string(ticket) + R"("})");
  }
  // Opens the Manager from disk on every call, so a test sees what was really saved and not what
  // the host holds in memory.
  std::uint64_t ledger_revision() const {
    return manager::open_manager(base / "managers", id())->ledger.revision();
  }
  // Looks for the outcome saved under this exact key, again in a fresh read from disk.
  bool has_operation(const std::string& key) const {
    return manager::open_manager(base / "managers", id())->ledger.outcomes.contains(key);
  }
};

TEST(WebExecution, PreviewThenRunWithoutADesktop) {
  ExecutionHost h;
  const auto preview = h.preview();
  // ASSERT, since the identifiers taken from this body below mean nothing if the preview was
  // refused.
  ASSERT_EQ(preview.status, 200) << preview.body;
  EXPECT_TRUE(has(preview.body,
                  R"({"data":{"agent":"ClaudeCode","can_prepare":true,"context":{"context_revision":0,)"))
      << preview.body;
  EXPECT_TRUE(has(preview.body, R"("goal":null,"imported_at_ms":null,)")) << preview.body;
  EXPECT_TRUE(has(preview.body, R"("delivery_blocker":"none","request_id":"execution-request-)"))
      << preview.body;
  EXPECT_TRUE(has(preview.body, R"("ticket":"execution-preview-)")) << preview.body;
  EXPECT_TRUE(has(preview.body, R"("transport":"interactive"},"ok":true})")) << preview.body;
  // Both values are the host's own: a later run has to bring back the pair, not just one of the
  // two.
  const std::string request_id = member_text(preview.body, "request_id");
  const std::string ticket = member_text(preview.body, "ticket");

  // No session host runs: the run is prepared and the launch reported as not requested.
  const auto run = h.start("execution_run", request_id, ticket);
  ASSERT_EQ(run.status, 200) << run.body;
  // The text pins the order of the members as well as their values. A missing session host is no
  // failed request: the status is 200, the error sits inside the data, and the ledger moves by one
  // for the prepared run.
  EXPECT_TRUE(has(run.body, R"({"data":{"delivery_attempted":false,"historical":false,"launch_error":)"
                            R"("session_host_unavailable","launch_requested":false,"ledger_revision":)" +
                                std::to_string(h.f.ledger_revision + 1) + R"(,"request_id":")" + request_id +
                                R"(","run":{"launch_id":)"))
      << run.body;
  EXPECT_EQ(h.ledger_revision(), h.f.ledger_revision + 1);

  // A repeated request answers the first result and never launches again.
  const auto again = h.start("execution_run", request_id, "no-such-ticket");
  // The ticket is unknown, yet the answer is 200: a request identifier that already has a result
  // is enough to get that result back.
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_TRUE(has(again.body, R"("historical":true,"launch_requested":false,"ledger_revision")"))
      << again.body;
  // The replay also leaves out the launch error of the first answer, and the ledger stays where
  // the first run left it.
  EXPECT_EQ(again.body.find("launch_error"), std::string::npos) << again.body;
  EXPECT_EQ(h.ledger_revision(), h.f.ledger_revision + 1);

  // The same unknown ticket under a new identifier is refused, which shows that the replay above
  // rested on the identifier alone.
  EXPECT_EQ(h.start("execution_run", "fresh-request", "no-such-ticket").body,
            R"({"error":"execution_ticket_expired","ok":false})");
  // The ticket names its own request identifier.
  EXPECT_EQ(h.start("execution_run", "fresh-request", ticket).body,
            R"({"error":"scope_changed","ok":false})");
}

// The run is recorded as the chosen agent's, so its replay matches what was saved.
TEST(WebExecution, AnInteractiveCodexRunReplays) {
  ExecutionHost h;
  const auto preview = h.preview("interactive", "Codex");
  ASSERT_EQ(preview.status, 200) << preview.body;
  EXPECT_TRUE(has(preview.body, R"({"data":{"agent":"Codex","can_prepare":true,)")) << preview.body;
  const std::string request_id = member_text(preview.body, "request_id");
  // Only prepared, not run, so no session host is needed for this test.
  const auto prepared = h.start("execution_prepare", request_id, member_text(preview.body, "ticket"));
  ASSERT_EQ(prepared.status, 200) << prepared.body;
  const auto again = h.start("execution_prepare", request_id, "gone");
  EXPECT_EQ(again.status, 200) << again.body;
  EXPECT_TRUE(has(again.body, R"("historical":true)")) << again.body;
}

TEST(WebExecution, TheDesktopAcceptsTheLaunch) {
  ExecutionHost h;
  // Started on the folder the web host was given, which is where the two meet, and before the run
  // that needs it. Being declared after h, it is also destroyed before that folder.
  auto session_host =
      session_host::start_session_host(session_host::SessionHostSettings{h.session_dir.path()});
  ASSERT_TRUE(session_host) << session_host.error();
  session_host::host_testing::StandInDesktop desktop(session_host->requests(), [](const auto&) {
    return session_host::SessionHostResponse{true, std::string("velbrin:7"), std::nullopt};
  });
  const auto preview = h.preview();
  const std::string request_id = member_text(preview.body, "request_id");
  const auto run = h.start("execution_run", request_id, member_text(preview.body, "ticket"));
  ASSERT_EQ(run.status, 200) << run.body;
  EXPECT_TRUE(has(run.body, R"("historical":false,"launch_requested":true,"ledger_revision":)")) << run.body;
  EXPECT_TRUE(has(run.body, R"("velbrin_session_id":"velbrin:7"},"ok":true})")) << run.body;
  EXPECT_EQ(run.body.find("launch_error"), std::string::npos) << run.body;

  // Exactly one launch reached the desktop, and it carries the Manager, both paths and the run, so
  // the desktop can find the same saved data as the web host.
  const auto received = desktop.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].manager_id, h.id());
  EXPECT_EQ(received[0].registry_root, h.base / "managers");
  EXPECT_EQ(received[0].catalog_path, h.base / "projects.toml");
  // The run in the answer and the one handed to the desktop must be the same, not merely two valid
  // runs.
  EXPECT_TRUE(has(run.body, R"("run_id":")" + received[0].run.run_id + "\"")) << run.body;
}

// The last holder of the handle is the interface thread: letting go returns while a command is
// still waiting for the desktop.
TEST(WebExecution, DroppingTheHostDoesNotWaitForARunningCommand) {
  ExecutionHost h;
  auto session_host =
      session_host::start_session_host(session_host::SessionHostSettings{h.session_dir.path()});
  ASSERT_TRUE(session_host) << session_host.error();
  // The promises are declared before the desktop because its handler holds them by reference and
  // must not outlive them.
  std::promise<void> asked;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The handler reports that it was reached, then blocks until released, which keeps the command
  // running for as long as the test needs. It can serve one launch only: setting the promise a
  // second time would throw.
  session_host::host_testing::StandInDesktop desktop(session_host->requests(), [&](const auto&) {
    asked.set_value();
    released.wait();
    return session_host::SessionHostResponse{true, std::string("velbrin:9"), std::nullopt};
  });
  const auto preview = h.preview();
  // The host may be gone before the command ends: the client then loses its connection.
  std::thread client([&h, request_id = member_text(preview.body, "request_id"),
                      ticket = member_text(preview.body, "ticket")] {
    // A lost connection makes the client's read throw, and an exception that leaves a thread's
    // function ends the whole process. The request uses the port and key but not the handle, so
    // another thread may reset the handle meanwhile.
    try {
      (void)h.start("execution_run", request_id, ticket);
    } catch (const std::exception&) {
    }
  });
  // The drop means something only once the command is under way, so the test first waits for the
  // desktop to be asked.
  const bool launching = asked.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  // Declared outside the condition because the future of std::async waits in its destructor. In an
  // inner block it would wait for the drop before the release below, and a drop that waits for the
  // command would then hang the test. When nothing was launched it stays empty, and the check of
  // `launching` keeps it from being waited on.
  std::future<void> dropped;
  if (launching) dropped = std::async(std::launch::async, [&h] { h.host.handle.reset(); });
  // Only a bound for a broken build: a drop that waits for the command never returns before the
  // release below.
  const bool returned = launching && dropped.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  // Released before the join and whatever the outcome so far, since the client may be waiting for
  // this very command.
  release.set_value();
  client.join();
  // The checks come after the join, and nothing returns early while the thread is joinable:
  // destroying a joinable std::thread ends the process.
  EXPECT_TRUE(launching) << "the desktop was never asked";
  EXPECT_TRUE(returned) << "dropping the host waited for the running command";
}

// At quit the host is stopped and waited for, but only so long: a command that does not end
// leaves it stopping behind the caller, and once the command ends it is done.
TEST(WebExecution, StoppingWaitsForARunningCommandOnlyAsLongAsAsked) {
  ExecutionHost h;
  auto session_host =
      session_host::start_session_host(session_host::SessionHostSettings{h.session_dir.path()});
  ASSERT_TRUE(session_host) << session_host.error();
  std::promise<void> asked;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The same blocking desktop as in the test before: it signals once, then holds the command until
  // released.
  session_host::host_testing::StandInDesktop desktop(session_host->requests(), [&](const auto&) {
    asked.set_value();
    released.wait();
    return session_host::SessionHostResponse{true, std::string("velbrin:9"), std::nullopt};
  });
  const auto preview = h.preview();
  std::thread client([&h, request_id = member_text(preview.body, "request_id"),
                      ticket = member_text(preview.body, "ticket")] {
    try {
      (void)h.start("execution_run", request_id, ticket);
    } catch (const std::exception&) {
    }
  });
  const bool launching = asked.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  // EXPECT and not ASSERT, because returning here would leave the client thread unjoined and the
  // handler unreleased.
  EXPECT_TRUE(launching) << "the desktop was never asked";
  // The command cannot end before the release, so 200 ms must run out and the answer be false. The
  // handle stays usable, and the second call below waits for the same stop.
  EXPECT_FALSE(h.host.handle->stop_within(std::chrono::milliseconds(200))) << "the command still runs";
  release.set_value();
  EXPECT_TRUE(h.host.handle->stop_within(std::chrono::seconds(60)));
  EXPECT_TRUE(h.host.handle->finished());
  // Its connections close with it.
  h.host.handle.reset();
  // Joined after the handle is gone, so that a client still reading sees its connection close
  // instead of waiting on.
  client.join();
}

TEST(WebExecution, ARejectedLaunchRetiresThePreparation) {
  ExecutionHost h;
  auto session_host =
      session_host::start_session_host(session_host::SessionHostSettings{h.session_dir.path()});
  ASSERT_TRUE(session_host) << session_host.error();
  // The desktop is there and answers, but declines and gives neither a session nor an error.
  session_host::host_testing::StandInDesktop desktop(session_host->requests(), [](const auto&) {
    return session_host::SessionHostResponse{false, std::nullopt, std::nullopt};
  });
  const auto preview = h.preview();
  const std::string request_id = member_text(preview.body, "request_id");
  const auto run = h.start("execution_run", request_id, member_text(preview.body, "ticket"));
  ASSERT_EQ(run.status, 200) << run.body;
  // A refusal reads the same to the browser as no session host at all; what differs is what is
  // saved.
  EXPECT_TRUE(has(run.body, R"("launch_error":"session_host_unavailable","launch_requested":false,)"))
      << run.body;
  // The host retires the run by itself, under a key made from the run's own request identifier.
  // The ledger thus moves twice, once for the preparation and once for the retirement: from 5,
  // say, to 7.
  EXPECT_TRUE(h.has_operation("manager-execution-retire:" + request_id + "-rejected"));
  // The task is free again.
  EXPECT_EQ(h.ledger_revision(), h.f.ledger_revision + 2);
}

TEST(WebExecution, PrepareRetireConfirmAndCollect) {
  ExecutionHost h;
  // A terminal-interface preview may be prepared but not run from the browser.
  const auto tui = h.preview("tui");
  ASSERT_EQ(tui.status, 200) << tui.body;
  EXPECT_TRUE(has(tui.body, R"("delivery_blocker":"native_editor_confirmation_unavailable")")) << tui.body;
  const std::string request_id = member_text(tui.body, "request_id");
  const std::string ticket = member_text(tui.body, "ticket");
  // Refused for its transport although the identifier and ticket are good. The refusal saves
  // nothing and does not use up the ticket, as the preparation with the same pair shows next.
  EXPECT_EQ(h.start("execution_run", request_id, ticket).body, R"({"error":"invalid_request","ok":false})");
  EXPECT_EQ(h.ledger_revision(), h.f.ledger_revision);

  const auto prepared = h.start("execution_prepare", request_id, ticket);
  ASSERT_EQ(prepared.status, 200) << prepared.body;
  // Searching backwards from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(
      prepared.body.rfind(R"({"data":{"delivery_attempted":false,"historical":false,"ledger_revision":)", 0),
      0u)
      << prepared.body;
  EXPECT_EQ(prepared.body.find("launch_requested"), std::string::npos) << prepared.body;
  // The 6 skips the characters of "run": with its quotes and colon, leaving the position of the
  // opening brace.
  const auto run_start = prepared.body.find(R"("run":)") + 6;
  // Copies the run object to its first closing brace, which is right as long as the object holds
  // no nested one. With braces at 100 and 150 the length is 150 + 1 - 100 = 51, both included. It
  // is sent back below exactly as received.
  const std::string run = prepared.body.substr(run_start, prepared.body.find('}', run_start) + 1 - run_start);
  // One more than the fixture's revision, because the preparation has just moved the ledger.
  const std::string revisions = R"("expected_configuration_revision":0,"expected_ledger_revision":)" +
                                std::to_string(h.f.ledger_revision + 1);

  // The run was never shown to have stopped, and the caller's evidence text does not change that.
  // The refusal leaves the ledger alone, or the retirement below would fail with the same
  // revisions.
  const auto confirm = h.host.api(R"({"action":"execution_confirm_stopped","manager_id":")" + h.id() +
                                  R"(","request":{"request_id":"stop-1",)" + revisions + R"(,"run":)" + run +
                                  R"(,"evidence":"checked"}})");
  EXPECT_EQ(confirm.body, R"({"error":"execution_not_stopped","ok":false})");

  // Collecting succeeds even with nothing to observe: the lack of a runtime is told inside the
  // data, not as a failed request.
  const auto collect =
      h.host.api(R"({"action":"execution_collect","manager_id":")" + h.id() + R"(","run":)" + run + "}");
  ASSERT_EQ(collect.status, 200) << collect.body;
  EXPECT_TRUE(
      has(collect.body,
          R"("observations":{"available":false,"committed":null,"error":"owned_runtime_unavailable"})"))
      << collect.body;

  // Kept as one string so that the repeat below is the same request to the byte.
  const std::string retire_body = R"({"action":"execution_retire","manager_id":")" + h.id() +
                                  R"(","request":{"request_id":"retire-1",)" + revisions + R"(,"run":)" +
                                  run + "}}";
  const auto retired = h.host.api(retire_body);
  ASSERT_EQ(retired.status, 200) << retired.body;
  EXPECT_TRUE(
      has(retired.body, R"("historical":false,"ledger_revision":)" + std::to_string(h.f.ledger_revision + 2)))
      << retired.body;
  // By now the expected ledger revision in this body is out of date, yet the repeat is answered: a
  // known request identifier counts before the revision does. The next request has the same old
  // revision under a new identifier and is refused as stale.
  EXPECT_TRUE(has(h.host.api(retire_body).body, R"("historical":true)"));
  EXPECT_EQ(h.host
                .api(R"({"action":"execution_retire","manager_id":")" + h.id() +
                     R"(","request":{"request_id":"retire-2",)" + revisions + R"(,"run":)" + run + "}}")
                .body,
            R"({"error":"stale_ledger","ok":false})");
}

TEST(WebExecution, OnlyTheNewestEightPreviewsAreKept) {
  ExecutionHost h;
  std::vector<std::pair<std::string, std::string>> previews;
  // Nine previews for eight places. None of them changes the ledger, so they all carry the same
  // expected revision and differ in their identifiers and tickets.
  for (int i = 0; i < 9; ++i) {
    const auto preview = h.preview();
    ASSERT_EQ(preview.status, 200) << preview.body;
    previews.emplace_back(member_text(preview.body, "request_id"), member_text(preview.body, "ticket"));
  }
  // Preview 0 was pushed out by preview 8, while preview 1 is now the oldest one kept. The refused
  // request comes first because the accepted one changes the ledger.
  EXPECT_EQ(h.start("execution_prepare", previews[0].first, previews[0].second).body,
            R"({"error":"execution_ticket_expired","ok":false})");
  EXPECT_EQ(h.start("execution_prepare", previews[1].first, previews[1].second).status, 200);
}

TEST(WebExecution, ABoundHostRefusesOtherManagersBeforeAnyService) {
  ExecutionHost h(std::string("manager-bound"));
  const std::string other = R"("manager_id":"manager-other")";
  const std::string run = R"({"run_id":"r","task_revision":1,"launch_id":"l"})";
  const std::string revisions = R"("expected_configuration_revision":0,"expected_ledger_revision":0)";
  // One body for each action, complete in form but with made-up tickets and identifiers. An answer
  // of scope_changed, and not one about a ticket, shows that the Manager is compared first.
  const std::string bodies[] = {
      R"({"action":"execution_run",)" + other + R"(,"request_id":"r","ticket":"t"})",
      R"({"action":"execution_prepare",)" + other + R"(,"request_id":"r","ticket":"t"})",
      R"({"action":"execution_preview",)" + other +
          R"(,"catalog_ticket":"c","request":{"task_id":"t","task_revision":1,)" + revisions + "}}",
      R"({"action":"execution_retire",)" + other + R"(,"request":{"request_id":"r",)" + revisions +
          R"(,"run":)" + run + "}}",
      R"({"action":"execution_confirm_stopped",)" + other + R"(,"request":{"request_id":"r",)" + revisions +
          R"(,"run":)" + run + R"(,"evidence":""}})",
      R"({"action":"execution_collect",)" + other + R"(,"run":)" + run + "}",
      R"({"action":"context_discover",)" + other +
          R"(,"project_id":"p1","expected_configuration_revision":0,"catalog_ticket":"c"})",
      R"({"action":"context_import",)" + other +
          R"(,"project_id":"p1","request_id":"i","expected_context_revision":0,"ticket":"t","source_ids":[]})",
  };
  // The body is printed on failure, since the loop alone would not tell which action was let
  // through.
  for (const auto& body : bodies)
    EXPECT_EQ(h.host.api(body).body, R"({"error":"scope_changed","ok":false})") << body;
}

TEST(WebContext, DiscoverThenImportOnceAndTicketsExpire) {
  ExecutionHost h;
  // Written before the discovery that is to find it. The text is 17 bytes with its newline, which
  // is the size expected below.
  manager::storage_testing::write_file(h.base / "app" / "AGENTS.md", "Build with make.\n");
  const std::string discover =
      R"({"action":"context_discover","manager_id":")" + h.id() +
      R"(","project_id":"p1","expected_configuration_revision":0,"catalog_ticket":")" + h.catalog_ticket +
      R"("})";
  const auto found = h.host.api(discover);
  ASSERT_EQ(found.status, 200) << found.body;
  EXPECT_TRUE(
      has(found.body, R"({"data":{"context_revision":0,"include_project_sources":true,"limited":false,)"
                      R"("max_import_bytes":524288,"project_id":"p1","roots":[{"kind":"project","path":")" +
                          (h.base / "app").string() + R"("}],"sources":[{"bytes":17,"change":"new",)"))
      << found.body;
  // The expected text stops before the newline, which JSON has to write as an escape.
  EXPECT_TRUE(has(found.body, R"("path":"AGENTS.md","preview":"Build with make.)")) << found.body;
  // The search includes the opening quote of the name, so "project_id" is not taken for "id".
  const std::string source_id = member_text(found.body, "id");
  const std::string ticket = member_text(found.body, "ticket");
  ASSERT_EQ(ticket.rfind("context-preview-", 0), 0u) << ticket;

  // The expected context revision stays 0 in every body, also after the first import has raised it
  // to 1.
  const auto import_body = [&](std::string_view request_id, std::string_view ticket_text) {
    return R"({"action":"context_import","manager_id":")" + h.id() + R"(","project_id":"p1","request_id":")" +
           std::string(request_id) + R"(","expected_context_revision":0,"ticket":")" +
           std::string(ticket_text) + R"(","source_ids":[")" + source_id + R"("]})";
  };
  EXPECT_EQ(
      h.host.api(import_body("import-1", ticket)).body,
      R"({"data":{"context_revision":1,"historical":false,"imported":1,"project_id":"p1","unavailable":0},"ok":true})");
  // The repeat has an unknown ticket and an outdated revision but a known request identifier, so
  // it gets the first result marked historical, and the context stays at revision 1.
  EXPECT_EQ(
      h.host.api(import_body("import-1", "gone")).body,
      R"({"data":{"context_revision":1,"historical":true,"imported":1,"project_id":"p1","unavailable":0},"ok":true})");

  // Eight newer discoveries leave no place for the first ticket. The import after them uses a new
  // identifier, because import-1 would be answered from its saved result whatever the ticket.
  for (int i = 0; i < 8; ++i) ASSERT_EQ(h.host.api(discover).status, 200);
  EXPECT_EQ(h.host.api(import_body("import-2", ticket)).body,
            R"({"error":"context_ticket_expired","ok":false})");
  // Here the catalog ticket is the wrong one, and it has an error of its own, distinct from that
  // of an expired context ticket.
  EXPECT_EQ(h.host
                .api(R"({"action":"context_discover","manager_id":")" + h.id() +
                     R"(","project_id":"p1","expected_configuration_revision":0,"catalog_ticket":"old"})")
                .body,
            R"({"error":"catalog_changed","ok":false})");
}

}  // namespace
}  // namespace velbrin::orchestrator_web
