// The velbrin-broker program as a user runs it: started from its configuration file, reached on
// its loopback ports, stopped with SIGTERM.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

#include "broker/shared.h"
#include "support/broker_client.h"
#include "support/raw_tcp.h"
#include "testing/loopback_broker.h"
#include "testing/temp_folder.h"

// POSIX leaves this declaration to the program. It hands the test's own environment on to the
// spawned broker.
extern char** environ;

namespace velbrin::broker::testing {
namespace {

namespace control = relay::control;
using testing_support::eventually;
using testing_support::loopback_get;
using testing_support::LoopbackBroker;

// The status stays -1 when the program could not be started or was ended by a signal, so it cannot
// be mistaken for an exit code.
struct Ended {
  int status = -1;
  std::string error_output;
};

// Runs the program with the arguments to its end.
Ended run_program(const std::vector<std::string>& arguments) {
  testing_support::TempFolder folder;
  // Standard error goes to a file instead of a pipe: the parent reads nothing until the child has
  // ended, and a full pipe would block the child.
  const std::string log = (folder.path() / "stderr").string();
  // The pointers borrow from the arguments and are needed only until posix_spawn returns. The
  // casts fit its signature, which takes char* although it does not change the strings, and the
  // list must end with a null pointer.
  std::vector<char*> argv{const_cast<char*>(VELBRIN_BROKER_PROGRAM)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself. There is no child to wait for in that case, so
  // the default result is returned.
  if (spawned != 0) return {};
  // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has been reaped.
  // After a SIGKILL the blocking call reaps it, and the status then reads as -1 because the child
  // did not exit by itself.
  int status = 0;
  // A program that never ends on its own is stopped, so the case fails instead of hanging.
  if (!testing_support::eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 20s)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  std::ifstream in(log);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(BrokerProgram, ServesItsPortsAndClosesEveryRoomOnSigterm) {
  LoopbackBroker broker(VELBRIN_BROKER_PROGRAM);
  ASSERT_TRUE(broker.ready()) << broker.log();
  const auto port = static_cast<std::uint16_t>(broker.port());
  const auto metrics_port = static_cast<std::uint16_t>(broker.metrics_port());

  OpenedRoom room = open_room(port);
  auto joiner = join_room(port, room);
  ASSERT_TRUE(joiner);
  EXPECT_TRUE(wait_for_metric(metrics_port, "broker_rooms_open", 1)) << broker.log();
  const auto metrics = loopback_get(broker.metrics_port(), "/metrics");
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->status, 200);
  EXPECT_NE(metrics->body.find("broker_rooms_open 1"), std::string::npos) << metrics->body;
  const auto traffic = loopback_get(broker.metrics_port(), "/traffic");
  ASSERT_TRUE(traffic);
  EXPECT_EQ(traffic->status, 200);
  EXPECT_EQ(traffic->body.front(), '{') << traffic->body;
  // The reports stay off the public listener.
  EXPECT_EQ(loopback_get(broker.port(), "/metrics").value_or(testing_support::LoopbackReply{}).status, 404);

  // The host and joiner answer the broker's Close messages while it stops, as live clients do.
  int status = -1;
  // Stopping waits for the broker to end, while the clients must read their Close messages in the
  // meantime, so it runs on its own thread. Until the join only EXPECT checks are used: an ASSERT
  // would return early and destroy a joinable thread, which ends the whole test process.
  std::thread stopper([&] { status = broker.terminate(); });
  EXPECT_EQ(room.host->expect<control::Closed>().reason, relay::CloseReason::BrokerShutdown);
  EXPECT_EQ(room.host->read().kind, WsMessage::Kind::Closed);
  EXPECT_EQ(joiner->ws->expect<control::Closed>().reason, relay::CloseReason::BrokerShutdown);
  EXPECT_EQ(joiner->ws->read().kind, WsMessage::Kind::Closed);
  // The other thread writes status, so it may be read only after this join.
  stopper.join();
  EXPECT_EQ(status, 0) << broker.log();
  const std::string log = broker.log();
  EXPECT_NE(log.find("\"event\":\"room_closed\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"reason\":\"broker_shutdown\""), std::string::npos) << log;
  // An empty result means that no reply came at all, unlike the 404 above, which is an answer.
  EXPECT_FALSE(loopback_get(broker.port(), "/healthz")) << "still listening after its exit";
}

TEST(BrokerProgram, AnIdleBrokerStopsOnSigtermWithoutAnEventLine) {
  LoopbackBroker broker(VELBRIN_BROKER_PROGRAM);
  ASSERT_TRUE(broker.ready()) << broker.log();
  EXPECT_EQ(broker.terminate(), 0) << broker.log();
  // Starting and stopping write nothing on standard error by themselves, so the room_closed line
  // in the case above comes from its room.
  EXPECT_EQ(broker.log(), "");
}

TEST(BrokerProgram, ABadCommandLineOrFileStopsItWithItsReason) {
  testing_support::TempFolder folder;
  const auto write = [&](const std::string& name, const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(folder.path() / name) << text;
    return (folder.path() / name).string();
  };
  std::string deep_key = "a";
  // Adds 39,999 parts to the first one, so the key has 40,000 parts against the 64 levels the
  // broker accepts.
  for (int part = 1; part < 40'000; ++part) deep_key += ".a";
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string error_output;  // the start of what the program writes on standard error
  };
  const auto fifo = folder.path() / "fifo.toml";
  // Opening a FIFO for reading normally blocks until a writer opens it, so a broker that simply
  // opened this path would hang until run_program kills it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Building the table also writes the files, so all of them exist before the first run. Each
  // status is 2, which sets a bad command line or configuration apart from the 1 of a failed bind.
  const std::vector<Case> cases = {
      {{}, 2, "usage: velbrin-broker <configuration file>"},
      {{(folder.path() / "absent.toml").string()},
       2,
       "velbrin-broker: failed to read broker configuration: " + (folder.path() / "absent.toml").string() +
           ": No such file or directory"},
      {{write("syntax.toml", "listen = [")},
       2,
       "velbrin-broker: broker configuration is not valid TOML: line 1"},
      {{write("unknown.toml", "listen = \"127.0.0.1:1\"\nlisten_port = 2\n")},
       2,
       "velbrin-broker: broker configuration is not valid TOML: line 2: unknown key listen_port"},
      {{write("public.toml", "listen = \"0.0.0.0:1\"\npublic_ws_url = \"ws://127.0.0.1:1/ws\"\n")},
       2,
       "velbrin-broker: invalid broker configuration: a non-loopback listener requires a wss public_ws_url"},
      // Nothing waits for a writer that may never come, nor reads a folder or a device.
      {{fifo.string()},
       2,
       "velbrin-broker: failed to read broker configuration: " + fifo.string() + " is not a regular file\n"},
      {{folder.path().string()},
       2,
       "velbrin-broker: failed to read broker configuration: " + folder.path().string() +
           " is not a regular file\n"},
      {{"/dev/zero"},
       2,
       "velbrin-broker: failed to read broker configuration: /dev/zero is not a regular file\n"},
      // The TOML library would recurse once per part and run out of stack.
      {{write("deep.toml", "listen = \"127.0.0.1:1\"\n" + deep_key + " = 1\n")},
       2,
       "velbrin-broker: broker configuration is not valid TOML: line 2: nested deeper than 64 levels\n"},
  };
  for (const Case& c : cases) {
    const Ended ended = run_program(c.arguments);
    EXPECT_EQ(ended.status, c.status) << c.arguments.front() << ": " << ended.error_output;
    // Only the start is compared. Expected texts that end in a newline therefore pin the whole
    // first line, and the others leave the rest of the message open.
    EXPECT_EQ(ended.error_output.substr(0, c.error_output.size()), c.error_output);
  }
}

TEST(BrokerProgram, AListenAddressInUseEndsItWithTheSystemsReason) {
  LoopbackBroker first(VELBRIN_BROKER_PROGRAM);
  ASSERT_TRUE(first.ready()) << first.log();
  testing_support::TempFolder folder;
  const std::string address = "127.0.0.1:" + std::to_string(first.port());
  const auto config = folder.path() / "broker.toml";
  // The file itself is valid, so the program gets past its configuration and fails only at the
  // bind. The first broker holds the port until the end of the test.
  std::ofstream(config) << "listen = \"" << address << "\"\npublic_ws_url = \"ws://" << address << "/ws\"\n";
  const Ended ended = run_program({config.string()});
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.error_output, "velbrin-broker: bind " + address + ": Address already in use\n");
}

// The program behind a shell that lowers its descriptor limit first, as a small host runs it.
std::filesystem::path limited_program(const testing_support::TempFolder& folder, int descriptors) {
  const auto script = folder.path() / "limited-broker";
  // The limit set by ulimit survives exec, and exec puts the broker in the shell's place under the
  // same pid, so a signal sent to the started process reaches the broker itself. "$@" passes the
  // configuration path on unchanged.
  std::ofstream(script) << "#!/bin/sh\nulimit -n " << descriptors << "\nexec '" << VELBRIN_BROKER_PROGRAM
                        << "' \"$@\"\n";
  // Gives the owner the execute bit, without which the script could not be started.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return script;
}

TEST(BrokerProgram, IdleMetricsConnectionsLeaveThePublicListenerServing) {
  testing_support::TempFolder folder;
  LoopbackBroker broker(limited_program(folder, 256));
  ASSERT_TRUE(broker.ready()) << broker.log();
  const auto metrics_port = static_cast<std::uint16_t>(broker.metrics_port());

  // More idle connections to the reports than the broker has descriptors.
  std::vector<std::unique_ptr<RawTcp>> idle;
  // 300 connections against a limit of 256 descriptors: the broker could not hold them all even
  // with nothing else open.
  for (int i = 0; i < 300; ++i)
    if (auto connection = RawTcp::connect(metrics_port)) idle.push_back(std::move(connection));
  ASSERT_EQ(idle.size(), 300u);

  // Past a few the broker closes them at once.
  std::vector<bool> closed(idle.size(), false);
  // Remembers which connections have closed, so none is read again or counted twice. The others
  // get a read of one millisecond each, about 0.3 seconds for a pass over all 300.
  const auto closed_count = [&] {
    for (std::size_t i = 0; i < idle.size(); ++i) {
      std::string ignored;
      if (!closed[i])
        closed[i] = idle[i]->read(ignored, std::chrono::milliseconds(1)) == RawTcp::Read::Closed;
    }
    return static_cast<std::size_t>(std::count(closed.begin(), closed.end(), true));
  };
  // At least, not exactly: a kept connection may reach its deadline while this still polls.
  EXPECT_TRUE(eventually([&] { return closed_count() >= idle.size() - kMetricsConnections; },
                         std::chrono::seconds(20)))
      << closed_count() << " of " << idle.size() << " closed";

  const auto health = loopback_get(broker.port(), "/healthz");
  ASSERT_TRUE(health) << "the public listener was starved";
  EXPECT_EQ(health->status, 204);
  // A health reply needs one short connection; opening a room shows that the public listener also
  // takes lasting ones.
  EXPECT_TRUE(open_room(static_cast<std::uint16_t>(broker.port())).host);

  // The few it keeps end at their deadline; then the reports answer again.
  EXPECT_TRUE(eventually([&] { return closed_count() == idle.size(); }, std::chrono::seconds(20)))
      << closed_count() << " of " << idle.size() << " closed";
  const auto metrics = loopback_get(metrics_port, "/metrics");
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->status, 200);
}

TEST(BrokerProgram, AStreamingHostHearsOfTheShutdownAndOfNoFault) {
  // The rooms close a moment before their connections are told: a frame in between found its
  // room gone. A few runs, since it is one moment in each.
  for (int run = 0; run < 8; ++run) {
    LoopbackBroker broker(VELBRIN_BROKER_PROGRAM);
    ASSERT_TRUE(broker.ready()) << broker.log();
    OpenedRoom room = open_room(static_cast<std::uint16_t>(broker.port()));
    ASSERT_TRUE(room.host);
    // Shared by the two threads, hence atomic. Until the join only the streamer uses the host's
    // connection.
    std::atomic<std::uint64_t> sent{0};
    std::atomic<bool> stop{false};
    std::thread streamer([&] {
      std::uint64_t sequence = 0;
      std::vector<std::vector<std::uint8_t>> batch(16);
      while (!stop) {
        for (auto& frame : batch) {
          ++sequence;
          frame =
              sealed_frame(room.sid, relay::HostRole{}, sequence, relay::route::TerminalOutput{sequence, 5});
        }
        // A failed send ends the thread, which is expected once the broker has closed the
        // connection.
        if (!room.host->send_binary_together(batch)) return;
        sent += batch.size();
      }
    });
    // The count grows by 16 a batch, so 125 batches give 2000 and the 126th, with 2016, passes.
    // This is an EXPECT because the streamer is still running and must be joined.
    EXPECT_TRUE(eventually([&] { return sent.load() > 2000; }, std::chrono::seconds(20)));
    // The streamer is told to stop only after this returns, so frames keep arriving throughout the
    // shutdown.
    const int status = broker.terminate();
    stop = true;
    streamer.join();
    EXPECT_EQ(status, 0) << broker.log();

    std::vector<relay::ControlWireV1> told;
    // Starts after the join and reads what the broker sent until something other than a text or
    // binary message comes. Binary messages are skipped, and the continue still reads the next
    // one.
    for (WsMessage message = room.host->read();
         message.kind == WsMessage::Kind::Text || message.kind == WsMessage::Kind::Binary;
         message = room.host->read()) {
      if (message.kind != WsMessage::Kind::Text) continue;
      auto parsed = relay::parse_control_message(message.text);
      ASSERT_TRUE(parsed) << message.text;
      told.push_back(*parsed);
    }
    for (const relay::ControlWireV1& message : told)
      EXPECT_FALSE(std::holds_alternative<control::Error>(message))
          << "run " << run << ": " << relay::write_control_message(message).value_or("?");
    ASSERT_FALSE(told.empty()) << "run " << run << ": told nothing";
    // Only the last control message has to be the Close. Others may come before it, as long as
    // none is an Error.
    const auto* closed = std::get_if<control::Closed>(&told.back());
    ASSERT_NE(closed, nullptr) << "run " << run << ": the last word was not a Close";
    EXPECT_EQ(closed->reason, relay::CloseReason::BrokerShutdown);
  }
}

}  // namespace
}  // namespace velbrin::broker::testing
