// A host sharing a real shell on a pseudo-terminal with two joiners through a broker running in
// this process on a loopback port.

#include <gtest/gtest.h>

#include <thread>

#include "cut_proxy.h"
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
    engine =
        std::thread(run_share_joiner, JoinerSessionInputs{std::move(*room), invite, handle, input, wakeup});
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

  // A size change reaches the joiners in stream order.
  ASSERT_TRUE(session::resize_shared_terminal(*shell.terminal, 100, 30));
  shell.spawn.writer->write("echo resized\n");
  for (auto* joiner : {&first, &second}) {
    EXPECT_TRUE(eventually([&] {
      std::lock_guard lock(joiner->terminal->screen()->mutex);
      return joiner->terminal->screen()->screen.cols == 100 && joiner->terminal->screen()->screen.rows == 30;
    }));
    EXPECT_TRUE(eventually([&] { return screen_text(*joiner->terminal) == screen_text(*shell.terminal); }));
  }

  (*share)->stop_and_wait();
  EXPECT_EQ(live_share_state_snapshot((*share)->sharing()).status,
            SharingStatus(sharing_status::Ended{"sharing stopped"}));
  EXPECT_TRUE(eventually([&] { return !relay_connected(first.handle.relay); }));
  shell.spawn.writer->write("exit\n");
}

std::string status_text(const SharingStatus& status) {
  if (const auto* reconnecting = std::get_if<sharing_status::Reconnecting>(&status))
    return fmt::format("reconnecting {}: {}", reconnecting->attempt, reconnecting->message);
  if (const auto* ended = std::get_if<sharing_status::Ended>(&status)) return "ended: " + ended->reason;
  return "live";
}

std::string invite_url(std::uint16_t port) { return fmt::format("ws://127.0.0.1:{}/ws", port); }

bool shows(const session::Terminal& terminal, std::string_view text) {
  return screen_text(terminal).find(text) != std::string::npos;
}

std::unique_ptr<ShareHandle> share_shell(const HostShell& shell, std::uint16_t port) {
  auto url = relay::parse_broker_url(invite_url(port), true);
  EXPECT_TRUE(url);
  auto share = create_share_room(
      {description(), "pair", "Terminal", *url, true, shell.terminal, shell.spawn.writer, {}});
  EXPECT_TRUE(share) << share.error();
  return std::move(*share);
}

relay::Invite invite_of(const ShareHandle& share) {
  return *share.sharing()->record.with([](SharingState& s) { return *s.invite; });
}

TEST(LiveShareEndToEnd, DroppedConnectionsResumeAndScreensMatchAgain) {
  RunningBroker broker;
  testing::CutProxy proxy(broker.port());
  auto shell = start_shell();
  auto share = share_shell(shell, proxy.port());
  Joiner first(invite_of(*share));
  Joiner second(invite_of(*share));
  for (auto* joiner : {&first, &second})
    ASSERT_TRUE(eventually([&] { return screen_text(*joiner->terminal) == screen_text(*shell.terminal); }));

  const auto cut_at = std::chrono::steady_clock::now();
  proxy.cut_all();
  ASSERT_TRUE(eventually([&] {
    return std::holds_alternative<sharing_status::Reconnecting>(
        live_share_state_snapshot(share->sharing()).status);
  }));
  ASSERT_TRUE(eventually(
      [&] {
        return std::holds_alternative<sharing_status::Live>(
            live_share_state_snapshot(share->sharing()).status);
      },
      30s))
      << status_text(live_share_state_snapshot(share->sharing()).status);
  shell.spawn.writer->write("echo after-the-drop\n");
  ASSERT_TRUE(eventually([&] { return shows(*shell.terminal, "after-the-drop\n"); }));
  for (auto* joiner : {&first, &second}) {
    EXPECT_TRUE(
        eventually([&] { return screen_text(*joiner->terminal) == screen_text(*shell.terminal); }, 30s))
        << screen_text(*joiner->terminal) << "---\n"
        << screen_text(*shell.terminal);
    EXPECT_TRUE(eventually([&] {
      return relay_state_snapshot(joiner->handle.relay).status == RelayStatus(relay_status::Connected{});
    }));
  }
  std::fprintf(stderr, "[live_share] reconnect after a dropped connection: %lld ms\n",
               static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - cut_at)
                                          .count()));
  share->stop_and_wait();
  shell.spawn.writer->write("exit\n");
}

TEST(LiveShareEndToEnd, ARestartedBrokerHasLostTheRoomSoSharingEnds) {
  std::optional<RunningBroker> broker(std::in_place);
  testing::CutProxy proxy(broker->port());
  auto shell = start_shell();
  auto share = share_shell(shell, proxy.port());
  Joiner joiner(invite_of(*share));
  ASSERT_TRUE(eventually([&] { return screen_text(*joiner.terminal) == screen_text(*shell.terminal); }));

  broker.reset();
  RunningBroker restarted;
  proxy.set_target(restarted.port());
  const SharingStatus room_lost = sharing_status::Ended{"Live Share room is already closed"};
  EXPECT_TRUE(
      eventually([&] { return live_share_state_snapshot(share->sharing()).status == room_lost; }, 30s))
      << fmt::format("{}", live_share_state_snapshot(share->sharing()).status.index());
  EXPECT_TRUE(eventually(
      [&] {
        return relay_state_snapshot(joiner.handle.relay).status ==
               RelayStatus(relay_status::Disconnected{"Live Share room is already closed"});
      },
      30s));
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
