/*
 * Follows a session host's calls from the request channel to the app messages they become, and
 * back to the client that sent them. The subscription is made from the app's current host, and its
 * recipe holds a stream body that posts through a StreamContext, played here by a recording one.
 * Some tests run the body directly on a bare channel, and the last one goes through a real
 * loopback socket. A body ends either when its channel is closed and drained or when its context
 * is stopped, so each test has to arrange one of the two before it can finish.
 */
#include "orchestrator/session_host_subscription.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/app_state.h"
#include "app/message_families.h"
#include "orchestrator/session_host_request.h"
#include "os/unique_fd.h"
#include "session_host/session_host.h"
#include "testing/temp_folder.h"

namespace velbrin::orchestrator {
namespace {

using namespace std::chrono_literals;
using session_host::SessionHost;
using session_host::SessionHostSettings;

// Collects what the stream posts; `on_emit` stands for the update loop.
class RecordingContext final : public runtime::StreamContext {
 public:
  std::function<void(const runtime::AppMessage&)> on_emit;
  std::stop_source stop;

  // The callback runs before the lock is taken, so it may call messages() without locking the same
  // mutex twice. It also means a message is recorded only after the callback has returned.
  bool emit(runtime::AppMessage message) override {
    if (on_emit) on_emit(message);
    std::lock_guard guard(lock_);
    messages_.push_back(std::move(message));
    return true;
  }
  bool try_emit(runtime::AppMessage message) override { return emit(std::move(message)); }
  bool try_emit_at_delivery(std::function<std::optional<runtime::AppMessage>()> make) override {
    std::optional<runtime::AppMessage> message = make();
    return !message || emit(std::move(*message));
  }
  // Sleeps until the deadline even if a stop is requested meanwhile; the stop shows only in the
  // result.
  bool wait_until(runtime::Clock::time_point deadline) override {
    std::this_thread::sleep_until(deadline);
    return !stopped();
  }
  bool stopped() const override { return stop.stop_requested(); }
  std::stop_token stop_token() const override { return stop.get_token(); }

  // Returns a copy made under the lock, so a test can read it while a stream thread is still
  // emitting.
  std::vector<runtime::AppMessage> messages() {
    std::lock_guard guard(lock_);
    return messages_;
  }

 private:
  std::mutex lock_;
  std::vector<runtime::AppMessage> messages_;
};

SessionHost host_in(const std::filesystem::path& folder) {
  auto host = session_host::start_session_host(SessionHostSettings{folder});
  if (!host) ADD_FAILURE() << host.error();
  return std::move(*host);
}

// Everything but the run id is fixed, so a second call with the same id builds an equal request to
// compare against.
SessionHostRequest request_for(std::string run_id) {
  return SessionHostRequest{"manager-gui", {std::move(run_id), 1, "launch"}, "/registry", std::nullopt};
}

TEST(SessionHostSubscription, PresentWhileTheHostRunsWithTheChannelAsItsIdentity) {
  app::App app;
  EXPECT_FALSE(session_host_subscription(app));

  testing_support::TempFolder first_folder;
  testing_support::TempFolder second_folder;
  app.session_host = std::make_shared<SessionHost>(host_in(first_folder.path()));
  const auto first = session_host_subscription(app);
  ASSERT_TRUE(first);
  EXPECT_EQ(session_host_subscription(app)->key, first->key);
  EXPECT_TRUE(std::holds_alternative<runtime::StreamRecipe>(first->recipe));

  // The new host is built while the app still owns the first one, hence the two folders. The key
  // has to change with the host, or the two streams could not be told apart.
  app.session_host = std::make_shared<SessionHost>(host_in(second_folder.path()));
  EXPECT_NE(session_host_subscription(app)->key, first->key);
}

TEST(SessionHostSubscription, EveryCallBecomesOneMessageUntilTheChannelCloses) {
  auto [sender, receiver] = session_host::make_request_channel();
  auto [reply_a, answer_a] = session_host::make_reply_channel();
  auto [reply_b, answer_b] = session_host::make_reply_channel();
  // Both calls are queued first, then the sender is moved into a block that ends at once, which
  // closes the channel. That lets the body run on the test's own thread; with a live sender it
  // would go on waiting.
  ASSERT_TRUE(sender.send(session_host::SessionHostCall{request_for("run-a"), reply_a}));
  ASSERT_TRUE(sender.send(session_host::SessionHostCall{request_for("run-b"), reply_b}));
  { session_host::RequestSender closed = std::move(sender); }

  RecordingContext context;
  session_host_request_body(receiver)(context);  // returns once the channel is closed and empty

  const std::vector<runtime::AppMessage> messages = context.messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0],
            runtime::AppMessage(panes::SessionHostRequestArrived{request_for("run-a"), reply_a}));
  EXPECT_EQ(messages[1],
            runtime::AppMessage(panes::SessionHostRequestArrived{request_for("run-b"), reply_b}));
}

