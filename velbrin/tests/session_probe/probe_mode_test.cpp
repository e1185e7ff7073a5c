// The session probe as its users run it: the executable as a child process, requests on its
// standard input, replies on its standard output, programs of its own on real pseudo-terminals.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/piped_child.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"

namespace velbrin::session_probe {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using testing_support::eventually;

constexpr auto kReplyWait = 20s;

// A request of the given op for the given session, with further members.
json request(const std::string& op, const std::string& session, json members = json::object()) {
  members["op"] = op;
  members["session"] = session;
  return members;
}

json open_request(const std::string& session, const std::string& program, std::vector<std::string> args = {},
                  json members = json::object()) {
  members["program"] = program;
  members["cwd"] = "/";
  members["args"] = args;
  return request("open", session, members);
}

// Runs a shell script in a session: `sh -c script`.
json script_request(const std::string& session, const std::string& script, json members = json::object()) {
  return open_request(session, "/bin/sh", {"-c", script}, std::move(members));
}

class Probe {
 public:
  Probe() : child_({VELBRIN_EXECUTABLE, "--manager-session-probe"}) {}

  // The raw reply line to one request line.
  std::string raw(const std::string& line) {
    EXPECT_TRUE(child_.write(line + "\n"));
    auto reply = child_.output_line(kReplyWait);
    EXPECT_TRUE(reply) << "no reply to " << line;
    return reply.value_or("");
  }
  json call(const json& message) { return json::parse(raw(message.dump())); }
  // The result of a request that must succeed.
  json result(const json& message) {
    const json reply = call(message);
    EXPECT_EQ(reply["ok"], true) << message.dump() << " -> " << reply.dump();
    return reply.value("result", json::object());
  }
  // The error text of a request that must fail.
  std::string error(const json& message) {
    const json reply = call(message);
    EXPECT_EQ(reply["ok"], false) << message.dump() << " -> " << reply.dump();
    return reply.value("error", "");
  }
  json inspect(const std::string& session) { return result(request("inspect", session)); }
  // Inspects until the condition holds on the inspect result; the last result either way.
  template <class Condition>
  json inspect_until(const std::string& session, Condition condition) {
    json last;
    EXPECT_TRUE(eventually([&] {
      last = inspect(session);
      return condition(last);
    })) << last.dump();
    return last;
  }
  json wait_for_screen(const std::string& session, const std::string& text) {
    return inspect_until(session, [&](const json& r) {
      return r["screen"].get<std::string>().find(text) != std::string::npos;
    });
  }

  test_support::PipedChild& child() { return child_; }

 private:
  test_support::PipedChild child_;
};

bool process_gone(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return true;
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

std::string screen_of(const json& inspection) { return inspection["screen"].get<std::string>(); }

// A session whose child reads its input raw, without echo, and shows every byte it receives
// (ESC as ^[, CR as ^M, a line feed as a new line). It sets the modes in `modes` first, then
// shows "ready".
std::string recorder_script(const std::string& modes) {
  return "stty raw -echo opost; printf '" + modes + "'; printf 'ready'; exec cat -v";
}

TEST(ProbeMode, ShellSessionRunsCommandsTypedIntoIt) {
  Probe probe;
  EXPECT_EQ(probe.child().error_line(kReplyWait),
            "[manager-probe] isolated native PTY probe; no GUI or existing sessions");
  const std::string opened =
      probe.raw(open_request("sh", "/bin/sh", {},
                             {{"id", 1}, {"cols", 60}, {"rows", 10}, {"env", {{"PS1", "probe$ "}}}})
                    .dump());
  const json open = json::parse(opened);
  ASSERT_TRUE(open["result"]["pid"].is_number()) << opened;
  EXPECT_EQ(opened, R"({"id":1,"ok":true,"result":{"cols":60,"pid":)" +
                        std::to_string(open["result"]["pid"].get<long>()) +
                        R"(,"readiness":"unverified","rows":10}})");

  probe.wait_for_screen("sh", "probe$");
  const json sent = probe.result(request("send", "sh", {{"text", "echo $((6*7))"}, {"submit", true}}));
  EXPECT_EQ(sent, json({{"acknowledged", false}, {"delivery", "written_to_pty"}, {"written", 14}}));
  const json shown = probe.wait_for_screen("sh", "\n42\n");
  EXPECT_EQ(shown["alive"], true);
  EXPECT_EQ(shown["cols"], 60);
  EXPECT_EQ(shown["rows"], 10);
  EXPECT_EQ(shown["pid"], open["result"]["pid"]);
  EXPECT_EQ(shown["readiness"], "unverified");
  EXPECT_EQ(shown["reader_eof"], false);
  EXPECT_EQ(shown["reader_error"], nullptr);
  EXPECT_GT(shown["output_bytes"].get<long>(), 0);
  const std::string screen = screen_of(shown);
  EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), 9);

