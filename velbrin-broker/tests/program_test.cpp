// The velbrin-broker program as a user runs it: started from its configuration file, reached on
// its loopback ports, stopped with SIGTERM.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/broker_client.h"
#include "testing/loopback_broker.h"
#include "testing/temp_folder.h"

extern char** environ;

namespace velbrin::broker::testing {
namespace {

namespace control = relay::control;
using testing_support::loopback_get;
using testing_support::LoopbackBroker;

struct Ended {
  int status = -1;
  std::string error_output;
};

// Runs the program with the arguments to its end.
Ended run_program(const std::vector<std::string>& arguments) {
  testing_support::TempFolder folder;
  const std::string log = (folder.path() / "stderr").string();
  std::vector<char*> argv{const_cast<char*>(VELBRIN_BROKER_PROGRAM)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  int status = 0;
  ::waitpid(pid, &status, 0);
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
  std::thread stopper([&] { status = broker.terminate(); });
  EXPECT_EQ(room.host->expect<control::Closed>().reason, relay::CloseReason::BrokerShutdown);
  EXPECT_EQ(room.host->read().kind, WsMessage::Kind::Closed);
  EXPECT_EQ(joiner->ws->expect<control::Closed>().reason, relay::CloseReason::BrokerShutdown);
  EXPECT_EQ(joiner->ws->read().kind, WsMessage::Kind::Closed);
  stopper.join();
  EXPECT_EQ(status, 0) << broker.log();
  const std::string log = broker.log();
  EXPECT_NE(log.find("\"event\":\"room_closed\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"reason\":\"broker_shutdown\""), std::string::npos) << log;
  EXPECT_FALSE(loopback_get(broker.port(), "/healthz")) << "still listening after its exit";
}

TEST(BrokerProgram, AnIdleBrokerStopsOnSigtermWithoutAnEventLine) {
  LoopbackBroker broker(VELBRIN_BROKER_PROGRAM);
  ASSERT_TRUE(broker.ready()) << broker.log();
  EXPECT_EQ(broker.terminate(), 0) << broker.log();
  EXPECT_EQ(broker.log(), "");
}

TEST(BrokerProgram, ABadCommandLineOrFileStopsItWithItsReason) {
  testing_support::TempFolder folder;
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder.path() / name) << text;
    return (folder.path() / name).string();
  };
  std::string deep_key = "a";
  for (int part = 1; part < 40'000; ++part) deep_key += ".a";
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string error_output;  // the start of what the program writes on standard error
  };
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
      // The TOML library would recurse once per part and run out of stack.
      {{write("deep.toml", "listen = \"127.0.0.1:1\"\n" + deep_key + " = 1\n")},
       2,
       "velbrin-broker: broker configuration is not valid TOML: line 2: nested deeper than 64 levels\n"},
  };
  for (const Case& c : cases) {
    const Ended ended = run_program(c.arguments);
    EXPECT_EQ(ended.status, c.status) << ended.error_output;
    EXPECT_EQ(ended.error_output.substr(0, c.error_output.size()), c.error_output);
  }
}

TEST(BrokerProgram, AListenAddressInUseEndsItWithTheSystemsReason) {
  LoopbackBroker first(VELBRIN_BROKER_PROGRAM);
  ASSERT_TRUE(first.ready()) << first.log();
  testing_support::TempFolder folder;
  const std::string address = "127.0.0.1:" + std::to_string(first.port());
  const auto config = folder.path() / "broker.toml";
  std::ofstream(config) << "listen = \"" << address << "\"\npublic_ws_url = \"ws://" << address << "/ws\"\n";
  const Ended ended = run_program({config.string()});
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.error_output, "velbrin-broker: bind " + address + ": Address already in use\n");
}

}  // namespace
}  // namespace velbrin::broker::testing
