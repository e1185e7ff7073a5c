// The session host's one-line exchange over a real loopback connection: requests reach the
// desktop through the channel, answers come back unchanged, and every refusal has its code.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <poll.h>

#include "session_host/host_connection.h"
#include "session_host/line_gatherer.h"
#include "session_host/session_host.h"
#include "session_host/session_host_records.h"
#include "session_host_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::session_host {
namespace {

using host_testing::exchange;
using host_testing::read_whole_file;
using host_testing::StandInDesktop;

// Replies are compared byte for byte, so member order, the explicit null and the final newline all
// count. The session id is the one answer_accepted() hands out.
constexpr std::string_view kAccepted = R"({"accepted":true,"session_id":"velbrin:3","error":null})"
                                       "\n";

// Doubled braces are literal braces to fmt and the single pair takes the code: "x" gives
// {"accepted":false,"session_id":null,"error":"x"} and a newline.
std::string refusal(std::string_view code) {
  return fmt::format(R"({{"accepted":false,"session_id":null,"error":"{}"}})"
                     "\n",
                     code);
}

// A request line for the token, with `request` as the inner record.
std::string line_with(std::string_view token, std::string_view request) {
  // Nothing is escaped or checked, so tests can pass broken inner records. No newline is added
  // either: callers choose "\n", "\r\n" or the end of the stream.
  return fmt::format(R"({{"token":"{}","request":{}}})", token, request);
}

constexpr std::string_view kRequest =
    R"({"manager_id":"manager-alpha","run":{"run_id":"run-1","task_revision":3,"launch_id":"launch-1"},)"
    R"("registry_root":"/srv/registry","catalog_path":null})";

// Gives each test its own host in its own folder and takes the token from the descriptor that host
// wrote, as a client would. SetUp starts no desktop, so a test that needs an answer calls
// answer_with() or answer_accepted() before it sends. The folder is declared before the host and
// so outlives it.
class SessionHostExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two durations come from virtual methods. That works here because SetUp runs on the
    // finished object; in the base constructor a derived fixture's override would not be used yet.
    auto started = start_session_host(SessionHostSettings{folder_.path(), answer_wait(), line_deadline()});
    // A fatal failure in SetUp makes gtest skip the test body, so tests can use host_ without
    // checking it.
    ASSERT_TRUE(started) << started.error();
    host_.emplace(std::move(*started));
    auto descriptor = read_descriptor(read_whole_file(host_->descriptor_path()));
    ASSERT_TRUE(descriptor);
    token_ = descriptor->token;
  }
  void TearDown() override {
    desktop_.reset();
    host_.reset();
  }
  virtual std::chrono::milliseconds answer_wait() const { return kAnswerWait; }
  virtual std::chrono::milliseconds line_deadline() const { return kConnectionTimeout; }

  void answer_with(StandInDesktop::Answer answer) { desktop_.emplace(host_->requests(), std::move(answer)); }
  void answer_accepted() {
    answer_with([](const SessionHostRequest&) {
      return SessionHostResponse{true, std::string("velbrin:3"), std::nullopt};
    });
  }
  // Each call is a separate exchange on the host's port. An empty result means that the host
  // closed without replying; end_sending marks the end of the stream after the bytes.
  std::string send(std::string_view bytes, bool end_sending = false) {
    return exchange(host_->port(), bytes, end_sending);
  }

  testing_support::TempFolder folder_;
  std::optional<SessionHost> host_;
  std::optional<StandInDesktop> desktop_;
  std::string token_;
};