  probe.result(request("send", "sh", {{"text", "echo after-$((2+3))"}, {"submit", true}}));
  probe.wait_for_screen("sh", "\nafter-5");

  EXPECT_EQ(probe.raw(R"({"op":"close","session":"sh","id":"c"})"),
            R"({"id":"c","ok":true,"result":{"close_requested":true}})");
  EXPECT_TRUE(eventually([&] { return process_gone(open["result"]["pid"].get<long>()); }));
  EXPECT_EQ(probe.error(request("inspect", "sh")),
            "unknown session; this probe only controls its own children");
}

TEST(ProbeMode, CtrlCInterruptsTheProgramInTheForeground) {
  Probe probe;
  probe.result(open_request("cat", "/bin/cat"));
  EXPECT_EQ(probe.result(request("key", "cat", {{"key", "ctrl_c"}}))["written"], 1);
  // The terminal turns the byte into an interrupt for the program reading it.
  EXPECT_EQ(probe.inspect_until("cat", [](const json& r) { return r["alive"] == false; })["alive"], false);
}

TEST(ProbeMode, FreshSessionShowsAnEmptyScreen) {
  Probe probe;
  probe.result(open_request("cat", "/bin/cat", {}, {{"rows", 5}}));
  const json fresh = probe.inspect("cat");
  EXPECT_EQ(fresh["alive"], true);
  EXPECT_EQ(fresh["cols"], 120);
  EXPECT_EQ(fresh["screen"], "\n\n\n\n");
  EXPECT_EQ(fresh["screen_truncated"], false);
  EXPECT_EQ(fresh["output_bytes"], 0);
  EXPECT_EQ(fresh["reader_eof"], false);
  EXPECT_EQ(fresh["reader_error"], nullptr);
  EXPECT_EQ(fresh["title"], "");
  EXPECT_EQ(fresh["cursor"], json({{"col", 0}, {"row", 0}}));
  EXPECT_EQ(fresh["modes"], json({{"alternate_screen", false},
                                  {"bracketed_paste", false},
                                  {"cursor_keys_application", false},
                                  {"win32_input", false}}));
}

TEST(ProbeMode, TabsAreExpandedUnlessTheSessionSaysNot) {
  Probe probe;
  probe.result(script_request("on", recorder_script("")));
  probe.result(script_request("off", recorder_script(""), {{"normalize_tabs", false}}));
  for (const std::string session : {"on", "off"}) {
    probe.wait_for_screen(session, "ready");
    probe.result(request("send", session, {{"text", "a\tb|x\r\ny|"}}));
  }
  // Carriage returns are dropped either way; a tab the session keeps moves to the next tab stop.
  EXPECT_NE(screen_of(probe.wait_for_screen("on", "y|")).find("readya    b|x\ny|"), std::string::npos);
  EXPECT_NE(screen_of(probe.wait_for_screen("off", "y|")).find("readya  b|x\ny|"), std::string::npos);
}

TEST(ProbeMode, InputFollowsTheModesTheChildAskedFor) {
  Probe probe;
  probe.result(script_request("plain", recorder_script("")));
  probe.result(script_request("modes", recorder_script("\\033[?2004h\\033[?1h\\033]0;probe title\\007")));
  probe.wait_for_screen("plain", "ready");
  const json ready = probe.wait_for_screen("modes", "ready");
  EXPECT_EQ(ready["modes"]["bracketed_paste"], true);
  EXPECT_EQ(ready["modes"]["cursor_keys_application"], true);
  EXPECT_EQ(ready["title"], "probe title");

  for (const std::string session : {"plain", "modes"}) {
    probe.result(request("send", session, {{"text", "hi"}, {"submit", true}}));
    probe.result(request("key", session, {{"key", "up"}}));
    probe.result(request("key", session, {{"key", "enter"}}));
    probe.result(request("key", session, {{"key", "escape"}}));
    const json written = probe.result(request("send", session, {{"text", "|"}}));
    EXPECT_EQ(written["written"], session == "plain" ? 1 : 13);
  }
  EXPECT_NE(screen_of(probe.wait_for_screen("plain", "|")).find("readyhi^M^[[A^M^[|"), std::string::npos);
  EXPECT_NE(screen_of(probe.wait_for_screen("modes", "|^[[201~"))
                .find("ready^[[200~hi^[[201~^M^[OA^M^[^[[200~|^[[201~"),
            std::string::npos);
}

