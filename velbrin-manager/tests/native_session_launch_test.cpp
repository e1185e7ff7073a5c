/*
 * Drives interactive agent launches against a real Manager on disk, with a small shell script in
 * place of the agent program. A run is first prepared through the execution preview and run steps,
 * then launched on a PTY, and the tests read the saved record back to see what the launch left
 * there. That record is the state shared between the launch, the session and the rollout observer,
 * so the checks go through it rather than through return values alone. The Codex tests also set
 * CODEX_HOME before launching and write a rollout file afterwards, which the observer has to find,
 * match to the run and turn into a report.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>

#include "manager_execution_test_support.h"
#include "manager_storage/host_execution.h"
#include "manager_storage/worker_input.h"
#include "native_session/interactive_launch.h"
#include "testing/eventually.h"

namespace velbrin::manager {
namespace {

using execution_testing::Fixture;

// An agent program that says where it runs, then echoes its input until the input ends.
struct StandIn {
  // Holds the script for as long as this object lives, so it must outlive the launches that use
  // host().
  testing_support::TempFolder bin;
  explicit StandIn(std::string_view program) {
    const auto path = bin.path() / program;
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before it is made executable and run. Because of exec, the shell becomes cat under the same
    // process id, and a signal to the child reaches the process that reads the terminal.
    std::ofstream(path) << "#!/bin/sh\nprintf 'agent in %s\\n' \"$PWD\"\nexec cat\n";
    ::chmod(path.c_str(), 0755);
  }
  // The search path holds just this folder, so a launch finds the script and not an agent
  // installed on the machine.
  agent_launch::HostEnvironment host() const { return {.path = bin.path().string(), .home = "/nonexistent"}; }
};

// The default spawner of these tests. It turns the system error into its message, because a launch
// reports and records failures as text.
expected<os::ChildProcessHandle, std::string> spawn(const agent_launch::LaunchCommand& command,
                                                    os::PtySize size) {
  // The child gets a fixed PATH instead of the host's search path, which holds only the script;
  // without it the script could not find cat.
  auto child =
      os::spawn_pty_child({command.program, command.args, command.cwd, {{"PATH", "/usr/bin:/bin"}}, size});
  if (!child) return fail(child.error().message);
  return std::move(*child);
}

// A Manager with an interactive run of `agent` prepared by the real execution handler.
struct PreparedRun {
  // The registry, project folder and catalog that the run was prepared in. Tests change files in
  // it to make a launch stale.
  Fixture fixture;
  RunRef run;
  explicit PreparedRun(ManagerAgentKind agent) {
    // Serves the preparation only. The launch itself takes its search path from the
    // HostEnvironment given to launch().
    execution_testing::FakeEnvironment environment{agent};
    HostExecutionIntentHandler handler;
    // The preview yields the ticket that the run step below needs, so the order is fixed: preview,
    // then run with that ticket and its request id.
    auto ticket = execution_preview(fixture.scope, fixture.request(agent, ExecutionTransport::interactive),
                                    fixture.catalog, environment);
    EXPECT_TRUE(ticket);
    auto started = execution_run(fixture.scope, ticket->request_id, *ticket, environment, handler);
    EXPECT_TRUE(started);
    run = started->run;
  }
  // Resolves links in the temporary path, so that base() / "app" compares equal to the working
  // folder a launch reports.
  std::filesystem::path base() const { return std::filesystem::canonical(fixture.folder.path()); }
  // Opens the Manager again on each call, so a test sees what a launch or observer has saved since
  // the last look. The polling checks depend on this.
  Run record() const {
    auto found = open_manager(fixture.scope.registry_root, fixture.scope.manager_id);
    EXPECT_TRUE(found);
    return found->ledger.runs.at(run.run_id);
  }
  // Read when launch() is called, so a second launch carries the revision current at that time and
  // is not refused merely for an old number.
  std::uint64_t configuration_revision() const {
    return open_manager(fixture.scope.registry_root, fixture.scope.manager_id)->revision;
  }
  // The result keeps a pointer to host, which therefore has to stay alive until the launch has
  // finished.
  InteractiveLaunch launch(const agent_launch::HostEnvironment& host) const {
    return InteractiveLaunch{fixture.scope.registry_root,
                             {fixture.scope.manager_id, run, configuration_revision()},
                             fixture.catalog,
                             {80, 24},
                             {},
                             &host,
                             spawn};
  }
};

// Folds both results into one string, so a failed comparison prints the launch error. A successful
// launch passed as a temporary ends with the full expression, and its session with it.
std::string outcome(const expected<LaunchedTask, std::string>& launched) {
  return launched ? std::string("<launched>") : launched.error();
}

// Each case spoils one thing between preparation and launch. The refusal must come before a spawn
// is attempted, and it is saved only when the request still names this run, revision and launch.
TEST(InteractiveLaunch, ARunThatIsNoLongerTheOriginalOrMovedIsRefusedAndTheFailureRecorded) {
  StandIn claude("claude");
  const agent_launch::HostEnvironment host = claude.host();
  const agent_launch::HostEnvironment nowhere{.path = "/nonexistent", .home = "/nonexistent"};
  struct Case {
    std::string name;
    // Gets both sides: the prepared run for changes on disk, the launch for changes to the
    // request.
    std::function<void(PreparedRun&, InteractiveLaunch&)> change;
    std::string error;
    bool recorded = true;  // a request naming another launch of the run cannot write into it
  };
  const std::vector<Case> cases{
      {"the configuration moved on",
       [](PreparedRun&, InteractiveLaunch& l) { ++l.request.expected_configuration_revision; },
       "command configuration changed"},
      {"an older task revision", [](PreparedRun&, InteractiveLaunch& l) { --l.request.run.task_revision; },
       "only an original Run with the matching transport may launch", false},
      {"another launch", [](PreparedRun&, InteractiveLaunch& l) { l.request.run.launch_id += "x"; },
       "only an original Run with the matching transport may launch", false},
      {"another catalog file",
       [](PreparedRun& p, InteractiveLaunch& l) {
         // The copy has the same content under another name, so the refusal shows that the
         // catalog's path counts and not only what it says.
         std::filesystem::copy_file(p.base() / "projects.toml", p.base() / "other.toml");
         l.catalog = read_project_catalog(p.base() / "other.toml").value();
       },
       "command project catalog changed"},
      {"the project folder replaced by a link",
       [](PreparedRun& p, InteractiveLaunch&) {
         // The old name still leads to the same folder through the link, yet the launch must
         // refuse it.
         std::filesystem::rename(p.base() / "app", p.base() / "moved");
         std::filesystem::create_directory_symlink(p.base() / "moved", p.base() / "app");
       },
       "command project location changed"},
      {"the agent not installed", [&nowhere](PreparedRun&, InteractiveLaunch& l) { l.host = &nowhere; },
       "native Agent executable is unavailable"},
  };
  for (const Case& c : cases) {
    // A new run for each case, since a recorded failure stays in the ledger and would show up in
    // the next one.
    PreparedRun prepared(ManagerAgentKind::ClaudeCode);
    // Built before the change, so the request describes the run as it was prepared.
    InteractiveLaunch launch = prepared.launch(host);
    c.change(prepared, launch);
    EXPECT_EQ(outcome(launch_interactive_task(launch)), c.error) << c.name;
    const manager::Run run = prepared.record();
    EXPECT_EQ(run.command->failure, c.recorded ? std::optional<std::string>(c.error) : std::nullopt)
        << c.name;
    EXPECT_FALSE(run.native_launch_attempted) << c.name;
  }
}

// The first launch stays in scope, so its session is alive while the second is tried. A refused
// duplicate must not mark the running task as failed.
TEST(InteractiveLaunch, ASecondLaunchIsRefusedWithoutRecordingAFailure) {
  StandIn claude("claude");
  const agent_launch::HostEnvironment host = claude.host();
  PreparedRun prepared(ManagerAgentKind::ClaudeCode);
  auto first = launch_interactive_task(prepared.launch(host));
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->working_folder, (prepared.base() / "app").string());
  const std::string second = outcome(launch_interactive_task(prepared.launch(host)));
  // The wording of the refusal is left open here; only its effect on the record is fixed.
  EXPECT_NE(second, "<launched>");
  EXPECT_FALSE(prepared.record().command->failure) << second;
}

TEST(InteractiveLaunch, AFailedSpawnIsRecordedAsTheRunsFailure) {
  StandIn claude("claude");
  const agent_launch::HostEnvironment host = claude.host();
  PreparedRun prepared(ManagerAgentKind::ClaudeCode);
  InteractiveLaunch launch = prepared.launch(host);
  // Fails without starting a child, which takes the launch past all its earlier checks.
  launch.spawn = [](const agent_launch::LaunchCommand&,
                    os::PtySize) -> expected<os::ChildProcessHandle, std::string> {
    return fail(std::string("PTY spawn failed: no terminals left"));
  };
  EXPECT_EQ(outcome(launch_interactive_task(launch)), "PTY spawn failed: no terminals left");
  const manager::Run run = prepared.record();
  // The attempt is marked even though no process came up, unlike the refusals above that leave the
  // mark unset.
  EXPECT_TRUE(run.native_launch_attempted);
  EXPECT_EQ(run.command->failure, "PTY spawn failed: no terminals left");
}

TEST(InteractiveLaunch, TheExitIsRecordedOnceAndARunningAgentEndsWithItsSession) {
  StandIn claude("claude");
  const agent_launch::HostEnvironment host = claude.host();
  PreparedRun ended(ManagerAgentKind::ClaudeCode);
  {
    auto launched = launch_interactive_task(ended.launch(host));
    ASSERT_TRUE(launched) << launched.error();
    InteractiveSession& session = *launched->session;
    // Ends the script at once. The exit codes reported next are the test's own numbers, not the
    // child's.
    session.child()->terminate(std::chrono::milliseconds(0));
    session.child_ended(9);
    // A second report for the same child: the record must keep 9 and not take 4.
    session.child_ended(4);
  }  // the release sees the ended child and records nothing more
  EXPECT_EQ(ended.record().command->exit_code, 9);

  PreparedRun running(ManagerAgentKind::ClaudeCode);
  // Declared outside the block because the session, and the child handle with it, is gone when the
  // block ends.
  std::optional<std::uint32_t> pid;
  {
    auto launched = launch_interactive_task(running.launch(host));
    ASSERT_TRUE(launched) << launched.error();
    pid = launched->session->child()->process_id();
  }
  ASSERT_TRUE(pid);
  // Signal 0 delivers nothing and only asks whether the process exists. An ended child that has
  // not been reaped still counts as existing, so this waits for both the end and the reaping.
  EXPECT_TRUE(testing_support::eventually([&] { return ::kill(static_cast<pid_t>(*pid), 0) != 0; }))
      << "the agent ends with its session";
  EXPECT_FALSE(running.record().command->exited) << "no exit is recorded for an agent that was ended";
}

// CODEX_HOME of this process for one test.
struct CodexHome {
  testing_support::TempFolder folder;
  // The variable belongs to the whole process and must be set before the launch. The destructor's
  // body unsets it before the folder member is destroyed, so it does not outlive the folder.
  CodexHome() { ::setenv("CODEX_HOME", folder.path().c_str(), 1); }
  ~CodexHome() { ::unsetenv("CODEX_HOME"); }
};

// Gives the current second in UTC with the milliseconds fixed at zero. For example, 86405 seconds
// after the epoch becomes 1970-01-02T00:00:05.000Z, 24 characters, which fits the buffer with its
// ending null.
std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &parts);
  return text;
}

// A Codex run launched on a stand-in, with the prompt it was given and the folder Codex writes
// today's rollouts in.
struct LaunchedCodexRun {
  // Member order matters. CODEX_HOME is set before the constructor body launches, and on
  // destruction the launched session goes first, while the Manager's files, the script and this
  // folder still exist.
  CodexHome home;
  StandIn codex{"codex"};
  agent_launch::HostEnvironment host = codex.host();
  PreparedRun prepared{ManagerAgentKind::Codex};
  LaunchedTask launched;
  std::string prompt;
  LaunchedCodexRun() {
    auto started = launch_interactive_task(prepared.launch(host));
    // After a failed launch the launched task stays default-built and the prompt empty; the
    // failure is already on the test's account.
    if (!started) {
      ADD_FAILURE() << started.error();
      return;
    }
    launched = std::move(*started);
    const manager::Run run = prepared.record();
    // Rebuilds the prompt from the saved receipt root and the run, as the path of native-task.md
    // in JSON quotes plus the run id. The rollout has to carry this text for the observer to
    // recognise the run.
    prompt =
        interactive_task_prompt(manager_json::to_json_string(
                                    (receipt_directory_path(run.protocol->receipt_root,
                                                            prepared.fixture.scope.manager_id, prepared.run) /
                                     "native-task.md")
                                        .string())
                                    .value(),
                                prepared.run.run_id);
  }
  // Creates the day folder on demand; calling it again is harmless, because existing folders are
  // accepted.
  std::filesystem::path rollout_path(std::string_view id) const {
    const auto day = home.folder.path() / "sessions" / "2026" / "12" / "18";
    std::filesystem::create_directories(day);
    return day / ("rollout-2026-12-18T03-00-00-" + std::string(id) + ".jsonl");
  }
  TaskPhase phase() const {
    auto found = open_manager(prepared.fixture.scope.registry_root, prepared.fixture.scope.manager_id);
    return found->ledger.tasks.at(prepared.record().task_id).phase;
  }
};

TEST(InteractiveLaunch, TheCodexObserverFollowsTheNewRolloutToTheRunsReport) {
  LaunchedCodexRun codex;
  // Codex writes its rollout as the agent works.
  const std::string id = "0193f000-0000-7000-8000-0000000000aa";
  std::ofstream rollout(codex.rollout_path(id));
  const std::string now = utc_now();
  // Four records: the session's identity and folder, the start of turn t1, the prompt, and the end
  // of t1 with the answer. The last one is left without its line feed on purpose.
  rollout
      << R"({"timestamp":")" << now << R"(","type":"session_meta","payload":{"id":")" << id
      << R"(","timestamp":")" << now << R"(","cwd":")" << codex.launched.working_folder
      << R"(","source":"cli"}})"
      << "\n"
      << R"({"type":"event_msg","payload":{"type":"task_started","turn_id":"t1"}})"
      << "\n"
      << R"({"type":"event_msg","payload":{"type":"user_message","message":)"
      << manager_json::to_json_string(codex.prompt).value() << "}}\n"
      << R"({"type":"event_msg","payload":{"type":"task_complete","turn_id":"t1","last_agent_message":"all done"}})";
  rollout.flush();
  // Expects that nothing happens, so this takes the full 1.2 seconds when the test passes.
  EXPECT_FALSE(testing_support::eventually([&] { return codex.prepared.record().report.has_value(); },
                                           std::chrono::milliseconds(1'200)))
      << "a record without its line feed waits";
  // This single byte completes the record, and the report may now appear.
  rollout << "\n";
  rollout.flush();
  EXPECT_TRUE(testing_support::eventually([&] { return codex.prepared.record().report == "all done"; }))
      << codex.prepared.record().report.value_or("<no report>");
  EXPECT_EQ(codex.prepared.record().command->native_session_id, id);
}

// A JSON string's content, without its quotes.
std::string json_inner(const std::string& text) {
  // For example, a"b is quoted as "a\"b" and comes back as a\"b. The quoted form has at least its
  // two quotes, so the length cannot go below zero, and empty text stays empty.
  const std::string quoted = manager_json::to_json_string(text).value();
  return quoted.substr(1, quoted.size() - 2);
}

TEST(InteractiveLaunch, TheCodexObserverBindsTheRolloutTodaysInteractiveCodexWrites) {
  LaunchedCodexRun codex;
  // Before a rollout exists the task is only dispatching; the end of the test checks that the
  // report moves it on.
  EXPECT_EQ(codex.phase(), TaskPhase::dispatching);
  const std::string id = "019b4000-0000-7000-8000-0000000000bb";
  std::ifstream fixture(std::filesystem::path(VELBRIN_TEST_FIXTURES) / "codex_tui" / "rollout.jsonl");
  std::string text((std::istreambuf_iterator<char>(fixture)), std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as empty text rather than throwing, so this catches a
  // missing fixture.
  ASSERT_FALSE(text.empty());
  const std::pair<std::string_view, std::string> fields[] = {
      {"@ID@", id},
      {"@NOW@", utc_now()},
      {"@CWD@", json_inner(codex.launched.working_folder)},
      {"@PROMPT@", json_inner(codex.prompt)}};
  for (const auto& [placeholder, value] : fields) {
    // The search goes on behind the inserted value, so a value that contained its own placeholder
    // would not loop forever. With the 36-character id put in at 10, it resumes at 46.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
      text.replace(at, placeholder.size(), value);
  }
  std::ofstream(codex.rollout_path(id)) << text;
  EXPECT_TRUE(testing_support::eventually([&] { return codex.prepared.record().report == "all done"; }))
      << codex.prepared.record().report.value_or("<no report>");
  EXPECT_EQ(codex.prepared.record().command->native_session_id, id);
  // A report does not finish the task; acceptance is still to come.
  EXPECT_EQ(codex.phase(), TaskPhase::awaiting_acceptance);
}

}  // namespace
}  // namespace velbrin::manager
