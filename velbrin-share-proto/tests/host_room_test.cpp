/*
 * Drives a BridgeHostRoom through the lifetimes of its requests and checks the accepted steps as
 * well as the refusals, the latter by error code. bound_room() gives a room already bound to one
 * executor and one location, and the small builders fix the fields that a test does not vary.
 * Commands go in through admit_execute and report through take_event; file operations go in
 * through admit and report through take_report. Both kinds must report started before a result is
 * taken. The room keeps its state from one statement to the next, so the order of lines inside a
 * test matters.
 */
#include <gtest/gtest.h>

#include "relay/host_room.h"

namespace velbrin::relay {
namespace {

using Code = AgentBridgeRoomError;

ShareId id_of(std::uint8_t fill) {
  ShareId id;
  id.bytes.fill(fill);
  return id;
}

// The executor the room is bound to. An event handed in under another id, such as id_of(2), is
// refused with ForeignResult.
const ShareId kExecutor = id_of(1);

BridgeHostRoom bound_room() {
  BridgeHostRoom room;
  // One location that permits all three operations, with 5000 as its limit. The builders ask for
  // 1000, which fits; a request for 6000 is refused.
  room.bind({1,
             1,
             {{"ws",
               BridgeLocation::Workspace,
               "local",
               {BridgeOperation::Execute, BridgeOperation::ReadFile, BridgeOperation::WriteFile},
               5000}}},
            kExecutor);
  return room;
}

BridgeExecuteCommand execute(std::string id) { return {1, std::move(id), "run", "ws", "", {"ls"}, 1000}; }

BridgeCommandEvent output(std::string id, std::uint64_t seq, std::string text) {
  return {std::move(id), "run",
          BridgeEventOutput{seq, OutputStream::Stdout, Bytes(text.begin(), text.end())}};
}

// Carries the whole stdout text, not just a last piece, because the room checks it against the
// output it has already taken.
BridgeCommandEvent completed(std::string id, std::string out) {
  BridgeCompletion completion;
  completion.exit_code = 0;
  completion.stdout_data = Bytes(out.begin(), out.end());
  return {std::move(id), "run", completion};
}

TEST(HostRoom, ExecuteEventsInOrder) {
  auto room = bound_room();
  ASSERT_TRUE(room.admit_execute(execute("a")));
  // The first command blocks a second from admission on, even though it has not started yet.
  EXPECT_EQ(room.admit_execute(execute("b")).error(), Code::RequestPending);
  EXPECT_EQ(room.take_event(output("a", 1, "x"), kExecutor).error(), Code::EventOrder);  // before started
  ASSERT_TRUE(room.take_event({"a", "run", BridgeEventStarted{}}, kExecutor));
  // The refused event does not use up sequence 1: the next line sends 1 again from the bound
  // executor and is accepted.
  EXPECT_EQ(room.take_event(output("a", 1, "x"), id_of(2)).error(), Code::ForeignResult);
  ASSERT_TRUE(room.take_event(output("a", 1, "he"), kExecutor));
  // Sequences go up by one. After 1 the room expects 2, so 3 is a gap, and 2 is still taken after
  // the refusal.
  EXPECT_EQ(room.take_event(output("a", 3, "z"), kExecutor).error(), Code::EventOrder);
  ASSERT_TRUE(room.take_event(output("a", 2, "llo"), kExecutor));
  // The pieces "he" and "llo" make "hello". A completion with other text is refused but leaves the
  // request open, so the right one can still end it.
  EXPECT_EQ(room.take_event(completed("a", "other"), kExecutor).error(), Code::CompletionMismatch);
  auto done = room.take_event(completed("a", "hello"), kExecutor);
  ASSERT_TRUE(done && *done);
  EXPECT_TRUE(std::holds_alternative<BridgeCompletion>((*done)->outcome));
  EXPECT_EQ(room.admit_execute(execute("a")).error(), Code::RequestIdUsed);
}

// A room carries any number of requests one after the other; a refused one uses up no id.
TEST(HostRoom, ManyRequestsInTurnAndIdsStayUsed) {
  auto room = bound_room();
  for (int i = 0; i < 5000; ++i) {
    const std::string id = std::to_string(i);
    ASSERT_TRUE(room.admit_execute(execute(id))) << i;
    EXPECT_EQ(room.admit_execute(execute("waiting")).error(), Code::RequestPending);
    ASSERT_TRUE(room.take_event({id, "run", BridgeEventStarted{}}, kExecutor));
    ASSERT_TRUE(room.take_event(completed(id, ""), kExecutor));
  }
  // The newest id and one that is 999 requests older are both still known, so forgetting used ids
  // after a few hundred requests would fail here.
  EXPECT_EQ(room.admit_execute(execute("4999")).error(), Code::RequestIdUsed);
  EXPECT_EQ(room.admit_execute(execute("4000")).error(), Code::RequestIdUsed);
  ASSERT_TRUE(room.admit_execute(execute("waiting")));
}

TEST(HostRoom, OutputBoundAndLostExecutor) {
  auto room = bound_room();
  ASSERT_TRUE(room.admit_execute(execute("a")));
  ASSERT_TRUE(room.take_event({"a", "run", BridgeEventStarted{}}, kExecutor));
  // Two chunks of 65536 bytes make 131072, which still fits; the single byte after them does not.
  // The bound is on the sum, not on one event.
  std::string chunk(65536, 'x');
  ASSERT_TRUE(room.take_event(output("a", 1, chunk), kExecutor));
  ASSERT_TRUE(room.take_event(output("a", 2, chunk), kExecutor));
  EXPECT_EQ(room.take_event(output("a", 3, "y"), kExecutor).error(), Code::OutputTooLarge);
  // The refused output did not end the request, so a failure can still arrive. ExecutorLost after
  // the start becomes an unknown outcome, since nobody can tell how far the command got.
  auto lost = room.take_event({"a", "run", BridgeEventFailed{ClientExecutorErrorKind::ExecutorLost, "gone"}},
                              kExecutor);
  ASSERT_TRUE(lost && *lost);
  EXPECT_TRUE(std::holds_alternative<ExecuteOutcomeUnknown>((*lost)->outcome));
}

TEST(HostRoom, FileReportsAreBounded) {
  auto room = bound_room();
  ASSERT_TRUE(room.admit({1, "w", "run", "ws", BridgeOperation::WriteFile,
                          WriteFileArguments{"f", Bytes(5, 'x'), false}, 1000}));
  ASSERT_TRUE(room.take_report({"w", "run", BridgeOperation::WriteFile, BridgeEventStarted{}}, kExecutor));
  // The write was for 5 bytes, so a result that reports 4 contradicts it. The request stays
  // pending and the correct result is taken next.
  EXPECT_EQ(
      room.take_report({"w", "run", BridgeOperation::WriteFile, BridgeOperationResult{BridgeWriteResult{4}}},
                       kExecutor)
          .error(),
      Code::CompletionMismatch);
  ASSERT_TRUE(room.take_report(
      {"w", "run", BridgeOperation::WriteFile, BridgeOperationResult{BridgeWriteResult{5}}}, kExecutor));

  ASSERT_TRUE(room.admit({1, "r", "run", "ws", BridgeOperation::ReadFile, ReadFileArguments{"f", 3}, 1000}));
  ASSERT_TRUE(room.take_report({"r", "run", BridgeOperation::ReadFile, BridgeEventStarted{}}, kExecutor));
  // The read allows 3 bytes and this result brings 4.
  EXPECT_EQ(room.take_report({"r", "run", BridgeOperation::ReadFile,
                              BridgeOperationResult{BridgeReadResult{Bytes(4, 'x'), false}}},
                             kExecutor)
                .error(),
            Code::OutputTooLarge);
  // 6000 is over the limit of 5000 in bound_room(). The read "r" is still pending, but reads may
  // overlap, so the limit is what refuses this one.
  EXPECT_EQ(
      room.admit({1, "x", "run", "ws", BridgeOperation::ReadFile, ReadFileArguments{"f", 3}, 6000}).error(),
      Code::CapabilityNotPermitted);
  // "r" is unfinished when the room closes, yet the new command gets RoomClosed and not
  // RequestPending.
  room.close();
  EXPECT_EQ(room.admit_execute(execute("z")).error(), Code::RoomClosed);
}

BridgeOperationRequest read(std::string id) {
  return {1, std::move(id), "run", "ws", BridgeOperation::ReadFile, ReadFileArguments{"f", 3}, 1000};
}
BridgeOperationRequest write(std::string id) {
  return {1,
          std::move(id),
          "run",
          "ws",
          BridgeOperation::WriteFile,
          WriteFileArguments{"f", Bytes(2, 'x'), false},
          1000};
}
BridgeOperationEvent report(std::string id, BridgeOperation operation,
                            decltype(BridgeOperationEvent::body) body) {
  return {std::move(id), "run", operation, std::move(body)};
}
// The text must stay within the 3 bytes that read() asks for; "abc" just fits.
BridgeOperationResult read_result(std::string text) {
  return BridgeReadResult{Bytes(text.begin(), text.end()), true};
}

// Reads are pending side by side up to the bound and are answered in any order; a write or a
// command is pending only alone, and a refused request uses up no id.
TEST(HostRoom, ReadsArePendingSideBySideAndChangesAlone) {
  auto room = bound_room();
  // Four reads fill the room. The fifth read, the write and the command below all get the same
  // RequestPending.
  for (const char* id : {"r1", "r2", "r3", "r4"}) ASSERT_TRUE(room.admit(read(id))) << id;
  EXPECT_EQ(room.admit(read("r5")).error(), Code::RequestPending);
  EXPECT_EQ(room.admit(write("w")).error(), Code::RequestPending);
  EXPECT_EQ(room.admit_execute(execute("x")).error(), Code::RequestPending);

  // Each report goes to the read it names.
  ASSERT_TRUE(room.take_report(report("r3", BridgeOperation::ReadFile, BridgeEventStarted{}), kExecutor));
  EXPECT_EQ(
      room.take_report(report("r3", BridgeOperation::ReadFile, BridgeEventStarted{}), kExecutor).error(),
      Code::EventOrder);
  EXPECT_EQ(room.take_report(report("r2", BridgeOperation::ReadFile, read_result("abc")), kExecutor).error(),
            Code::EventOrder)
      << "r2 has not started";
  // An id that is not pending gives ResultMismatch, while a pending one in the wrong state gives
  // EventOrder.
  EXPECT_EQ(
      room.take_report(report("r9", BridgeOperation::ReadFile, BridgeEventStarted{}), kExecutor).error(),
      Code::ResultMismatch);
  // take_event is for commands. "r1" is pending, but as a read, so even a plain started event is
  // refused here.
  EXPECT_EQ(room.take_event({"r1", "run", BridgeEventStarted{}}, kExecutor).error(), Code::InvalidPayload);
  auto done = room.take_report(report("r3", BridgeOperation::ReadFile, read_result("abc")), kExecutor);
  ASSERT_TRUE(done && *done);
  EXPECT_EQ((*done)->request_id, "r3");
  EXPECT_EQ(room.admit(read("r3")).error(), Code::RequestIdUsed);
  ASSERT_TRUE(room.admit(read("r5"))) << "the finished read freed its place";

  // "r1" and "r2" were named in refused events above and still run their normal course, so those
  // refusals changed nothing.
  for (const char* id : {"r1", "r2", "r4", "r5"}) {
    ASSERT_TRUE(room.take_report(report(id, BridgeOperation::ReadFile, BridgeEventStarted{}), kExecutor));
    ASSERT_TRUE(room.take_report(report(id, BridgeOperation::ReadFile, read_result("")), kExecutor)) << id;
  }
  ASSERT_TRUE(room.admit(write("w")));
  EXPECT_EQ(room.admit(read("r6")).error(), Code::RequestPending) << "a read waits for the write before it";
  EXPECT_EQ(room.admit_execute(execute("x")).error(), Code::RequestPending);
}

}  // namespace
}  // namespace velbrin::relay