TEST(ProbeMode, InspectReadsTheAlternateScreenWhileItIsActive) {
  Probe probe;
  probe.result(
      script_request("alt", "printf 'main'; printf '\\033[?1049h\\033[3;5Halt'; exec cat", {{"rows", 5}}));
  const json shown = probe.wait_for_screen("alt", "alt");
  EXPECT_EQ(shown["screen"], "\n\n    alt\n\n");
  EXPECT_EQ(shown["modes"]["alternate_screen"], true);
  EXPECT_EQ(shown["cursor"], json({{"col", 7}, {"row", 2}}));
}

TEST(ProbeMode, EscapeBecomesKeyRecordsInWin32InputMode) {
  Probe probe;
  probe.result(script_request("w", recorder_script("\\033[?9001h")));
  EXPECT_EQ(probe.wait_for_screen("w", "ready")["modes"]["win32_input"], true);
  const json written = probe.result(request("key", "w", {{"key", "escape"}}));
  EXPECT_EQ(written["written"], 32);
  probe.wait_for_screen("w", "ready^[[27;1;27;1;0;1_^[[27;1;27;0;0;1_");
}

TEST(ProbeMode, DeviceStatusRequestsAreAnsweredWithoutARequest) {
  Probe probe;
  probe.result(script_request("dsr", "stty raw -echo; printf 'ab\\033[6n'; exec cat -v", {{"rows", 4}}));
  probe.wait_for_screen("dsr", "ab^[[1;3R");
}

TEST(ProbeMode, ChildThatExitedKeepsItsScreenAndTakesNoInput) {
  Probe probe;
  probe.result(script_request("gone", "echo bye"));
  const json ended = probe.inspect_until("gone", [](const json& r) {
    return r["alive"] == false && (r["reader_eof"] == true || r["reader_error"].is_string());
  });
  EXPECT_EQ(ended["alive"], false);
  EXPECT_NE(screen_of(ended).find("bye"), std::string::npos);
  EXPECT_EQ(probe.error(request("send", "gone", {{"text", "x"}})), "session child has exited");
  EXPECT_EQ(probe.error(request("send", "gone", {{"text", ""}})), "session child has exited");
  EXPECT_EQ(probe.error(request("key", "gone", {{"key", "enter"}})), "session child has exited");
  EXPECT_EQ(probe.result(request("close", "gone")), json({{"close_requested", true}}));
}

TEST(ProbeMode, SendAndKeyMembersAreChecked) {
  Probe probe;
  probe.result(script_request("sink", "stty raw -echo; exec cat >/dev/null"));
  EXPECT_EQ(probe.error(request("send", "sink")), "text must be a string");
  EXPECT_EQ(probe.error(request("send", "sink", {{"text", 5}})), "text must be a string");
  EXPECT_EQ(probe.error(request("send", "sink", {{"text", std::string(16385, 'x')}})),
            "text exceeds 16384 UTF-8 bytes");
  EXPECT_EQ(probe.error(request("send", "sink", {{"text", "x"}, {"submit", "yes"}})),
            "submit must be a boolean");
  EXPECT_EQ(probe.result(request("send", "sink", {{"text", std::string(16384, 'x')}}))["written"], 16384);
  EXPECT_EQ(probe.result(request("send", "sink", {{"text", ""}}))["written"], 0);
  EXPECT_EQ(probe.result(request("send", "sink", {{"text", ""}, {"submit", true}}))["written"], 1);
  EXPECT_EQ(probe.error(request("key", "sink")), "key must be a string");
  EXPECT_EQ(probe.error(request("key", "sink", {{"key", "tab"}})),
            "key must be enter, escape, ctrl_c, up, or down");
  EXPECT_EQ(probe.error(request("resize", "sink")),
            "unknown op; use open, inspect, send, key, close, or shutdown");
  EXPECT_EQ(probe.error(open_request("sink", "/bin/cat")), "session already exists");
}