TEST_F(SessionHostExchange, ARequestReachesTheDesktopAndItsAnswerComesBack) {
  answer_accepted();
  EXPECT_EQ(send(line_with(token_, kRequest) + "\n"), kAccepted);

  // The revision is 2^64 - 1, the largest unsigned 64-bit value; a reader that went through a
  // signed integer or a double would not return it intact. The id also exercises a digit and an
  // underscore.
  const std::string with_catalog =
      R"({"manager_id":"manager-beta_2","run":{"run_id":"r","task_revision":18446744073709551615,)"
      R"("launch_id":"l"},"registry_root":"/srv/registry","catalog_path":"/home/u/projects.toml"})";
  EXPECT_EQ(send(line_with(token_, with_catalog) + "\n"), kAccepted);

  const std::vector<SessionHostRequest> received = desktop_->received();
  // Fatal on purpose: the lines below index both entries.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0],
            (SessionHostRequest{"manager-alpha", {"run-1", 3, "launch-1"}, "/srv/registry", {}}));
  EXPECT_EQ(received[1], (SessionHostRequest{"manager-beta_2",
                                             {"r", 18446744073709551615u, "l"},
                                             "/srv/registry",
                                             std::filesystem::path("/home/u/projects.toml")}));
}

TEST_F(SessionHostExchange, TheDesktopsRefusalIsRelayedUnchanged) {
  answer_with([](const SessionHostRequest&) {
    return SessionHostResponse{false, std::nullopt, std::string("velbrin_session_capacity")};
  });
  EXPECT_EQ(send(line_with(token_, kRequest) + "\n"), refusal("velbrin_session_capacity"));
}

TEST_F(SessionHostExchange, LinesAreCheckedBeforeTheyReachTheDesktop) {
  answer_accepted();
  std::string other_token = token_;
  // Changes the last character only, and always to a different one: 'a' becomes 'b', anything else
  // becomes 'a'. The length stays the same, so the contents must be compared to refuse it.
  other_token.back() = other_token.back() == 'a' ? 'b' : 'a';
  const std::string request_with =
      R"({"manager_id":"%s","run":{"run_id":"r","task_revision":1,"launch_id":"l"},)"
      R"("registry_root":"/r","catalog_path":null})";
  const auto request_for = [&](std::string_view id) {
    std::string text = request_with;
    // The marker is plain text here, not a printf format; 2 is its length. If it were missing,
    // find would return npos and replace would throw.
    text.replace(text.find("%s"), 2, id);
    return text;
  };
  struct Case {
    std::string name;
    std::string bytes;
    std::string reply;
  };
  // The replies also fix the order of the checks: malformed JSON with a wrong token is an invalid
  // request, not an unauthorized one, so parsing comes first. Unknown members are refused at the
  // top level and inside the request but skipped inside the run. A left-out catalog_path is
  // accepted, as the skipped-member case shows, so the negative revision is what fails in the case
  // before it. The array form gives the members by position.
  const std::vector<Case> cases = {
      {"one character of the token differs", line_with(other_token, kRequest) + "\n", refusal(kUnauthorized)},
      {"a shorter token", line_with(token_.substr(1), kRequest) + "\n", refusal(kUnauthorized)},
      {"malformed JSON", R"({"token":")" + token_ + "\",\n", refusal(kInvalidRequest)},
      {"malformed JSON with a wrong token",
       R"({"token":"x","request":)"
       "\n",
       refusal(kInvalidRequest)},
      {"an empty line", "\n", refusal(kInvalidRequest)},
      {"an extra top-level member",
       fmt::format(R"({{"token":"{}","request":{},"extra":1}})", token_, kRequest) + "\n",
       refusal(kInvalidRequest)},
      {"an extra member inside the request",
       line_with(token_, std::string(kRequest.substr(0, kRequest.size() - 1)) + R"(,"more":true})") + "\n",
       refusal(kInvalidRequest)},
      {"a repeated member",
       fmt::format(R"({{"token":"{0}","token":"{0}","request":{1}}})", token_, kRequest) + "\n",
       refusal(kInvalidRequest)},
      {"a missing request", fmt::format(R"({{"token":"{}"}})", token_) + "\n", refusal(kInvalidRequest)},
      {"text after the object", line_with(token_, kRequest) + " {}\n", refusal(kInvalidRequest)},
      {"a Manager ID of 8 bytes", line_with(token_, request_for("manager-")) + "\n",
       refusal(kInvalidRequest)},
      {"a Manager ID with an upper-case letter", line_with(token_, request_for("manager-Alpha")) + "\n",
       refusal(kInvalidRequest)},
      {"a negative task revision",
       line_with(token_,
                 R"({"manager_id":"manager-a","run":{"run_id":"r","task_revision":-1,"launch_id":"l"},)"
                 R"("registry_root":"/r"})") +
           "\n",
       refusal(kInvalidRequest)},
      {"an extra member inside the run is skipped",
       line_with(token_, R"({"manager_id":"manager-a","run":{"run_id":"r","task_revision":1,"launch_id":"l",)"
                         R"("note":[1,2]},"registry_root":"/r"})") +
           "\n",
       std::string(kAccepted)},
      {"a CR LF ending", line_with(token_, kRequest) + "\r\n", std::string(kAccepted)},
      {"the array form", fmt::format(R"(["{}",["manager-a",["r",1,"l"],"/r",null]])", token_) + "\n",
       std::string(kAccepted)},
  };
  for (const Case& c : cases) EXPECT_EQ(send(c.bytes), c.reply) << c.name;
}

