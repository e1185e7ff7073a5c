#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <future>

#include "../../../../velbrin-manager/tests/manager_execution_test_support.h"
#include "../../support/shell_pane.h"
#include "app/session_close_record.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "manager_storage/host_execution.h"
#include "manager_storage/worker_input.h"
#include "orchestrator/run_session_opener.h"
#include "orchestrator/session_host_requests.h"
#include "pane_table/launch_record.h"
#include "panes/session_reaping.h"
#include "session_host/desktop_session_client.h"
#include "session_host/session_host.h"
#include "testing/loopback_exchange.h"

namespace velbrin::orchestrator {
namespace {

using namespace std::chrono_literals;
using manager::ManagerAgentKind;

// A folder holding an executable stand-in for an agent program: it keeps its arguments, says where
// it runs and then echoes its input until the input ends.
struct StandInAgent {
  testing_support::TempFolder bin;
  explicit StandInAgent(std::string_view program) {
    const auto path = bin.path() / program;
    // The stream is a temporary, so the script is flushed and closed before chmod and before
    // anything runs it. The arguments are written ahead of the greeting, so a greeting on the
    // screen means the argv file is complete. The final exec makes cat take over the shell's
    // process, and with it the exit code of the session.
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << argv_path().string()
                        << "'\nprintf 'stand-in agent in %s\\n' \"$PWD\"\nexec cat\n";
    ::chmod(path.c_str(), 0755);
  }
  std::filesystem::path argv_path() const { return bin.path() / "argv"; }
  // The arguments the agent was started with, once it has written them.
  std::vector<std::string> arguments() const {
    // A file that is not there yet gives an empty list, which lets callers poll this method. Each
    // argument takes one line, so an argument containing a line break would come back as two.
    std::vector<std::string> lines;
    std::ifstream file(argv_path());
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }
  // The search path is this one folder, so an agent program under another name is not found
  // through it.
  agent_launch::HostEnvironment host() const { return {.path = bin.path().string(), .home = "/nonexistent"}; }
};

// Rows are copied under the screen's lock, because output can arrive while the test reads. Each
// row ends in a line break, so a text that wraps onto a second row is not found by a plain search.
std::string screen_text(const pane_table::PaneSession& session) {
  auto screen = session.terminal->screen();
  std::lock_guard lock(screen->mutex);
  std::string text;
  for (std::uint16_t row = 0; row < screen->screen.rows; ++row)
    text += vt::screen_row_text(screen->screen, row) + "\n";
  return text;
}

// A file that cannot be opened reads as an empty string, so a comparison with expected text fails
// instead of throwing.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A Manager with an interactive run of `agent` prepared by the real execution handler.
struct PreparedRun {
  // Owns the temporary folder that the paths in `request` point into, so the two have to live
  // together.
  manager::execution_testing::Fixture fixture;
  SessionHostRequest request;
  // Preview yields a ticket, and running that ticket commits the run whose reference goes into the
  // request. The environment and the handler are locals: later steps work from the stored record
  // alone. The checks are EXPECT because a constructor cannot use the returning ASSERT forms.
  explicit PreparedRun(ManagerAgentKind agent) {
    manager::execution_testing::FakeEnvironment environment{agent};
    manager::HostExecutionIntentHandler handler;
    auto ticket = manager::execution_preview(fixture.scope,
                                             fixture.request(agent, manager::ExecutionTransport::interactive),
                                             fixture.catalog, environment);
    EXPECT_TRUE(ticket) << (ticket ? "" : ticket.error());
    auto started = manager::execution_run(fixture.scope, ticket->request_id, *ticket, environment, handler);
    EXPECT_TRUE(started) << (started ? "" : started.error());
    request = SessionHostRequest{fixture.scope.manager_id, started->run, fixture.scope.registry_root,
                                 base() / "projects.toml"};
  }
  // Paths are compared as text, and a temporary folder may lie behind a symbolic link, so the
  // resolved form is used throughout.
  std::filesystem::path base() const { return std::filesystem::canonical(fixture.folder.path()); }
  // Opens the registry again on each call, so it shows what the opener, the hooks or the reaper
  // have stored since the last one. The run is returned as a copy because the record it comes from
  // ends with this function.
  manager::Run run() const {
    auto record = manager::open_manager(request.registry_root, request.manager_id);
    EXPECT_TRUE(record);
    return record->ledger.runs.at(request.run.run_id);
  }
  // The root is taken from the stored run, so the expected file paths follow the record and not a
  // layout repeated in the tests.
  std::filesystem::path receipt_folder() const {
    const manager::Run found = run();
    return manager::receipt_directory_path(found.protocol->receipt_root, request.manager_id, request.run);
  }
  // The revision is the one the record has at this moment. Build the value anew for each opening,
  // since even a refused one can write to the record, as the missing executable does below.
  CheckedRun checked() const {
    auto record = manager::open_manager(request.registry_root, request.manager_id);
    return {run(), fixture.catalog, record->revision};
  }
};

// Three openings fail for different reasons: no executable, no window, no focused pane. Each must
// return its own error and leave no pane behind.
TEST(RunSessionOpener, RefusalsLeaveTheApplicationAsItWas) {
  PreparedRun codex_run(ManagerAgentKind::Codex);
  // The run is for Codex while the search path holds only a program called claude, so the lookup
  // of the executable fails.
  StandInAgent claude("claude");
  test_support::ShellPane desk;
  const std::size_t panes = desk.app.panes.live_count();
  // One App fills all four state parameters, so the checks that follow can look at it as a whole.
  EXPECT_EQ(
      open_interactive_manager_session(desk.app, desk.app, desk.app, desk.app, app::window_content(desk.app),
                                       codex_run.request, codex_run.checked(), claude.host())
          .error(),
      "native Agent executable is unavailable");
  EXPECT_EQ(desk.app.panes.live_count(), panes);
  EXPECT_EQ(runtime::focused_pane_id(desk.app), desk.pane);
  EXPECT_TRUE(desk.app.codex_watch_table.empty());
  // The refusal reaches the caller as an error and the registry as the run's failure, which is
  // read back here from disk.
  EXPECT_EQ(codex_run.run().command->failure, "native Agent executable is unavailable")
      << "the failed start of a run never attempted is recorded";

  // This host has no codex program either, yet the window's error is expected. The window must
  // therefore be checked before the executable, and the same holds for the focused pane below.
  app::App windowless;
  EXPECT_EQ(open_interactive_manager_session(windowless, windowless, windowless, windowless,
                                             app::window_content(windowless), codex_run.request,
                                             codex_run.checked(), claude.host())
                .error(),
            kRunWindowUnavailable);
  app::App unfocused;
  app::handle_window_opened(
      unfocused, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
  // Leaves a main window that exists but has no focused pane, which separates this refusal from
  // the one for a missing window.
  runtime::target_window_state(unfocused)->dock.focused.reset();
  EXPECT_EQ(open_interactive_manager_session(unfocused, unfocused, unfocused, unfocused,
                                             app::window_content(unfocused), codex_run.request,
                                             codex_run.checked(), claude.host())
                .error(),
            kNoFocusedPane);
  EXPECT_EQ(unfocused.panes.live_count(), 0u);
}

// CODEX_HOME of this process for one test.
struct CodexHome {
  // The destructor body runs before members are destroyed, so CODEX_HOME stops naming this folder
  // before the folder goes. The variable belongs to the whole process and must be set before the
  // session is opened.
  testing_support::TempFolder folder;
  CodexHome() { ::setenv("CODEX_HOME", folder.path().c_str(), 1); }
  ~CodexHome() { ::unsetenv("CODEX_HOME"); }
  void add_rollout(std::string_view id) const {
    const auto day = folder.path() / "sessions" / "2026" / "12" / "17";
    std::filesystem::create_directories(day);
    // The id appears in the file name and in the session_meta line. The cwd is not the run's
    // folder, yet the test below expects this id in the baseline, so the baseline is not narrowed
    // to the run's folder.
    std::ofstream(day / ("rollout-2026-12-17T10-00-00-" + std::string(id) + ".jsonl"))
        << R"({"timestamp":"2026-12-17T10:00:00.000Z","type":"session_meta","payload":{"id":")" << id
        << R"(","timestamp":"2026-12-17T10:00:00.000Z","cwd":"/elsewhere","source":"cli"}})"
        << "\n";
  }
};

