// A host sharing a real shell on a pseudo-terminal with two joiners through a broker running in
// this process on a loopback port.

#include <gtest/gtest.h>

#include <thread>

#include "live_share/joiner_session.h"
#include "live_share/share_room.h"
#include "session/session_reader.h"
#include "session/session_spawn.h"
#include "tests/support/broker_client.h"
#include "vt/screen_text.h"

namespace velbrin::live_share {
namespace {

using namespace std::chrono_literals;
using broker::testing::RunningBroker;

// Reader threads may still be finishing when a test returns: their signal lives on.
redraw::RedrawSignal& long_lived_signal() {
  static auto* signal = new redraw::RedrawSignal;
  return *signal;
}

struct HostShell {
  session::TerminalSpawn spawn;
  std::shared_ptr<session::Terminal> terminal;
};

HostShell start_shell() {
  session::PtyCommand command{.program = "/bin/sh", .args = {"-i"}};
  auto spawn = session::spawn_terminal_session(command, "shell", 80, 24);
  EXPECT_TRUE(spawn) << spawn.error();
  HostShell shell{std::move(*spawn), nullptr};
  shell.terminal = session::new_terminal(shell.spawn.screen);
  auto started =
      session::start_session_reader(shell.spawn.handle, {.terminal = shell.terminal,
                                                         .scanner = nullptr,
                                                         .writer = shell.spawn.writer,
                                                         .exited = std::make_shared<std::atomic<bool>>(),
                                                         .bell = std::make_shared<std::atomic<bool>>(),
                                                         .exit_notice = std::nullopt,
                                                         .signal = &long_lived_signal()});
  EXPECT_TRUE(started) << started.error();
  return shell;
}

std::string screen_text(const session::Terminal& terminal) {
  std::lock_guard lock(terminal.screen()->mutex);
  const auto& screen = terminal.screen()->screen;
  std::string text;
  for (std::uint16_t row = 0; row < screen.rows; ++row) text += vt::screen_row_text(screen, row) + "\n";
  return text;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return condition();
}

struct Joiner {
  RelayHandle handle;
  RelayInputQueue input = make_relay_input_queue();
  SharedWakeup wakeup = std::make_shared<Wakeup>();
  std::shared_ptr<session::Terminal> terminal;
  std::thread engine;

  explicit Joiner(const relay::Invite& invite) {
    auto room = join_share_room(invite, wakeup);
    if (!room) throw std::runtime_error(room.error());
    terminal = room->bootstrap.terminal;
    handle.commands = make_relay_command_queue();
    handle.relay = make_relay_state(room->bootstrap.metadata, {});
    handle.transfers = make_file_transfer_state();
    handle.room_id = invite.sid;
    engine = std::thread(run_share_joiner, JoinerSessionInputs{std::move(*room), handle, input, wakeup});
  }
  ~Joiner() {
    close_live_share_relays(handle);
    wakeup->notify();
    engine.join();
  }
  RelayInputWriter writer() { return RelayInputWriter(input, handle.commands, handle.relay, wakeup); }
};

relay::payload::SessionMetadata description() {
  relay::payload::SessionMetadata metadata;
  metadata.summary = relay::SessionSummary{"/home/dev", "localhost"};
  return metadata;
}

TEST(LiveShareEndToEnd, JoinersMirrorTheHostShellAndTypeIntoIt) {
  RunningBroker broker;
  auto shell = start_shell();
  auto url = relay::parse_broker_url(fmt::format("ws://127.0.0.1:{}/ws", broker.port()), true);
  ASSERT_TRUE(url);
  shell.spawn.writer->write("echo before-share\n");
  ASSERT_TRUE(
      eventually([&] { return screen_text(*shell.terminal).find("before-share\n") != std::string::npos; }));

  auto share = create_share_room(
      {description(), "  pair session ", "Terminal", *url, true, shell.terminal, shell.spawn.writer, {}});
  ASSERT_TRUE(share) << share.error();
  const auto invite = (*share)->sharing()->record.with([](SharingState& s) { return *s.invite; });
  ASSERT_TRUE(invite);
  EXPECT_EQ(invite->label, "pair session");

  Joiner first(*invite);
  Joiner second(*invite);
  // After the bootstrap both mirrors show what the host shows.
  for (auto* joiner : {&first, &second}) {
    EXPECT_TRUE(eventually([&] { return screen_text(*joiner->terminal) == screen_text(*shell.terminal); }))
        << screen_text(*joiner->terminal) << "---\n"
        << screen_text(*shell.terminal);
  }
  EXPECT_TRUE(eventually([&] { return live_share_state_snapshot((*share)->sharing()).active_viewers == 2; }));

  // More output, and a joiner's typing reaching the host's child.
  const std::string typed = "echo typed-by-$((40+2))\n";
  ASSERT_TRUE(
      first.writer().write_all(std::span(reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size())));
  ASSERT_TRUE(
      eventually([&] { return screen_text(*shell.terminal).find("typed-by-42") != std::string::npos; }));
  for (auto* joiner : {&first, &second}) {
    EXPECT_TRUE(eventually([&] { return screen_text(*joiner->terminal) == screen_text(*shell.terminal); }))
        << screen_text(*joiner->terminal) << "---\n"
        << screen_text(*shell.terminal);
  }

  (*share)->stop_and_wait();
  EXPECT_EQ(live_share_state_snapshot((*share)->sharing()).status,
            SharingStatus(sharing_status::Ended{"sharing stopped"}));
  EXPECT_TRUE(eventually([&] { return !relay_connected(first.handle.relay); }));
  shell.spawn.writer->write("exit\n");
}

TEST(LiveShareEndToEnd, RoomLabelsAreTrimmedAndCutAtCharacterBoundaries) {
  EXPECT_EQ(invite_label(" \t\u3000 "), std::nullopt);
  EXPECT_EQ(invite_label(std::string(200, 'a'))->size(), 128u);
  std::string cut_inside(127, 'a');
  cut_inside.append("\xc3\xa9");  // é spans bytes 128 and 129
  EXPECT_EQ(invite_label(cut_inside), std::string(127, 'a'));
}

}  // namespace
}  // namespace velbrin::live_share
