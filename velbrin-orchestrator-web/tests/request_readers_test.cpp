/*
 * Checks the readers behind the "resolve", "request" and "execution_log" commands, all reached
 * through read_api_command. Small helpers wrap the part under test in an otherwise valid body, so
 * a refusal points to that part. The tables put accepted and refused spellings side by side, and a
 * few accepted ones are opened to see where their values ended up.
 */
#include <gtest/gtest.h>

#include "orchestrator_web/api_command.h"

namespace velbrin::orchestrator_web {
namespace {

// The valid run and message reference that the bodies below are built from.
const std::string kRun = R"({"run_id":"r","task_revision":1,"launch_id":"l"})";
const std::string kRef =
    R"({"id":"m1","sequence":3,"attribution":{"task_id":"t","task_revision":1,"run":null}})";

std::string resolve_body(std::string_view request) {
  return R"({"action":"resolve","manager_id":"manager-a","request":)" + std::string(request) + "}";
}
std::string request_body(std::string_view message) {
  return R"({"action":"request","manager_id":"manager-a","request":{"request_id":"q","expected_configuration_revision":1,"expected_ledger_revision":2,"message":)" +
         std::string(message) + "}}";
}

TEST(ResolveRequestReader, FormsAndDefaults) {
  // The ledger revision stands before the configuration revision here, to show that an object's
  // members are matched by name and not by order.
  auto object = read_api_command(resolve_body(
      R"({"processing_id":"p","expected_ledger_revision":2,"expected_configuration_revision":1,"messages":[)" +
      kRef + R"(]})"));
  ASSERT_TRUE(object) << object.error();
  const auto& request = std::get<command::Resolve>(*object).request;
  EXPECT_EQ(request.processing_id, "p");
  EXPECT_EQ(request.expected_configuration_revision, 1u);
  EXPECT_EQ(request.expected_ledger_revision, 2u);
  ASSERT_EQ(request.messages.size(), 1u);
  EXPECT_EQ(request.messages[0].sequence, 3u);
  EXPECT_FALSE(request.messages[0].attribution.run);
  // The body has no answers member, which reads as an empty list.
  EXPECT_TRUE(request.answers.empty());

  // The array form puts the revisions before the identifier.
  auto array =
      read_api_command(resolve_body(R"([1,2,"p",[["m1",3,["t",1,["r",1,"l"]]]],[["m1","reply","yes"]]])"));
  ASSERT_TRUE(array) << array.error();
  // Array forms nest: the reference holds an attribution, which in turn holds the run whose
  // launch_id is checked below.
  const auto& from_array = std::get<command::Resolve>(*array).request;
  EXPECT_EQ(from_array.messages[0].attribution.run->launch_id, "l");
  EXPECT_EQ(from_array.answers[0].reply_id, "reply");
}

TEST(ResolveRequestReader, Refusals) {
  // Messages are required even when empty; answers may be left out of an object but may not be
  // null. The attribution ["t",1] is refused because an array must keep the place of the run, even
  // if only with null. The run with an extra "x" is refused here, although the run of an
  // execution_log command accepts unknown members.
  const std::string refused[] = {
      R"([1,2,"p"])",
      R"([1,2,"p",[],[],null])",
      R"({"expected_configuration_revision":1,"expected_ledger_revision":2,"processing_id":"p"})",
      R"({"expected_configuration_revision":1,"expected_ledger_revision":2,"processing_id":"p","messages":null})",
      R"({"expected_configuration_revision":1,"expected_ledger_revision":2,"processing_id":"p","messages":[],"answers":null})",
      R"({"expected_configuration_revision":1,"expected_ledger_revision":2,"processing_id":"p","messages":[],"x":1})",
      R"({"expected_configuration_revision":-1,"expected_ledger_revision":2,"processing_id":"p","messages":[]})",
      R"({"expected_configuration_revision":1,"expected_ledger_revision":2,"processing_id":"p","messages":[{"id":"m","sequence":1,"attribution":null}]})",
      R"({"expected_configuration_revision":1,"expected_ledger_revision":2,"processing_id":"p","messages":[{"id":"m","sequence":1,"attribution":["t",1]}]})",
      R"({"expected_configuration_revision":1,"expected_ledger_revision":2,"processing_id":"p","messages":[["m",1,["t",1,{"run_id":"r","task_revision":1,"launch_id":null}]]]})",
      R"({"expected_configuration_revision":1,"expected_ledger_revision":2,"processing_id":"p","messages":[["m",1,["t",1,{"run_id":"r","task_revision":1,"launch_id":"l","x":0}]]]})",
      R"({"expected_configuration_revision":1,"expected_ledger_revision":2,"processing_id":"p","messages":[],"answers":[["q","r"]]})",
  };
  for (const auto& request : refused) EXPECT_FALSE(read_api_command(resolve_body(request))) << request;
}

TEST(OutboxRequestReader, Messages) {
  // Each message is paired with whether it must be accepted. In an object a follow_up may leave
  // out run and previous, but the array form needs both places, so five elements are one too few.
  // Giving run twice is refused even though both are null.
  const std::pair<std::string, bool> cases[] = {
      {R"({"kind":"follow_up","task_id":"t","task_revision":1,"run":null,"previous":null,"body":"hi"})",
       true},
      {R"({"task_id":"t","task_revision":1,"body":"hi","kind":"follow_up"})", true},
      {R"({"kind":"follow_up","task_id":"t","task_revision":1,"run":)" + kRun + R"(,"previous":)" + kRef +
           R"(,"body":""})",
       true},
      {R"(["follow_up","t",1,null,null,"hi"])", true},
      {R"(["follow_up","t",1,null,"hi"])", false},
      {R"({"kind":"follow_up","task_id":"t","task_revision":1,"run":null,"run":null,"body":"hi"})", false},
      {R"({"kind":"follow_up","task_id":"t","task_revision":1,"body":"hi","note":""})", false},
      {R"({"kind":"Follow_up","task_id":"t","task_revision":1,"body":"hi"})", false},
      {R"({"kind":1,"run":)" + kRun + R"(,"body":"stop"})", true},
      {R"({"kind":2,"run":)" + kRun + R"(,"body":"stop"})", false},
      {R"({"kind":"cancel_request","body":"stop"})", false},
      {R"({"kind":"cancel_request","run":null,"body":"stop"})", false},
      {R"("follow_up")", false},
  };
  // The body around the message stays the same, so the message alone decides the outcome.
  for (const auto& [message, accepted] : cases) {
    EXPECT_EQ(read_api_command(request_body(message)).has_value(), accepted) << message;
  }
  // The same message is accepted just below, so the refusal is due to the extra member next to it.
  EXPECT_FALSE(read_api_command(
      R"({"action":"request","manager_id":"manager-a","request":{"request_id":"q","expected_configuration_revision":1,"expected_ledger_revision":2,"message":["cancel_request",)" +
      kRun + R"(,"stop"],"extra":0}})"));
  auto cancel = read_api_command(request_body(R"(["cancel_request",)" + kRun + R"(,"stop"])"));
  ASSERT_TRUE(cancel) << cancel.error();
  const auto& message = std::get<command::Request>(*cancel).request.message;
  // std::get throws if the message was read as another kind, so this checks the kind as well as
  // the run.
  EXPECT_EQ(std::get<manager::outbox_message::CancelRequest>(message).run.run_id, "r");
}

TEST(RunRefReader, ExecutionRunsSkipUnknownMembers) {
  // An unknown member is skipped whatever it holds, and even when it appears twice, as "note"
  // does. A known member given twice is refused, and so is an array with a fourth element.
  const std::pair<std::string, bool> cases[] = {
      {kRun, true},
      {R"({"run_id":"r","task_revision":1,"launch_id":"l","note":[1,{"x":null}],"note":0})", true},
      {R"(["r",1,"l"])", true},
      {R"(["r",1,"l",null])", false},
      {R"({"run_id":"r","task_revision":1})", false},
      {R"({"run_id":"r","run_id":"r","task_revision":1,"launch_id":"l"})", false},
      {"null", false},
  };
  for (const auto& [run, accepted] : cases) {
    const std::string body = R"({"action":"execution_log","manager_id":"manager-a","run":)" + run + "}";
    auto command = read_api_command(body);
    EXPECT_EQ(command.has_value(), accepted) << run;
    // Refused bodies leave no command to look into. The accepted ones all carry launch "l",
    // whichever form they came in.
    if (command) {
      EXPECT_EQ(std::get<command::ExecutionLog>(*command).run.launch_id, "l");
    }
  }
}

}  // namespace
}  // namespace velbrin::orchestrator_web