TEST(RunSessionOpener, ACodexRunStartsWithItsPromptAndIsWatchedForItsRollout) {
  CodexHome home;
  constexpr std::string_view kEarlier = "0193f000-0000-7000-8000-000000000001";
  // The rollout must exist before the opening, because the baseline holds the ids present at
  // launch. Added later, it would be missing from the set checked below.
  home.add_rollout(kEarlier);
  PreparedRun prepared(ManagerAgentKind::Codex);
  StandInAgent codex("codex");
  test_support::ShellPane desk;
  const auto pane =
      open_interactive_manager_session(desk.app, desk.app, desk.app, desk.app, app::window_content(desk.app),
                                       prepared.request, prepared.checked(), codex.host());
  ASSERT_TRUE(pane) << pane.error();
  EXPECT_EQ(runtime::focused_pane_id(desk.app), *pane);
  const pane_table::PaneSession& session = *desk.app.panes.find(*pane);
  // The session must run in the project folder "app" under the resolved base, not in the folder of
  // the shell that had the focus.
  const std::string folder = (prepared.base() / "app").string();
  EXPECT_EQ(session.label, "Codex task");
  EXPECT_EQ(session.kind, pane_table::SessionKind::Codex);
  EXPECT_EQ(session.cwd, folder);
  EXPECT_EQ(session.launch_record, pane_table::SessionLaunchRecord(pane_table::launch_record::Codex{}));
  ASSERT_TRUE(desk.app.codex_watch_table.contains(*pane));
  EXPECT_EQ(desk.app.codex_watch_table.at(*pane).launch.baseline_ids,
            std::set<std::string>{std::string(kEarlier)});
  EXPECT_GT(desk.app.codex_watch_table.at(*pane).launch.launched_at, 0);
  // The child starts on its own, so its argument file may be absent or empty at first. Two lines
  // are the least that can be checked: with fewer, args.size() - 2 below would wrap round to a
  // huge index.
  ASSERT_TRUE(testing_support::eventually([&] { return codex.arguments().size() >= 2; }));
  const std::vector<std::string> args = codex.arguments();
  const std::string task_file = (prepared.receipt_folder() / "native-task.md").string();
  // The separator ends the options, so the prompt after it is read as text whatever it begins
  // with.
  EXPECT_EQ(args[args.size() - 2], "--");
  // The prompt carries only the path of the task file and the run's id. The task itself stays in
  // that file, which must equal the run's stored input.
  EXPECT_EQ(args.back(), "请读取任务文件 \"" + task_file + "\"，完成其中的 Velbrin 任务（" +
                             prepared.request.run.run_id + "），按文件中的要求执行并在当前会话汇报结果。");
  EXPECT_EQ(std::ranges::count(args, "--session-id"), 0) << "Codex is followed through its rollouts";
  EXPECT_EQ(file_text(task_file), prepared.run().input);

  // Closing the pane forgets its watch entry with it.
  (void)app::save_session_on_close(desk.app, *pane);
  EXPECT_FALSE(desk.app.codex_watch_table.contains(*pane));
}