TEST(SessionHostSubscription, AStoppedStreamEndsWhileTheChannelIsOpen) {
  auto [sender, receiver] = session_host::make_request_channel();
  RecordingContext context;
  // The sender stays in scope, so the channel remains open and the stop request is what ends the
  // body.
  std::thread stream([&, receiver = receiver] { session_host_request_body(receiver)(context); });
  std::this_thread::sleep_for(30ms);
  const auto start = std::chrono::steady_clock::now();
  context.stop.request_stop();
  stream.join();
  // A body that ignored the stop would hang in join() above; this bound catches one that notices
  // it late.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_TRUE(context.messages().empty());
}

// Sends one line and returns what the peer writes until it closes the connection. Any failed
// connect gives "<refused>", whatever the cause.
std::string exchange_line(std::uint16_t port, const std::string& line) {
  os::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return "<refused>";
  ::send(fd.get(), line.data(), line.size(), MSG_NOSIGNAL);
  std::string reply;
  char buffer[1024];
  // A reply may arrive in several pieces; zero (closed) or a negative count (error) ends the loop.
  for (ssize_t count; (count = ::recv(fd.get(), buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, count);
  return reply;
}

TEST(SessionHostSubscription, AClientsRequestIsAnsweredThroughTheMessage) {
  testing_support::TempFolder folder;
  app::App app;
  app.session_host = std::make_shared<SessionHost>(host_in(folder.path()));
  std::ifstream descriptor_file(app.session_host->descriptor_path());
  std::stringstream descriptor_text;
  descriptor_text << descriptor_file.rdbuf();
  const auto descriptor = session_host::read_descriptor(descriptor_text.str());
  ASSERT_TRUE(descriptor);

  RecordingContext context;
  // Runs on the stream thread inside emit, so the waiting client is answered from there.
  context.on_emit = [](const runtime::AppMessage& message) {
    const auto* arrived = message.get_if<panes::SessionHostRequestArrived>();
    ASSERT_NE(arrived, nullptr);
    send_session_host_response(
        arrived->reply, SessionHostResponse{true, "velbrin:" + arrived->request.run.run_id, std::nullopt});
  };
  std::optional<runtime::Subscription> row = session_host_subscription(app);
  ASSERT_TRUE(row);
  std::thread stream([&] { std::get<runtime::StreamRecipe>(row->recipe).body(context); });

  const std::string line = R"({"token":")" + descriptor->token +
                           R"(","request":{"manager_id":"manager-gui","run":{"run_id":"7","task_revision":1,)"
                           R"("launch_id":"launch"},"registry_root":"/registry"}})"
                           "\n";
  // A failed check must not return here: leaving with the thread still joinable would terminate
  // the process, so this is not an ASSERT.
  EXPECT_EQ(exchange_line(app.session_host->port(), line),
            R"({"accepted":true,"session_id":"velbrin:7","error":null})"
            "\n");
  context.stop.request_stop();
  stream.join();
  // Counted after the join, because the client can have its answer before emit records the
  // message.
  ASSERT_EQ(context.messages().size(), 1u);
}

}  // namespace
}  // namespace velbrin::orchestrator