TEST_F(SessionHostExchange, ALineEndedByTheEndOfTheStreamIsComplete) {
  answer_accepted();
  // No newline is sent, so the end of the stream is what completes the line.
  EXPECT_EQ(send(line_with(token_, kRequest), true), kAccepted);
}

TEST_F(SessionHostExchange, AClientThatSendsNothingDoesNotStopTheHost) {
  answer_accepted();
  // A stream that ends before any byte is treated like an empty line and still gets a reply.
  EXPECT_EQ(send("", true), refusal(kInvalidRequest));
  { auto silent = host_testing::connect_loopback(host_->port()); }  // closed at once
  EXPECT_EQ(send(line_with(token_, kRequest) + "\n"), kAccepted);
}

TEST_F(SessionHostExchange, TheLineLimitCountsTheNewline) {
  answer_accepted();
  const std::string line = line_with(token_, kRequest);
  // Spaces after the JSON object are allowed, so padding changes the length without making the
  // request invalid. With a limit of 10 and a 6-byte line this adds 3 spaces and the newline,
  // exactly 10 bytes.
  std::string longest = line + std::string(kRequestLineLimit - 1 - line.size(), ' ') + "\n";
  ASSERT_EQ(longest.size(), kRequestLineLimit);
  EXPECT_EQ(send(longest), kAccepted);

  // One more space than above, so the newline is the first byte past the limit.
  std::string too_long = line + std::string(kRequestLineLimit - line.size(), ' ') + "\n";
  EXPECT_EQ(send(too_long), "");  // closed without a reply
  // Here no newline comes at all: the limit also holds for a line that only the end of the stream
  // would complete.
  EXPECT_EQ(send(line + std::string(kRequestLineLimit, ' '), true), "");

  EXPECT_EQ(send(line_with(token_, kRequest) + "\n"), kAccepted);  // and the host goes on
}

TEST_F(SessionHostExchange, BytesThatAreNotUtf8GetNoReply) {
  answer_accepted();
  // The byte 0xff never occurs in UTF-8. The token and the JSON structure are otherwise good, so
  // this byte alone turns the answer into silence, unlike malformed JSON, which gets a refusal.
  const std::string line = line_with(token_,
                                     "{\"manager_id\":\"manager-a\",\"run\":{\"run_id\":\"r\xff\","
                                     "\"task_revision\":1,\"launch_id\":\"l\"},\"registry_root\":\"/r\"}");
  EXPECT_EQ(send(line + "\n"), "");
}

TEST_F(SessionHostExchange, ADroppedCallIsATimeOutAtOnce) {
  // Returning nullopt drops the call unanswered. With its reply sender gone the host has nothing
  // left to wait for.
  answer_with([](const SessionHostRequest&) { return std::nullopt; });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(send(line_with(token_, kRequest) + "\n"), refusal(kSessionHostTimeout));
  // Half the full wait tells an early end from a wait that ran out, with time to spare on a slow
  // machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, kAnswerWait / 2);
}