TEST(RunSessionOpener, AnExitedRunSessionIsHeldWithItsCodeWhileAShellIsReaped) {
  test_support::ShellPane desk;
  const dock::PaneId run_pane = desk.pane;
  // This entry is all that makes the desk's shell count as a run's pane. Both panes run ordinary
  // shells and end with the same code, so any difference in how they are treated comes from the
  // table.
  desk.app.run_sessions["m:run-1:launch-1"] = run_pane;
  desk.send(workspace::OpenNewTab{});
  const dock::PaneId shell_pane = runtime::focused_pane_id(desk.app).value();
  for (const dock::PaneId pane : {run_pane, shell_pane}) desk.app.panes.find(pane)->writer->write("exit 3\n");
  // Reaping goes by the exited flag, which is set some time after the command is written. A pass
  // made too early would find nothing to reap.
  ASSERT_TRUE(testing_support::eventually([&] {
    return desk.app.panes.find(run_pane)->exited->load() && desk.app.panes.find(shell_pane)->exited->load();
  }));

  (void)panes::reap_exited_sessions(panes::SessionSlices{desk.app}, app::session_closer(desk.app));
  (void)panes::reap_exited_sessions(panes::SessionSlices{desk.app}, app::session_closer(desk.app));
  // Two passes have been made by now, so the run's pane has also survived one that found it
  // already ended.
  EXPECT_EQ(desk.app.panes.find(shell_pane), nullptr);
  ASSERT_NE(desk.app.panes.find(run_pane), nullptr);
  EXPECT_EQ(desk.app.panes.find(run_pane)->end_state, vt::SessionEndState(vt::SessionExited{3}));
  // The focus was on the new tab's shell, so closing that shell must have moved it back to the
  // remaining pane.
  EXPECT_EQ(runtime::focused_pane_id(desk.app), run_pane) << "the run's tab stays";
}

