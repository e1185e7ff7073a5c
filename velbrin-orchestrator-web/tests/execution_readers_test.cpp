/*
 * Feeds JSON text to the readers for previewing an execution, retiring a preparation and
 * confirming a stopped run. Text first goes through read_body_value, and the parsed value is then
 * handed to one reader, which gives a typed request or an error. Accepted bodies are checked by
 * their fields, refused ones only by the lack of a result. Bodies come as objects with named
 * members or as arrays whose order decides the meaning.
 */
#include <gtest/gtest.h>

#include "orchestrator_web/execution_readers.h"

namespace velbrin::orchestrator_web {
namespace {

// The text has to parse here, so a refusal seen by a test comes from the request reader and not
// from malformed JSON.
RecordResult<manager::ExecutionRequest> preview_of(std::string_view text) {
  auto value = read_body_value(text);
  EXPECT_TRUE(value) << text;
  return read_execution_preview_request(*value);
}

// Bare members without braces, so that more can be appended. The task revision is 2^64 - 1, the
// largest unsigned 64-bit value; passing it through a signed integer or a double would change it.
constexpr std::string_view kChecks =
    R"("task_id":"t","task_revision":18446744073709551615,"expected_configuration_revision":2,"expected_ledger_revision":3)";

// A non-empty argument has to bring its own leading comma, since the text is joined as it stands.
std::string preview_with(std::string_view members) {
  return "{" + std::string(kChecks) + std::string(members) + "}";
}

TEST(ExecutionReaders, PreviewRequestForms) {
  const auto full = preview_of(preview_with(R"(,"agent":"ClaudeCode","transport":"native_command")"));
  ASSERT_TRUE(full) << full.error();
  EXPECT_EQ(full->checks.task_id, "t");
  EXPECT_EQ(full->checks.task_revision, 18446744073709551615u);
  EXPECT_EQ(full->checks.expected_configuration_revision, 2u);
  EXPECT_EQ(full->checks.expected_ledger_revision, 3u);
  EXPECT_EQ(full->agent, manager::ManagerAgentKind::ClaudeCode);
  EXPECT_EQ(full->transport, manager::ExecutionTransport::native_command);

  // Leaving the optional members out and giving them as null must both end as an empty optional.
  for (const auto* none : {"", R"(,"agent":null,"transport":null)"}) {
    const auto left_open = preview_of(preview_with(none));
    ASSERT_TRUE(left_open) << none;
    EXPECT_FALSE(left_open->agent);
    EXPECT_FALSE(left_open->transport);
  }
  // A transport can be a plain string or an object whose single key is the name, with null or an
  // empty object as its value.
  for (const auto* tui : {R"({"tui":null})", R"({"tui":{}})", R"("tui")"}) {
    const auto read = preview_of(preview_with(R"(,"transport":)" + std::string(tui)));
    ASSERT_TRUE(read) << tui;
    EXPECT_EQ(read->transport, manager::ExecutionTransport::tui);
  }
  // The array form starts with the transport, then the four checks, and ends with the agent.
  const auto array = preview_of(R"(["interactive","t",1,2,3,"Codex"])");
  ASSERT_TRUE(array);
  EXPECT_EQ(array->transport, manager::ExecutionTransport::interactive);
  EXPECT_EQ(array->agent, manager::ManagerAgentKind::Codex);
}

TEST(ExecutionReaders, PreviewRequestRefusals) {
  // Near misses of the accepted forms: a payload under the name, no name, two names, a number,
  // wrong case, a repeated member and an unknown one. The five-element array lacks the agent,
  // which only the object form may leave out.
  const std::string refused[] = {
      preview_with(R"(,"transport":{"tui":1})"),
      preview_with(R"(,"transport":{})"),
      preview_with(R"(,"transport":{"tui":null,"interactive":null})"),
      preview_with(R"(,"transport":0)"),
      preview_with(R"(,"transport":"TUI")"),
      preview_with(R"(,"agent":"claude_code")"),
      preview_with(R"(,"transport":null,"transport":"tui")"),
      preview_with(R"(,"extra":1)"),
      R"(["interactive","t",1,2,3])",
      R"({"task_id":"t","task_revision":-1,"expected_configuration_revision":2,"expected_ledger_revision":3})",
      R"({"task_id":"t","task_revision":1.5,"expected_configuration_revision":2,"expected_ledger_revision":3})",
      R"({"task_id":null,"task_revision":1,"expected_configuration_revision":2,"expected_ledger_revision":3})",
      R"({"task_revision":1,"expected_configuration_revision":2,"expected_ledger_revision":3})",
  };
  for (const auto& text : refused) EXPECT_FALSE(preview_of(text)) << text;
}

TEST(ExecutionReaders, RetireAndConfirmRecords) {
  const auto value = [](std::string_view text) { return read_body_value(text).value(); };
  // An unknown member inside the run is skipped, even with nested content, and empty evidence is
  // accepted as given.
  const auto confirm = read_confirm_stopped_request(
      value(R"({"request_id":"s","expected_configuration_revision":1,"expected_ledger_revision":2,)"
            R"("run":{"run_id":"r","task_revision":3,"launch_id":"l","extra":{"x":[1]}},"evidence":""})"));
  ASSERT_TRUE(confirm) << confirm.error();
  EXPECT_EQ(confirm->run, (manager::RunRef{"r", 3, "l"}));
  EXPECT_EQ(confirm->evidence, "");

  const auto retire = read_retire_preparation_request(value(R"(["q",1,2,["r",3,"l"]])"));
  ASSERT_TRUE(retire) << retire.error();
  EXPECT_EQ(retire->request_id, "q");
  EXPECT_EQ(retire->run.launch_id, "l");

  // Unlike the run, the request itself tolerates no unknown member. The run must be present with
  // its three parts, and a null launch_id counts as missing.
  const std::string refused_retire[] = {
      R"({"request_id":"q","expected_configuration_revision":1,"expected_ledger_revision":2,"run":["r",3,"l"],"x":1})",
      R"({"request_id":"q","expected_configuration_revision":1,"expected_ledger_revision":2,"run":null})",
      R"({"request_id":"q","expected_configuration_revision":1,"expected_ledger_revision":2,"run":{"run_id":"r","task_revision":3}})",
      R"({"request_id":"q","expected_configuration_revision":1,"expected_ledger_revision":2,"run":{"run_id":"r","task_revision":3,"launch_id":null}})",
      R"(["q",1,2])",
  };
  for (const auto& text : refused_retire) EXPECT_FALSE(read_retire_preparation_request(value(text))) << text;
  // The array form of the run is valid, as the retire request above shows, which leaves the null
  // evidence as the reason for refusal.
  EXPECT_FALSE(read_confirm_stopped_request(value(
      R"({"request_id":"s","expected_configuration_revision":1,"expected_ledger_revision":2,"run":["r",3,"l"],"evidence":null})")));
}

}  // namespace
}  // namespace velbrin::orchestrator_web