// Shortens the answer wait to 200 ms so that a test can really let it run out.
class SessionHostShortWait : public SessionHostExchange {
 protected:
  std::chrono::milliseconds answer_wait() const override { return std::chrono::milliseconds(200); }
};

TEST_F(SessionHostShortWait, ALateAnswerIsDiscardedAndTheNextRequestIsServed) {
  std::mutex lock;
  std::vector<SessionHostCall> held;
  std::atomic<int> seen{0};
  // Declared after everything it uses, so even when an assertion returns early the jthread is
  // stopped and joined before the lock and the held calls are destroyed.
  std::jthread desktop([&](std::stop_token stop) {
    while (!stop.stop_requested()) {
      // The 20 ms bound brings the loop back to check its stop token when no call comes.
      auto next =
          host_->requests()->receive_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
      if (!next.call) continue;
      // fetch_add returns the old value, so only the first call sees 0 and is held. Keeping it
      // alive matters: a dropped call would end the host's wait at once instead of letting the 200
      // ms pass.
      if (seen.fetch_add(1) == 0) {
        std::lock_guard guard(lock);
        held.push_back(std::move(*next.call));  // answered too late, below
      } else {
        send_session_host_response(next.call->reply, SessionHostResponse{true, std::string("velbrin:3"), {}});
      }
    }
  });
  EXPECT_EQ(send(line_with(token_, kRequest) + "\n"), refusal(kSessionHostTimeout));
  {
    std::lock_guard guard(lock);
    ASSERT_EQ(held.size(), 1u);
    // The host has given up on this call, so sending reports false. The request below then has to
    // receive its own "velbrin:3", not this "velbrin:9".
    EXPECT_FALSE(held[0].reply.send(SessionHostResponse{true, std::string("velbrin:9"), {}}));
  }
  EXPECT_EQ(send(line_with(token_, kRequest) + "\n"), kAccepted);
  desktop.request_stop();
}

// Whether the host has closed the connection (bytes it sent are skipped), waiting up to `wait`.
bool closed_by_host(int fd, std::chrono::milliseconds wait) {
  pollfd watched{fd, POLLIN, 0};
  // A timeout (0) and a failed poll (negative) both count as not closed.
  if (::poll(&watched, 1, static_cast<int>(wait.count())) <= 0) return false;
  char byte;
  // Zero is an orderly close and a negative result an error such as a reset; both count as closed.
  return ::recv(fd, &byte, 1, MSG_PEEK) <= 0;
}

TEST_F(SessionHostExchange, ASlowClientDoesNotHoldUpOthers) {
  answer_accepted();
  std::vector<os::UniqueFd> slow;
  // Occupies one connection fewer than there are workers: with 4 workers, 3 slow clients. Writing
  // i + 1 avoids the unsigned wrap that subtracting from a count of zero would cause.
  for (std::size_t i = 0; i + 1 < kConnectionWorkers; ++i) {
    slow.push_back(host_testing::connect_loopback(host_->port()));
    ASSERT_TRUE(slow.back().valid());
    // Five bytes of an unfinished line. MSG_NOSIGNAL makes a closed peer an error return instead
    // of a SIGPIPE that would end the test program.
    ASSERT_EQ(::send(slow.back().get(), "{\"tok", 5, MSG_NOSIGNAL), 5);
  }
  EXPECT_EQ(send(line_with(token_, kRequest) + "\n"), kAccepted);
  // The slow ones were still being read while the request was served.
  for (const auto& fd : slow) EXPECT_FALSE(closed_by_host(fd.get(), std::chrono::milliseconds(0)));
}

// A line deadline far beyond the test: a worker tied to a silent connection would never come back.
class SessionHostPatientDeadline : public SessionHostExchange {
 protected:
  std::chrono::milliseconds line_deadline() const override { return std::chrono::hours(1); }
};

