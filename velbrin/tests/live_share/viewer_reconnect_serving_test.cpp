// A joiner whose broker went away keeps answering the application while its reconnect waits
// on a broker that accepts the connection and never answers: a file fetch hears back at once,
// typed input is refused, and closing the pane ends the session without waiting for the connect.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "cut_proxy.h"
#include "share_fixture.h"
#include "tests/support/broker_client.h"

namespace velbrin::share_engine {
namespace {

using namespace std::chrono_literals;
using broker::testing::RunningBroker;
using testing::CutProxy;
using testing::eventually;
using Clock = std::chrono::steady_clock;

// A loopback port whose connections are queued by the kernel and never read.
class SilentListener {
 public:
  SilentListener() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(::listen(socket_, 16), 0);
    EXPECT_EQ(::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size), 0);
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { ::close(socket_); }
  std::uint16_t port() const { return port_; }

 private:
  int socket_ = -1;
  std::uint16_t port_ = 0;
};

// A shell shared on a real broker, joined through a proxy that then loses the broker: the
// joiner's reconnect is left inside its connect, which would give up after ten seconds.
struct StalledReconnect {
  RunningBroker broker;
  CutProxy proxy{broker.port()};
  SilentListener silent;
  testing::HostShell shell = testing::start_shell();
  std::unique_ptr<ShareHandle> share = testing::share_shell(shell, broker.port());
  std::optional<testing::Joiner> joiner;
  RelayHandle handle;

  StalledReconnect() {
    relay::Invite invite = testing::invite_of(*share);
    invite.broker = *relay::parse_broker_url(testing::invite_url(proxy.port()), true);
    joiner.emplace(invite);
    handle = joiner->handle;
    const auto connections = proxy.accepted();
    proxy.set_target(silent.port());
    proxy.cut_all();
    EXPECT_TRUE(
        eventually([&] { return proxy.accepted() > connections; }, velbrin::testing_support::kHangDeadline));
    EXPECT_TRUE(eventually([&] { return reconnecting(); }, velbrin::testing_support::kHangDeadline));
  }
  ~StalledReconnect() {
    joiner.reset();
    share->stop_and_wait();
    shell.spawn.writer->write("exit\n");
  }
  bool reconnecting() const {
    return std::holds_alternative<share_state::relay_status::Reconnecting>(
        share_state::relay_state_snapshot(handle.relay).status);
  }
  share_state::RelayStatus status() const { return share_state::relay_state_snapshot(handle.relay).status; }
};

TEST(ViewerReconnectServing, AFileFetchIsAnsweredWhileTheConnectWaits) {
  StalledReconnect stalled;
  relay_command::FetchFile fetch{{}, {'a'}, 1, FetchGuard(stalled.handle.transfers)};
  auto reply = fetch.reply.get_future();
  ASSERT_TRUE(stalled.handle.commands->try_send(std::move(fetch)));
  ASSERT_EQ(reply.wait_for(3s), std::future_status::ready);
  const FetchReply answer = reply.get();
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "Live Share host is reconnecting");
  EXPECT_TRUE(stalled.reconnecting());
}

TEST(ViewerReconnectServing, TypedInputIsRefusedWhileReconnecting) {
  StalledReconnect stalled;
  const std::vector<std::uint8_t> keys{'l', 's', '\r'};
  auto written = stalled.joiner->writer().write_all(keys);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().text, "Live Share relay is disconnected");
  EXPECT_TRUE(stalled.reconnecting());
}

TEST(ViewerReconnectServing, ClosingThePaneEndsTheSessionWithoutWaitingForTheConnect) {
  StalledReconnect stalled;
  const auto closing = Clock::now();
  stalled.joiner.reset();
  EXPECT_LT(Clock::now() - closing, kBrokerConnectTimeout);
  EXPECT_TRUE(eventually(
      [&] {
        return stalled.status() ==
               share_state::RelayStatus(share_state::relay_status::Disconnected{"relay disconnected"});
      },
      3s));
}

}  // namespace
}  // namespace velbrin::share_engine
