// A host sharing a real shell on a pseudo-terminal with two joiners through a broker running in
// this process on a loopback port.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "cut_proxy.h"
#include "share_fixture.h"
#include "tests/support/broker_client.h"

namespace velbrin::share_engine {
namespace {

using namespace std::chrono_literals;
using broker::testing::RunningBroker;

using namespace testing;

// The stages build on one another: text printed before sharing has to reach the joiners with the
// bootstrap, later output through the live stream, and a joiner's typing travels the other way to
// the host's child. Screens are polled until they match because output crosses the shell, the host
// and the broker before a mirror shows it.
TEST(LiveShareEndToEnd, JoinersMirrorTheHostShellAndTypeIntoIt) {
  RunningBroker broker;
  auto shell = start_shell();
  auto url = relay::parse_broker_url(fmt::format("ws://127.0.0.1:{}/ws", broker.port()), true);
  ASSERT_TRUE(url);
  shell.spawn.writer->write("echo before-share\n");
  ASSERT_TRUE(
      eventually([&] { return screen_text(*shell.terminal).find("before-share\n") != std::string::npos; }));

  // The label has blanks around it on purpose: the invite checked below must carry it trimmed.
  auto share = create_share_room(
      {description(), "  pair session ", "Terminal", *url, true, shell.terminal, shell.spawn.writer, {}});
  ASSERT_TRUE(share) << share.error();
  // The lambda returns by value, so this keeps a copy taken out of the record, not a reference
  // into it.
  const auto invite =
      (*share)->sharing()->record.with([](share_state::SharingState& s) { return *s.invite; });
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
  EXPECT_TRUE(eventually(
      [&] { return share_state::live_share_state_snapshot((*share)->sharing()).active_viewers == 2; }));
  // Joiners learn the room's presence from the broker too.
  for (auto* joiner : {&first, &second}) {
    // `viewers` is optional. Comparing it with a filled optional makes an unset value count as
    // "not yet", with nothing to dereference while the broker's message is on its way.
    EXPECT_TRUE(eventually([&] {
      return share_state::relay_state_snapshot(joiner->handle.relay).viewers ==
             std::optional(share_state::RelayViewers{2, 2});
    }));
  }

  // More output, and a joiner's typing reaching the host's child.
  const std::string typed = "echo typed-by-$((40+2))\n";
  // The shell echoes the typed command as `$((40+2))`. Only running it prints `typed-by-42`, so
  // finding that text proves the input reached the child and was executed, not merely displayed.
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
  // Gives the final comparison a line that was written after the grid became 100 by 30.
  shell.spawn.writer->write("echo resized\n");
  for (auto* joiner : {&first, &second}) {
    EXPECT_TRUE(eventually([&] {
      // Columns and rows are read under one lock, so the check cannot pair the columns of one size
      // with the rows of another.
      std::lock_guard lock(joiner->terminal->screen()->mutex);
      return joiner->terminal->screen()->screen.cols == 100 && joiner->terminal->screen()->screen.rows == 30;
    }));
    EXPECT_TRUE(eventually([&] { return screen_text(*joiner->terminal) == screen_text(*shell.terminal); }));
  }

  (*share)->stop_and_wait();
  // Read once, without polling: the host's record must already be ended when stop_and_wait
  // returns. The joiners hear of it through the broker, so they are polled.
  EXPECT_EQ(share_state::live_share_state_snapshot((*share)->sharing()).status,
            share_state::SharingStatus(share_state::sharing_status::Ended{"sharing stopped"}));
  // The joiners end with the host's reason instead of trying to come back.
  for (auto* joiner : {&first, &second}) {
    EXPECT_TRUE(eventually([&] {
      return share_state::relay_state_snapshot(joiner->handle.relay).status ==
             share_state::RelayStatus(share_state::relay_status::Disconnected{"sharing stopped"});
    }));
  }
  // Stopping the share is not relied on to end the shell, which is told to exit separately.
  shell.spawn.writer->write("exit\n");
}

// Wording for a failed assertion. Whatever is neither Reconnecting nor Ended reads as "live", so a
// new alternative in the variant would need its own branch here.
std::string status_text(const share_state::SharingStatus& status) {
  if (const auto* reconnecting = std::get_if<share_state::sharing_status::Reconnecting>(&status))
    return fmt::format("reconnecting {}: {}", reconnecting->attempt, reconnecting->message);
  if (const auto* ended = std::get_if<share_state::sharing_status::Ended>(&status))
    return "ended: " + ended->reason;
  return "live";
}

TEST(LiveShareEndToEnd, DroppedConnectionsResumeAndScreensMatchAgain) {
  RunningBroker broker;
  testing::CutProxy proxy(broker.port());
  auto shell = start_shell();
  // The host is given the proxy's port and the joiners follow its invite, which puts all three
  // connections where one cut_all call reaches them.
  auto share = share_shell(shell, proxy.port());
  Joiner first(invite_of(*share));
  Joiner second(invite_of(*share));
  for (auto* joiner : {&first, &second})
    ASSERT_TRUE(eventually([&] { return screen_text(*joiner->terminal) == screen_text(*shell.terminal); }));

  const auto cut_at = std::chrono::steady_clock::now();
  // Must be read before the cut. Taken afterwards, it could already include a quick reconnect, and
  // the wait for three more would never be met. With three connections so far, the wait is for a
  // total of six.
  const auto connections_before = proxy.accepted();
  proxy.cut_all();
  // The host and both joiners come back on new connections (a resume can be too quick to watch).
  ASSERT_TRUE(eventually([&] { return proxy.accepted() >= connections_before + 3; },
                         velbrin::testing_support::kHangDeadline));
  ASSERT_TRUE(eventually(
      [&] {
        // An accepted connection is not yet a resumed share, so the Live status is awaited
        // separately before the marker is printed. The marker can then reach the joiners only over
        // the new connections.
        return std::holds_alternative<share_state::sharing_status::Live>(
            share_state::live_share_state_snapshot(share->sharing()).status);
      },
      velbrin::testing_support::kHangDeadline))
      << status_text(share_state::live_share_state_snapshot(share->sharing()).status);
  shell.spawn.writer->write("echo after-the-drop\n");
  ASSERT_TRUE(eventually([&] { return shows(*shell.terminal, "after-the-drop\n"); }));
  for (auto* joiner : {&first, &second}) {
    EXPECT_TRUE(eventually([&] { return screen_text(*joiner->terminal) == screen_text(*shell.terminal); },
                           velbrin::testing_support::kHangDeadline))
        << screen_text(*joiner->terminal) << "---\n"
        << screen_text(*shell.terminal);
    EXPECT_TRUE(eventually([&] {
      return share_state::relay_state_snapshot(joiner->handle.relay).status ==
             share_state::RelayStatus(share_state::relay_status::Connected{});
    }));
  }
  // The time runs from just before the cut to this point, so it includes the echo and the screen
  // comparisons. It is printed for information and nothing is asserted about it.
  std::fprintf(stderr, "[live_share] reconnect after a dropped connection: %lld ms\n",
               static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - cut_at)
                                          .count()));
  share->stop_and_wait();
  shell.spawn.writer->write("exit\n");
}