TEST_F(SessionHostPatientDeadline, ConnectionsWithoutATokenDoNotDelayARealRequest) {
  answer_accepted();
  std::vector<os::UniqueFd> idle;
  // The first eight send nothing; the next eight send the start of a line that has no token in it.
  for (int i = 0; i < 8; ++i) {
    idle.push_back(host_testing::connect_loopback(host_->port()));
    ASSERT_TRUE(idle.back().valid());
  }
  for (int i = 0; i < 8; ++i) {
    idle.push_back(host_testing::connect_loopback(host_->port()));
    ASSERT_TRUE(idle.back().valid());
    ASSERT_EQ(::send(idle.back().get(), "{\"request\":", 11, MSG_NOSIGNAL), 11);
  }
  // Twice as many idle connections as workers, none of them finished: the request is answered
  // all the same, while they are all still being read.
  for (int round = 0; round < 3; ++round) EXPECT_EQ(send(line_with(token_, kRequest) + "\n"), kAccepted);
  for (const auto& fd : idle) EXPECT_FALSE(closed_by_host(fd.get(), std::chrono::milliseconds(0)));
}

TEST_F(SessionHostPatientDeadline, AFloodOfSilentConnectionsGivesWayToNewOnes) {
  answer_accepted();
  std::vector<os::UniqueFd> flood;
  // Opens 40 connections more than kReadConnections, so at least the 40 oldest have to go, and
  // those are checked below. The ones after them are left unchecked, except for the newest.
  for (std::size_t i = 0; i < kReadConnections + 40; ++i) {
    flood.push_back(host_testing::connect_loopback(host_->port()));
    ASSERT_TRUE(flood.back().valid());
  }
  EXPECT_EQ(send(line_with(token_, kRequest) + "\n"), kAccepted);
  // The ones waiting longest were let go; the latest are still being read.
  for (std::size_t i = 0; i < 40; ++i)
    EXPECT_TRUE(closed_by_host(flood[i].get(), std::chrono::seconds(20))) << "connection " << i;
  EXPECT_FALSE(closed_by_host(flood.back().get(), std::chrono::milliseconds(0)));
}

class SessionHostShortDeadline : public SessionHostExchange {
 protected:
  std::chrono::milliseconds line_deadline() const override { return std::chrono::milliseconds(500); }
};

TEST_F(SessionHostShortDeadline, TricklingBytesDoNotExtendTheDeadline) {
  answer_accepted();
  const std::string line = line_with(token_, kRequest) + "\n";
  os::UniqueFd trickle = host_testing::connect_loopback(host_->port());
  ASSERT_TRUE(trickle.valid());
  const auto start = std::chrono::steady_clock::now();
  bool closed = false;
  for (std::size_t i = 0; i < line.size() && !closed; ++i) {
    (void)::send(trickle.get(), line.data() + i, 1, MSG_NOSIGNAL);
    // The check also sets the pace, waiting up to 100 ms after each byte. Against a 500 ms
    // deadline the close should come after about five bytes; a deadline restarted by each byte
    // would never run out.
    closed = closed_by_host(trickle.get(), std::chrono::milliseconds(100));
    // Ends a failing run early: the line is over 200 bytes, so sending all of it at this pace
    // would take more than 20 seconds.
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) break;
  }
  EXPECT_TRUE(closed);
  // Well before the bytes would have run out (one every 100 ms), with room for a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  // A prompt client is served as before.
  EXPECT_EQ(send(line), kAccepted);
}

TEST(SessionHostAnswer, AClosedDesktopChannelIsUnavailable) {
  auto [sender, receiver] = make_request_channel();
  // Ends the receiving side while the sender lives on, as when the desktop has stopped taking
  // requests.
  receiver.reset();
  const std::string line = line_with(std::string(64, 'a'), kRequest);
  // Called directly, without a socket. The line carries the expected token and a valid request, so
  // the closed channel is the only reason left to refuse.
  EXPECT_EQ(answer_request_line(line, std::string(64, 'a'), sender, kAnswerWait),
            host_refusal(kSessionHostUnavailable));
}

}  // namespace
}  // namespace velbrin::session_host
