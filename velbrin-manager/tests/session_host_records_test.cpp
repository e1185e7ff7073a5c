// The session host's records: strict readers and compact writers, and the request channel.
#include <gtest/gtest.h>

#include <stop_token>
#include <thread>

#include "session_host/host_token.h"
#include "session_host/request_channel.h"
#include "session_host/session_host_records.h"

namespace velbrin::session_host {
namespace {

// As long as a drawn token: 64 characters.
const std::string kToken(64, 'f');

TEST(SessionHostRecords, DescriptorReaderIsStrict) {
  struct Case {
    std::string text;
    bool valid;
  };
  // Members may come in any order with whitespace around the object, but none may be missing,
  // repeated or unknown. The number cases sit just past the field sizes: 65536 is one more than 16
  // bits hold and 4294967296 one more than 32 bits hold. 1.0 is refused because it is not written
  // as an integer. The array form needs exactly four elements.
  const std::vector<Case> cases = {
      {R"({"version":1,"pid":12,"port":4000,"token":"ab"})", true},
      {R"( {"token":"ab","port":4000,"pid":12,"version":1} )"
       "\n",
       true},
      {R"([1,12,4000,"ab"])", true},
      {R"({"version":1,"pid":12,"port":65536,"token":"ab"})", false},
      {R"({"version":1,"pid":4294967296,"port":1,"token":"ab"})", false},
      {R"({"version":-1,"pid":12,"port":1,"token":"ab"})", false},
      {R"({"version":1.0,"pid":12,"port":1,"token":"ab"})", false},
      {R"({"version":1,"pid":12,"port":1,"token":7})", false},
      {R"({"version":1,"pid":12,"port":1})", false},
      {R"({"version":1,"pid":12,"port":1,"token":"ab","x":null})", false},
      {R"({"version":1,"version":1,"pid":12,"port":1,"token":"ab"})", false},
      {R"({"version":1,"pid":12,"port":1,"token":"ab"}x)", false},
      {R"([1,12,4000])", false},
      {R"([1,12,4000,"ab",5])", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(read_descriptor(c.text).has_value(), c.valid) << c.text;
  // The table only checks whether reading succeeds; this checks that array positions land in the
  // right fields.
  EXPECT_EQ(*read_descriptor(R"([1,12,4000,"ab"])"), (Descriptor{1, 12, 4000, "ab"}));
}

TEST(SessionHostRecords, WritersAreCompactInMemberOrder) {
  // The descriptor text ends without a newline, whereas the response and request below end with
  // one because they travel as lines.
  EXPECT_EQ(*write_descriptor(Descriptor{1, 77, 5123, kToken}),
            R"({"version":1,"pid":77,"port":5123,"token":")" + kToken + R"("})");
  EXPECT_EQ(write_session_host_response(SessionHostResponse{true, std::string("velbrin:4"), std::nullopt}),
            R"({"accepted":true,"session_id":"velbrin:4","error":null})"
            "\n");
  const WireRequest request{"t", {"manager-x1", {"run", 5, "launch"}, "/r", std::nullopt}};
  EXPECT_EQ(*write_wire_request_line(request),
            R"({"token":"t","request":{"manager_id":"manager-x1","run":{"run_id":"run","task_revision":5,)"
            R"("launch_id":"launch"},"registry_root":"/r","catalog_path":null}})"
            "\n");
  // Round trip: the reader takes the writer's line with its newline, and the null catalog path
  // comes back as an empty optional.
  auto line = write_wire_request_line(request);
  EXPECT_EQ(*read_wire_request(*line), request);
}

TEST(SessionHostRecords, ResponseReaderNeedsAcceptedAndNothingElse) {
  // Members left out read the same as members that are null: both become empty optionals.
  EXPECT_EQ(*read_session_host_response(R"({"accepted":false})"),
            (SessionHostResponse{false, std::nullopt, std::nullopt}));
  EXPECT_EQ(*read_session_host_response(R"({"error":"busy","accepted":false,"session_id":null})"),
            (SessionHostResponse{false, std::nullopt, std::string("busy")}));
  // In turn: the required member missing, an unknown member, and a string where a boolean is
  // needed.
  EXPECT_FALSE(read_session_host_response(R"({"session_id":"s"})"));
  EXPECT_FALSE(read_session_host_response(R"({"accepted":true,"extra":1})"));
  EXPECT_FALSE(read_session_host_response(R"({"accepted":"yes"})"));
}

TEST(SessionHostRecords, TheManagerIdRuleIsPartOfTheRequestReader) {
  // Only the capital M breaks a rule; leaving out catalog_path is allowed.
  auto refused = read_wire_request(
      R"({"token":"t","request":{"manager_id":"Manager-x","run":{"run_id":"r","task_revision":1,)"
      R"("launch_id":"l"},"registry_root":"/r"}})");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message.find("invalid Manager ID"), std::string::npos) << refused.error().text();
}

TEST(SessionHostToken, ThirtyTwoRandomBytesInLowercaseHex) {
  auto first = draw_host_token();
  auto second = draw_host_token();
  ASSERT_TRUE(first && second);
  // Two hex digits for each of the 32 bytes.
  EXPECT_EQ(first->size(), 64u);
  EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos);
  // Two draws of 32 random bytes coincide with a chance of 1 in 2^256, so a match means that the
  // drawing is broken.
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(tokens_equal(*first, *first));
  EXPECT_FALSE(tokens_equal(*first, *second));
  // A 63-character prefix agrees in each position it has, so the lengths must count as well.
  EXPECT_FALSE(tokens_equal(*first, first->substr(0, 63)));
  EXPECT_FALSE(tokens_equal("", "a"));
}

SessionHostRequest sample_request() {
  return SessionHostRequest{"manager-a", {"r", 1, "l"}, "/r", std::nullopt};
}

TEST(SessionHostChannel, OneAnswerPerCallAndNoneAfterTheHostStoppedWaiting) {
  auto [sender, receiver] = make_reply_channel();
  // A copy shares the reply channel instead of opening a second one. An answer through either uses
  // it up, which is why the original's send below returns false.
  ReplySender copy = sender;
  EXPECT_EQ(copy, sender);
  EXPECT_TRUE(copy.send(SessionHostResponse{true, std::string("velbrin:1"), std::nullopt}));
  EXPECT_FALSE(sender.send(SessionHostResponse{}));
  // A zero wait is enough because the answer is already there.
  EXPECT_EQ(receiver.wait_for(std::chrono::milliseconds(0)),
            (SessionHostResponse{true, std::string("velbrin:1"), std::nullopt}));

  auto [late_sender, late_receiver] = make_reply_channel();
  // An expired wait does not close the channel by itself; here the receiver is then moved into a
  // short-lived variable, and its end is what makes the late send fail.
  EXPECT_FALSE(late_receiver.wait_for(std::chrono::milliseconds(10)));
  { auto gone = std::move(late_receiver); }
  EXPECT_FALSE(late_sender.send(SessionHostResponse{}));
  // A default-constructed sender has no channel, and sending on it reports false.
  EXPECT_FALSE(ReplySender().send(SessionHostResponse{}));
}

TEST(SessionHostChannel, TheWaitEndsWhenEverySenderIsGone) {
  auto [sender, receiver] = make_reply_channel();
  // The sender is moved, not copied, so the thread holds the only one. A copy left in the test
  // would keep the wait below going for its full 10 seconds. Assigning an empty sender releases it
  // after 20 ms.
  std::thread dropper([moved = std::move(sender)]() mutable {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    moved = ReplySender();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(receiver.wait_for(std::chrono::seconds(10)));
  // Five seconds lies well between the 20 ms release and the 10 second limit, so it tells the two
  // endings apart even on a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  dropper.join();
}

TEST(SessionHostChannel, RequestsArriveInOrderAndTheEndOfTheSenderClosesTheChannel) {
  auto [sender, receiver] = make_request_channel();
  auto [reply_a, answer_a] = make_reply_channel();
  auto [reply_b, answer_b] = make_reply_channel();
  SessionHostRequest second = sample_request();
  second.manager_id = "manager-b";
  // The reply sender is copied into the call, which keeps reply_a here for the comparison below.
  ASSERT_TRUE(sender.send(SessionHostCall{sample_request(), reply_a}));
  ASSERT_TRUE(sender.send(SessionHostCall{second, reply_b}));
  // Deadlines are points in time, so each wait needs a new one; a stored value would already have
  // passed by the later calls.
  const auto soon = [] { return std::chrono::steady_clock::now() + std::chrono::milliseconds(10); };
  auto first = receiver->receive_until(soon());
  ASSERT_EQ(first.status, RequestReceiver::Status::received);
  EXPECT_EQ(*first.call, (SessionHostCall{sample_request(), reply_a}));
  EXPECT_EQ(receiver->receive_until(soon()).call->request.manager_id, "manager-b");
  // An empty queue with a live sender is a timeout; the same empty queue after the sender has gone
  // is reported as closed.
  EXPECT_EQ(receiver->receive_until(soon()).status, RequestReceiver::Status::timed_out);
  { RequestSender gone = std::move(sender); }
  EXPECT_EQ(receiver->receive_until(soon()).status, RequestReceiver::Status::closed);
}

// A receiver waiting without a deadline wakes for a call, for the sender's end, or for its stop.
TEST(SessionHostChannel, AWaitWithoutDeadlineEndsWithACallTheEndOrAStop) {
  auto [sender, receiver] = make_request_channel();
  std::stop_source stop;
  auto [reply, answer] = make_reply_channel();
  // The channel's sender is used by reference and the reply is copied, so both are still at hand
  // afterwards.
  std::thread caller([&sender, reply = reply] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sender.send(SessionHostCall{sample_request(), reply});
  });
  const auto called = receiver->receive(stop.get_token());
  // Must come before the sender is moved away below, since the thread refers to it.
  caller.join();
  ASSERT_EQ(called.status, RequestReceiver::Status::received);
  EXPECT_EQ(*called.call, (SessionHostCall{sample_request(), reply}));

  std::thread stopper([&stop] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.request_stop();
  });
  // A stop is reported as timed_out, the same status as a passed deadline, and not as closed. A
  // caller that has to tell them apart must look at its stop token.
  EXPECT_EQ(receiver->receive(stop.get_token()).status, RequestReceiver::Status::timed_out);
  stopper.join();

  { RequestSender gone = std::move(sender); }
  // A default stop_token can never be stopped, so only the end of the sender can finish this wait.
  EXPECT_EQ(receiver->receive(std::stop_token()).status, RequestReceiver::Status::closed);
}

TEST(SessionHostChannel, CallsQueuedWhenTheReceiverGoesAreDropped) {
  auto [sender, receiver] = make_request_channel();
  auto [reply, answer] = make_reply_channel();
  // The move leaves the queued call with the only reply sender. Dropping the queue therefore drops
  // that sender too and ends the wait below; a copy kept here would hold it for 10 seconds.
  ASSERT_TRUE(sender.send(SessionHostCall{sample_request(), std::move(reply)}));
  receiver.reset();
  EXPECT_FALSE(answer.wait_for(std::chrono::seconds(10)));  // at once: the call is gone
  // The first reply sender was moved away, so the second attempt needs a new pair. With no
  // receiver left, send returns false instead of queueing the call.
  auto [other_reply, other_answer] = make_reply_channel();
  EXPECT_FALSE(sender.send(SessionHostCall{sample_request(), other_reply}));
}

}  // namespace
}  // namespace velbrin::session_host