TEST(ProbeMode, SessionAndLifetimeOpenLimitsHold) {
  Probe probe;
  const std::string limit = "probe session or lifetime open limit reached";
  for (int i = 0; i < 8; ++i) probe.result(open_request("s" + std::to_string(i), "/bin/cat"));
  EXPECT_EQ(probe.error(open_request("s8", "/bin/cat")), limit);
  // A refused or failed open uses none of the 32.
  json bad_cwd = open_request("bad", "/bin/cat");
  bad_cwd["cwd"] = "/nonexistent";
  for (int i = 0; i < 8; ++i) probe.result(request("close", "s" + std::to_string(i)));
  EXPECT_EQ(probe.error(bad_cwd), "cwd must be an absolute path to an existing directory");
  const std::string spawn_failure = probe.error(open_request("bad", "/etc/hostname"));
  EXPECT_TRUE(spawn_failure.starts_with("PTY spawn failed: ")) << spawn_failure;
  // The same name opens again after a close and counts again.
  for (int i = 8; i < 32; ++i) {
    probe.result(open_request("again", "/bin/cat"));
    probe.result(request("close", "again"));
  }
  EXPECT_EQ(probe.error(open_request("again", "/bin/cat")), limit);
}

TEST(ProbeMode, ScreenCaptureStopsAtItsLimit) {
  Probe probe;
  // 24,000 three-byte characters fill a 240 by 100 screen.
  probe.result(script_request("full", "yes € | tr -d '\\n' | head -c 72000; exec cat",
                              {{"cols", 240}, {"rows", 100}}));
  const json full =
      probe.inspect_until("full", [](const json& r) { return r["output_bytes"].get<long>() >= 72000; });
  EXPECT_EQ(full["screen_truncated"], true);
  // 90 rows of 720 bytes with their line feeds, then the whole characters that still fit.
  EXPECT_EQ(screen_of(full).size(), 65535u);
  EXPECT_EQ(screen_of(full).rfind('\n'), 90u * 721u - 1u);
}

// How many of the process's threads carry the reader threads' name (as the system keeps it).
long reader_threads_of(long pid) {
  long count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == "manager-session") ++count;
  }
  return count;
}

TEST(ProbeMode, ClosingASessionWhoseChildStillPrintsEndsItsReader) {
  Probe probe;
  probe.result(script_request("parent", "echo \"ppid=$PPID.\"; exec cat"));
  const std::string screen = screen_of(probe.wait_for_screen("parent", "."));
  const long probe_pid = std::stol(screen.substr(screen.find("ppid=") + 5));
  probe.result(open_request("flood", "/usr/bin/yes"));
  probe.inspect_until("flood", [](const json& r) { return r["output_bytes"].get<long>() > 0; });
  EXPECT_EQ(reader_threads_of(probe_pid), 2);
  probe.result(request("close", "flood"));
  EXPECT_TRUE(eventually([&] { return reader_threads_of(probe_pid) == 1; }));
  EXPECT_EQ(probe.inspect("parent")["alive"], true);
}

TEST(ProbeMode, ShutdownReleasesEverySessionAndReadsNoFurther) {
  Probe probe;
  std::vector<long> pids;
  for (const std::string name : {"a", "b", "c"}) {
    pids.push_back(probe.result(open_request(name, "/bin/cat"))["pid"].get<long>());
  }
  ASSERT_TRUE(
      probe.child().write("{\"op\":\"shutdown\",\"id\":5}\n{\"op\":\"inspect\",\"session\":\"a\"}\n"));
  EXPECT_EQ(probe.child().output_line(kReplyWait), R"({"id":5,"ok":true,"result":{"close_requested":3}})");
  EXPECT_EQ(probe.child().wait(kReplyWait), 0);
  EXPECT_EQ(probe.child().output_line(100ms), std::nullopt);
  for (long pid : pids) EXPECT_TRUE(eventually([&] { return process_gone(pid); })) << pid;
}

TEST(ProbeMode, EndOfInputEndsEveryChildProcessGroup) {
  Probe probe;
  // The child ignores hang-ups and leaves a second process in its group.
  const long leader = probe
                          .result(script_request("stubborn", "trap '' HUP; sleep 300 & echo \"bg=$!.\"; wait",
                                                 {{"rows", 3}}))["pid"]
                          .get<long>();
  const std::string screen = screen_of(probe.wait_for_screen("stubborn", "."));
  const long background = std::stol(screen.substr(screen.find("bg=") + 3));
  probe.result(open_request("plain", "/bin/cat"));
  probe.child().close_input();
  EXPECT_EQ(probe.child().wait(kReplyWait), 0);
  EXPECT_EQ(probe.child().output_line(100ms), std::nullopt);
  EXPECT_TRUE(eventually([&] { return process_gone(leader); }));
  EXPECT_TRUE(eventually([&] { return process_gone(background); })) << background;
}