// run_sessions maps a run to a pane id, and ids are used again once a pane closes. If closing left
// the entry behind, the next shell in that slot would be held like a run's session and never
// reaped.
TEST(RunSessionOpener, AClosedRunSessionsSlotReusedByAShellIsNotTheRunsPane) {
  test_support::ShellPane desk;
  desk.app.run_sessions["m:run-1:launch-1"] = desk.pane;
  (void)app::save_session_on_close(desk.app, desk.pane);
  EXPECT_TRUE(desk.app.run_sessions.empty());

  desk.send(workspace::OpenNewTab{});
  const dock::PaneId reused = runtime::focused_pane_id(desk.app).value();
  // An assertion, because with a different id the rest of the test would pass without showing
  // anything about reuse.
  ASSERT_EQ(reused, desk.pane) << "the freed slot is taken again";
  desk.app.panes.find(reused)->writer->write("exit 0\n");
  ASSERT_TRUE(testing_support::eventually([&] { return desk.app.panes.find(reused)->exited->load(); }));
  (void)panes::reap_exited_sessions(panes::SessionSlices{desk.app}, app::session_closer(desk.app));
  EXPECT_EQ(desk.app.panes.find(reused), nullptr) << "an ordinary shell is reaped";
}

// The application with a real session host, asked by the Manager side's client.
struct DesktopWithHost {
  test_support::ShellPane desk;
  testing_support::TempFolder host_dir;
  DesktopWithHost() {
    // The folder is what joins the two sides: the host is started on it, and the client in ask()
    // is given the same one.
    auto host = session_host::start_session_host(session_host::SessionHostSettings{host_dir.path()});
    EXPECT_TRUE(host) << (host ? "" : host.error());
    desk.app.session_host = std::make_shared<session_host::SessionHost>(std::move(*host));
  }
  // One client request, delivered to the update function as the host's message.
  session_host::SessionHostResponse ask(const SessionHostRequest& request) {
    // The client call waits for its reply, and that reply comes from the update function on this
    // thread, so the call needs a thread of its own. Made inline, it would wait for a message
    // nobody is there to handle.
    auto answer = std::async(std::launch::async,
                             [&] { return session_host::request_desktop_session(host_dir.path(), request); });
    auto received = desk.app.session_host->requests()->receive_until(std::chrono::steady_clock::now() + 10s);
    // Leaving here still waits for the client, since the destructor of a future from std::async
    // blocks until its task ends. The references the task captured therefore stay valid.
    if (!received.call) return {.error = "<no request arrived>"};
    desk.send(panes::SessionHostRequestArrived{received.call->request, received.call->reply});
    auto response = answer.get();
    // A failure on the client's side is folded into a response that is not accepted, so tests have
    // one type to compare.
    return response ? *response : session_host::SessionHostResponse{.error = response.error()};
  }
};

// PATH names the stand-in's folder first, for the process the desktop runs in.
struct PathPrefix {
  std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
  explicit PathPrefix(const std::filesystem::path& folder) {
    ::setenv("PATH", (folder.string() + ":" + saved).c_str(), 1);
  }
  ~PathPrefix() { ::setenv("PATH", saved.c_str(), 1); }
};