// The joiner's counterpart of status_text: Disconnected is worded as "ended", and whatever is left
// reads as "connected".
std::string relay_status_text(const share_state::RelayStatus& status) {
  if (const auto* reconnecting = std::get_if<share_state::relay_status::Reconnecting>(&status))
    return fmt::format("reconnecting {}: {}", reconnecting->attempt, reconnecting->message);
  if (const auto* ended = std::get_if<share_state::relay_status::Disconnected>(&status))
    return "ended: " + ended->reason;
  return "connected";
}

TEST(LiveShareEndToEnd, ARestartedBrokerHasLostTheRoomSoSharingEnds) {
  // Held in an optional so that this broker can be destroyed in the middle of the test while the
  // proxy and both sessions live on.
  std::optional<RunningBroker> broker(std::in_place);
  testing::CutProxy proxy(broker->port());
  auto shell = start_shell();
  auto share = share_shell(shell, proxy.port());
  Joiner joiner(invite_of(*share));
  ASSERT_TRUE(eventually([&] { return screen_text(*joiner.terminal) == screen_text(*shell.terminal); }));

  broker.reset();
  RunningBroker restarted;
  // The host and the joiner keep dialling the proxy's port. Only the target behind it changes, so
  // their retries reach the new broker, which has never heard of the room.
  proxy.set_target(restarted.port());
  const share_state::SharingStatus room_lost =
      share_state::sharing_status::Ended{"Live Share room is already closed"};
  EXPECT_TRUE(
      eventually([&] { return share_state::live_share_state_snapshot(share->sharing()).status == room_lost; },
                 velbrin::testing_support::kHangDeadline))
      << fmt::format("{}", share_state::live_share_state_snapshot(share->sharing()).status.index());
  // The joined session ends too: with the broker's own reason when its closing word arrived
  // before the connection went, else with the restarted broker's answer to the rejoin.
  EXPECT_TRUE(eventually(
      [&] {
        // One snapshot serves both comparisons; two separate reads could see the status change in
        // between.
        const share_state::RelayStatus status = share_state::relay_state_snapshot(joiner.handle.relay).status;
        return status == share_state::RelayStatus(
                             share_state::relay_status::Disconnected{"Live Share broker shut down"}) ||
               status == share_state::RelayStatus(
                             share_state::relay_status::Disconnected{"Live Share room is already closed"});
      },
      velbrin::testing_support::kHangDeadline))
      << relay_status_text(share_state::relay_state_snapshot(joiner.handle.relay).status);
  shell.spawn.writer->write("exit\n");
}

