// The WebSocket client over TLS, against a TLS WebSocket peer on loopback whose certificate (for
// "localhost", in the fixtures) the client is told to trust through SSL_CERT_FILE.

#include <gtest/gtest.h>

#include <boost/asio/ssl/impl/src.hpp>

#include <fmt/format.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/websocket_client.h"

namespace velbrin::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

// Bounds connecting, writing and waiting for an event alike, so a stuck peer fails a test instead
// of hanging it.
constexpr std::chrono::seconds kDeadline{20};

std::string fixture(const char* name) { return std::string(VELBRIN_TEST_FIXTURES) + "/" + name; }

// Accepts one connection, upgrades it and sends back each message it reads until the client
// closes.
class TlsEchoPeer {
 public:
  // The socket is already listening when the thread starts, so a client may connect as soon as the
  // constructor returns, even if serve() has not reached its accept yet.
  TlsEchoPeer() {
    tls_.use_certificate_chain_file(fixture("localhost-cert.pem"));
    tls_.use_private_key_file(fixture("localhost-key.pem"), asio::ssl::context::pem);
    acceptor_.open(tcp::v4());
    // Port 0 has the system choose a free port, which port() reads back, so test runs do not
    // compete for a fixed one.
    acceptor_.bind({asio::ip::make_address("127.0.0.1"), 0});
    acceptor_.listen();
    thread_ = std::thread([this] { serve(); });
  }
  ~TlsEchoPeer() {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    // The thread works on the members through `this`, so it has to end before they are destroyed.
    if (thread_.joinable()) thread_.join();
  }
  std::string port() const { return std::to_string(acceptor_.local_endpoint().port()); }

 private:
  // Failures end the thread silently. For a client that refuses the certificate, the failed
  // handshake is the expected way out.
  void serve() {
    boost::system::error_code error;
    tcp::socket socket(ioc_);
    acceptor_.accept(socket, error);
    if (error) return;
    beast::websocket::stream<beast::ssl_stream<tcp::socket>> ws(std::move(socket), tls_);
    ws.next_layer().handshake(asio::ssl::stream_base::server, error);
    if (error) return;
    ws.accept(error);
    while (!error) {
      // A new buffer for each message, because a read appends to what the buffer already holds and
      // the echo would repeat earlier messages.
      beast::flat_buffer buffer;
      ws.read(buffer, error);
      if (error) return;
      // Replies in the kind that came in; otherwise a binary message would go back as text, the
      // stream's default.
      ws.text(ws.got_text());
      ws.write(buffer.data(), error);
    }
  }

  asio::io_context ioc_;
  asio::ssl::context tls_{asio::ssl::context::tls_server};
  tcp::acceptor acceptor_{ioc_};
  std::thread thread_;
};

// Collects the client's events for the test thread; `mutex` guards `events`.
struct Received {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<WebSocketEvent> events;

  // The closure keeps a pointer to this object, so the tests declare it before the client, which
  // is then destroyed first.
  WebSocketClient::Inbox inbox() {
    return [this](WebSocketEvent event) {
      std::lock_guard lock(mutex);
      events.push_back(std::move(event));
      arrived.notify_all();
    };
  }
  bool wait_for(std::size_t count) {
    std::unique_lock lock(mutex);
    // The predicate counts events that came before the wait began and ignores spurious wakeups.
    // The result is false if `count` is not reached within the deadline.
    return arrived.wait_for(lock, kDeadline, [&] { return events.size() >= count; });
  }
};

class TlsWebSocket : public ::testing::Test {
 protected:
  // OpenSSL looks this variable up when the client loads its default verify paths, so it must be
  // set before connect().
  void SetUp() override { ::setenv("SSL_CERT_FILE", fixture("localhost-cert.pem").c_str(), 1); }
  void TearDown() override { ::unsetenv("SSL_CERT_FILE"); }
};

TEST_F(TlsWebSocket, ATrustedPeerEchoesWhatTheClientSends) {
  TlsEchoPeer peer;
  Received received;
  auto client =
      WebSocketClient::connect({true, "localhost", peer.port(), "/ws"}, received.inbox(), kDeadline);
  ASSERT_TRUE(client) << client.error().message;
  const std::string text = "hello over TLS";
  ASSERT_TRUE((*client)->write(WebSocketMessageKind::Text, {text.begin(), text.end()}, kDeadline));
  ASSERT_TRUE(received.wait_for(1));
  std::lock_guard lock(received.mutex);
  EXPECT_EQ(received.events[0].kind, WebSocketEvent::Kind::Text);
  EXPECT_EQ(std::string(received.events[0].data.begin(), received.events[0].data.end()), text);
}

// The certificate names "localhost" alone: an address it does not name is refused, as is any
// peer when the certificate is not among the trusted ones.
TEST_F(TlsWebSocket, APeerWhoseCertificateDoesNotHoldIsRefused) {
  struct Case {
    const char* host;
    bool trusted;
  };
  for (const Case& c : {Case{"127.0.0.1", true}, Case{"localhost", false}}) {
    SCOPED_TRACE(fmt::format("{} trusted={}", c.host, c.trusted));
    // The untrusted case comes last because the changed variable stays in force until TearDown. An
    // absent file does not make loading the default paths fail, so the refusal still comes from
    // the handshake.
    if (!c.trusted) ::setenv("SSL_CERT_FILE", fixture("missing.pem").c_str(), 1);
    TlsEchoPeer peer;
    Received received;
    auto client = WebSocketClient::connect({true, c.host, peer.port(), "/ws"}, received.inbox(), kDeadline);
    ASSERT_FALSE(client);
    // Tells a refusal apart from a connection that merely ran out of time.
    EXPECT_FALSE(client.error().timed_out);
    EXPECT_NE(client.error().message.find("certificate verify failed"), std::string::npos)
        << client.error().message;
  }
}

}  // namespace
}  // namespace velbrin::net