// One hook call of the agent, as Claude Code sends it to the settings file's listener.
std::string post_hook(const std::filesystem::path& settings, std::string_view body) {
  const std::string document = file_text(settings);
  // Points just past the colon, at the first digit of the port. std::stoi stops at the first
  // character that is not a digit, so "4567/hook" gives 4567.
  const auto port_at = document.find("http://127.0.0.1:") + std::string_view("http://127.0.0.1:").size();
  const int port = std::stoi(document.substr(port_at));
  const auto bearer_at = document.find("Bearer ");
  // Keeps the word Bearer and stops before the closing quote of the JSON string, so the piece can
  // follow "Authorization: " unchanged.
  const std::string bearer = document.substr(bearer_at, document.find('"', bearer_at) - bearer_at);
  // Content-Length is the body's size in bytes, which matters because the prompt holds characters
  // of several bytes each.
  return testing_support::loopback_exchange(
      static_cast<std::uint16_t>(port), "POST /hook HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + bearer +
                                            "\r\nContent-Length: " + std::to_string(body.size()) +
                                            "\r\n\r\n" + std::string(body));
}

// Follows one Claude Code run from the client's request to the recorded exit. The order matters:
// the hooks need the settings file written at the start, and the repeated request must come while
// the pane is still there.
TEST(RunSessionOpener, AManagerRunAskedThroughTheSessionHostStartsItsAgentWithTheTask) {
  PreparedRun prepared(ManagerAgentKind::ClaudeCode);
  const SessionHostRequest& request = prepared.request;
  StandInAgent claude("claude");
  PathPrefix path(claude.bin.path());
  DesktopWithHost desktop;
  const std::size_t panes = desktop.desk.app.panes.live_count();
  const session_host::SessionHostResponse first = desktop.ask(request);
  ASSERT_TRUE(first.accepted) << first.error.value_or("");
  const dock::PaneId pane = runtime::focused_pane_id(desktop.desk.app).value();
  EXPECT_EQ(first.session_id, "velbrin:" + std::to_string(pane.value));
  EXPECT_EQ(desktop.desk.app.run_sessions.at(run_session_key(request)), pane);
  pane_table::PaneSession& session = *desktop.desk.app.panes.find(pane);
  const std::string folder = (prepared.base() / "app").string();
  EXPECT_EQ(session.label, "Claude Code task");
  EXPECT_EQ(session.launch_record,
            pane_table::SessionLaunchRecord(pane_table::launch_record::ClaudeCode{folder}));
  EXPECT_TRUE(desktop.desk.app.codex_watch_table.empty());
  // Seeing the greeting also proves that the argument file is finished, as the script writes it
  // first. The arguments below are therefore read without polling.
  EXPECT_TRUE(testing_support::eventually([&] {
    return screen_text(session).find("stand-in agent in " + folder) != std::string::npos;
  })) << screen_text(session);

  // The agent got the run's session, its hook settings and the prompt naming the task file.
  const manager::Run run = prepared.run();
  const std::filesystem::path receipts = prepared.receipt_folder();
  const std::filesystem::path settings = receipts / "native-interactive-hooks.json";
  const std::string prompt = "请读取任务文件 \"" + (receipts / "native-task.md").string() +
                             "\"，完成其中的 Velbrin 任务（" + request.run.run_id +
                             "），按文件中的要求执行并在当前会话汇报结果。";
  std::vector<std::string> args = claude.arguments();
  // Guards the end() - 6 below. Only the last six arguments are compared, so options placed before
  // them do not matter here.
  ASSERT_GE(args.size(), 6u);
  args.erase(args.begin(), args.end() - 6);
  EXPECT_EQ(args, (std::vector<std::string>{"--session-id", run.session.native_session_id.value(),
                                            "--settings", settings.string(), "--", prompt}));
  EXPECT_EQ(file_text(receipts / "native-task.md"), run.input);
  // Compared as exact text: no spaces, keys in alphabetical order at both levels, and the task
  // revision as a bare number.
  EXPECT_EQ(file_text(receipts / "native-command.json"),
            R"({"directory":")" + folder + R"(","program":")" + (claude.bin.path() / "claude").string() +
                R"(","run":{"launch_id":")" + request.run.launch_id + R"(","run_id":")" + request.run.run_id +
                R"(","task_revision":)" + std::to_string(request.run.task_revision) +
                R"(},"transport":"interactive"})");
  ASSERT_TRUE(run.command);
  EXPECT_EQ(run.command->pid, session.child->process_id()) << "the child's start is recorded";
  EXPECT_TRUE(run.native_launch_attempted);

  // The agent's hooks: its prompt, then the end of its turn with the answer.
  const std::string identity =
      R"("session_id":")" + *run.session.native_session_id + R"(","cwd":")" + folder + "\"";
  // The prompt contains double quotes around the file path, so it goes through to_json_string,
  // which escapes them and adds the outer quotes.
  EXPECT_NE(post_hook(settings, "{" + identity + R"(,"hook_event_name":"UserPromptSubmit","prompt":)" +
                                    manager_json::to_json_string(prompt).value() + "}")
                .find("200 OK"),
            std::string::npos);
  EXPECT_NE(
      post_hook(settings, "{" + identity + R"(,"hook_event_name":"Stop","last_assistant_message":"done"})")
          .find("200 OK"),
      std::string::npos);
  // Each try reads the record from the registry again, so this passes once the message of the Stop
  // hook has been stored as the run's report.
  EXPECT_TRUE(testing_support::eventually([&] { return prepared.run().report == "done"; }))
      << prepared.run().report.value_or("<no report>");
  // Session id and folder are the same as before; the agent_id alone turns the answer into a 400.
  EXPECT_NE(
      post_hook(settings, "{" + identity + R"(,"hook_event_name":"Stop","agent_id":"sub"})").find("400"),
      std::string::npos)
      << "calls of sub-agents are refused";

  EXPECT_EQ(desktop.ask(request), first) << "the same run is answered with the same pane";
  EXPECT_EQ(desktop.desk.app.panes.live_count(), panes + 1);

  // The agent ends: its pane is held and the run's exit recorded; the transcript kept its output.
  session.writer->write("\x04");
  // The byte written above is the terminal's end-of-input character. It makes cat finish with code
  // 0, which is the code expected below.
  ASSERT_TRUE(testing_support::eventually([&] { return session.exited->load(); }));
  (void)panes::reap_exited_sessions(panes::SessionSlices{desktop.desk.app},
                                    app::session_closer(desktop.desk.app));
  // The reference taken before reaping is still good only because the pane is held. A reaped pane
  // would leave it dangling.
  EXPECT_EQ(session.end_state, vt::SessionEndState(vt::SessionExited{0}));
  const manager::Run ended = prepared.run();
  EXPECT_TRUE(ended.command->exited);
  EXPECT_EQ(ended.command->exit_code, 0);
  EXPECT_NE(file_text(receipts / "native-terminal.log").find("stand-in agent in " + folder),
            std::string::npos);
}