// The joined pane is drawn for the host's output alone: the terminal asks for its paced content
// redraw, as a local session's does, and the session state is not touched.
TEST(LiveShareEndToEnd, HostOutputIsDrawnInTheJoinedPaneWithoutAStateChange) {
  RunningBroker broker;
  auto shell = start_shell();
  auto share = share_shell(shell, broker.port());
  // The counters are atomic because the callbacks can run on other threads while the test reads
  // them. They are declared before `joined`, which is therefore destroyed first, so the captured
  // references stay valid during its teardown.
  std::atomic<int> state_redraws{0};
  std::atomic<int> content_redraws{0};
  std::atomic<int> other_redraws{0};
  auto joined = join_share(
      invite_of(*share), {}, [&] { ++state_redraws; },
      [&](session::RedrawClass kind) {
        // The conditional picks one of two counters by reference and increments it. A redraw of
        // any other class is thus recorded instead of being lost.
        ++(kind == session::RedrawClass::paced_content ? content_redraws : other_redraws);
      });
  ASSERT_TRUE(joined) << joined.error();
  const auto& terminal = *(*joined)->terminal();
  ASSERT_TRUE(eventually([&] { return screen_text(terminal) == screen_text(*shell.terminal); }));
  // Joining itself changed the relay's state; nothing else may.
  ASSERT_TRUE(eventually([&] {
    // Waits for a quiet spell: the count must be the same before and after 100 ms. If it goes from
    // 3 to 4 meanwhile, the attempt fails and the next starts from the new value. Both baselines
    // below depend on this.
    const int seen = state_redraws;
    std::this_thread::sleep_for(100ms);
    return state_redraws == seen;
  }));
  const int states = state_redraws;
  const int contents = content_redraws;

  shell.spawn.writer->write("echo drawn-$((6*7))\n");
  EXPECT_TRUE(eventually([&] { return shows(terminal, "drawn-42"); }));
  // Content redraws are compared with a baseline because drawing the first screen may have asked
  // for some. `other_redraws` has no baseline: it must stay at zero from the moment of joining.
  EXPECT_GT(content_redraws.load(), contents);
  EXPECT_EQ(state_redraws.load(), states);
  EXPECT_EQ(other_redraws.load(), 0);
  shell.spawn.writer->write("exit\n");
}

TEST(LiveShareEndToEnd, RoomLabelsAreTrimmedAndCutAtCharacterBoundaries) {
  // The ideographic space U+3000 is trimmed like the ASCII blanks, and a label with nothing left
  // becomes no label, not an empty one.
  EXPECT_EQ(invite_label(" \t\u3000 "), std::nullopt);
  EXPECT_EQ(invite_label(std::string(200, 'a'))->size(), 128u);
  // 127 letters plus a two-byte character make 129 bytes. Cutting at 128 would leave half of the
  // character, so it is dropped whole and 127 bytes remain.
  std::string cut_inside(127, 'a');
  cut_inside.append("\xc3\xa9");  // é spans bytes 128 and 129
  EXPECT_EQ(invite_label(cut_inside), std::string(127, 'a'));
}

}  // namespace
}  // namespace velbrin::share_engine