TEST(ProbeMode, LinesThatAreNotRequestsGetRepliesWithoutAnId) {
  Probe probe;
  EXPECT_EQ(probe.raw(std::string(65536, ' ')),
            R"({"error":"request exceeds 65536 bytes","id":null,"ok":false})");
  // A blank line gets no reply at all: the next reply answers the line after it.
  EXPECT_EQ(probe.raw(" \t\f\r\n{\"op\":\"nope\",\"session\":\"x\"}"),
            R"({"error":"unknown session; this probe only controls its own children","id":null,"ok":false})");
  const json broken = json::parse(probe.raw(R"({"op" "open","id":3})"));
  EXPECT_EQ(broken["id"], nullptr);
  EXPECT_EQ(broken["error"], "expected `:` at line 1 column 7");
  // The longest line that is kept: 65,535 bytes and its line feed.
  const std::string last = R"({"op":"shutdown","id":true})";
  EXPECT_EQ(probe.raw(std::string(65535 - last.size(), ' ') + last),
            R"({"id":true,"ok":true,"result":{"close_requested":0}})");
  EXPECT_EQ(probe.child().wait(kReplyWait), 0);
}

struct Ended {
  int code = -1;
  std::string error;
};

// Runs the probe with the given descriptors as its standard input (none at all when negative)
// and standard output (its error stream's pipe when negative).
Ended run_with(int input_fd, int output_fd = -1) {
  int err[2];
  if (::pipe2(err, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (input_fd < 0) {
    ::posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
  } else {
    ::posix_spawn_file_actions_adddup2(&actions, input_fd, STDIN_FILENO);
  }
  ::posix_spawn_file_actions_adddup2(&actions, output_fd < 0 ? err[1] : output_fd, STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::string program = VELBRIN_EXECUTABLE;
  std::string mode = "--manager-session-probe";
  char* argv[] = {program.data(), mode.data(), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(err[1]);
  Ended ended;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(err[0], buffer, sizeof buffer)) > 0)
    ended.error.append(buffer, static_cast<std::size_t>(got));
  ::close(err[0]);
  int status = 0;
  if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    ended.code = WEXITSTATUS(status);
  return ended;
}

// A pipe holding `text`, its writing end closed: the reading end.
int pipe_holding(const std::string& text) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
  if (::write(ends[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) return -1;
  ::close(ends[1]);
  return ends[0];
}

const std::string kBanner = "[manager-probe] isolated native PTY probe; no GUI or existing sessions\n";

TEST(ProbeMode, InputThatIsNotOpenEndsAndUnreadableInputFails) {
  const Ended closed = run_with(-1);
  EXPECT_EQ(closed.code, 0);
  EXPECT_EQ(closed.error, kBanner);

  testing_support::TempFolder folder;
  const int directory = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  const Ended unreadable = run_with(directory);
  ::close(directory);
  EXPECT_EQ(unreadable.code, 1);
  EXPECT_EQ(unreadable.error, kBanner + "[manager-probe] stdin failed: Is a directory\n");
}

TEST(ProbeMode, UnfinishedLastLineIsARequest) {
  const int input = pipe_holding(R"({"op":"shutdown","id":1})");
  ASSERT_GE(input, 0);
  const Ended ended = run_with(input);
  ::close(input);
  EXPECT_EQ(ended.code, 0);
  EXPECT_EQ(ended.error, kBanner + R"({"id":1,"ok":true,"result":{"close_requested":0}})"
                                   "\n");
}

TEST(ProbeMode, RepliesThatCannotBeWrittenEndTheModeWithAFailure) {
  const int input =
      pipe_holding("{\"op\":\"open\",\"session\":\"c\",\"program\":\"/bin/cat\",\"cwd\":\"/\"}\n");
  int output[2];
  ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
  ::close(output[0]);
  const Ended ended = run_with(input, output[1]);
  ::close(input);
  ::close(output[1]);
  EXPECT_EQ(ended.code, 1);
  EXPECT_EQ(ended.error, kBanner);
}

TEST(ProbeMode, ChildThatTakesNoInputFailsTheWriteInsteadOfBlocking) {
  Probe probe;
  probe.result(script_request("deaf", "stty raw -echo; printf ready; exec sleep 300"));
  probe.wait_for_screen("deaf", "ready");
  // More than the terminal's input queue holds.
  const std::string error = probe.error(request("send", "deaf", {{"text", std::string(16384, 'x')}}));
  EXPECT_TRUE(error.starts_with("terminal write failed; delivery is uncertain: ")) << error;
  EXPECT_EQ(probe.inspect("deaf")["alive"], true);
}

}  // namespace
}  // namespace velbrin::session_probe