TEST(RunSessionOpener, AnOpenCodeRunIsRefusedAndItsFailedStartRecorded) {
  // Execution prepares no OpenCode run; a command run of that agent is committed as its preparation does.
  manager::execution_testing::RunFixture fixture;
  // Declared outside the block because the reference is needed after the lock has been released.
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
  auto [sender, receiver] = session_host::make_reply_channel();
  // The handler is called directly, with no host or client between, so the reply channel alone
  // shows what a client would be told.
  handle_session_host_request(desk.app, desk.app, desk.app, desk.app, desk.app, desk.app,
                              app::window_content(desk.app),
                              {fixture.scope.manager_id, run, fixture.scope.registry_root,
                               std::filesystem::canonical(fixture.folder.path()) / "projects.toml"},
                              sender);
  // Waiting zero milliseconds demands that the reply was sent before the handler returned. Without
  // one, the default response has no error and the comparison fails.
  EXPECT_EQ(receiver.wait_for(0ms).value_or(session_host::SessionHostResponse{}).error,
            "OpenCode command execution is not integrated");
  EXPECT_EQ(desk.app.panes.live_count(), panes);
  const auto record = manager::open_manager(fixture.scope.registry_root, fixture.scope.manager_id);
  ASSERT_TRUE(record);
  // A reference into the record, which must stay in scope for the checks that follow.
  const auto& command = record->ledger.runs.at(run.run_id).command;
  ASSERT_TRUE(command);
  EXPECT_EQ(command->failure, "OpenCode command execution is not integrated");
}

}  // namespace
}  // namespace velbrin::orchestrator
