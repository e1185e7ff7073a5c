/*
 * Checks how outside signals from a running agent become observations of one run's turn. Claude's
 * hook calls arrive as small HTTP requests, are read into payloads and then judged against the
 * launch prompt, while Codex's rollout is judged line by line. Both judges carry state from one
 * event to the next, so the tables feed whole sequences in order and compare everything that came
 * out. The remaining tests cover the settings that point the hooks at the listener and the size
 * limit of the terminal transcript.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "native_session/claude_hooks.h"
#include "native_session/codex_rollout.h"
#include "native_session/hook_payload.h"
#include "native_session/interactive_session.h"
#include "testing/socket_io.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace std::chrono_literals;
namespace ob = observation;
using Observations = std::vector<InteractiveObservation>;

// The quotes around the path and the text outside ASCII make this a prompt that has to be
// JSON-encoded before it goes into a record.
constexpr std::string_view kPrompt = "请读取任务文件 \"/r/native-task.md\"，完成其中的 Velbrin 任务（run-1）";

HookPayload hook(std::string event, std::optional<std::string> prompt = std::nullopt,
                 std::optional<std::string> prompt_id = std::nullopt) {
  // Fields not named here stay empty, so a case shows just what its event carries.
  HookPayload payload{.session_id = "s", .cwd = "/p", .hook_event_name = std::move(event)};
  payload.prompt = std::move(prompt);
  payload.prompt_id = std::move(prompt_id);
  return payload;
}
// Works on its own copy, so a payload shared between cases is not changed.
HookPayload with_message(HookPayload payload, std::string message) {
  payload.last_assistant_message = std::move(message);
  return payload;
}

TEST(HookObservations, TheRunsTurnBecomesObservationsAndAnythingElseEndsOrIsIgnored) {
  const std::string prompt(kPrompt);
  const HookPayload submit = hook("UserPromptSubmit", prompt, "p1");
  const HookPayload tool = hook("PreToolUse", std::nullopt, "p1");
  const HookPayload stop = with_message(hook("Stop", std::nullopt, "p1"), "the answer");
  struct Case {
    std::string name;
    // Fed in this order to one turn; what a call yields depends on those before it.
    std::vector<HookPayload> calls;
    Observations expected;
  };
  // Longer than the 24,576 bytes a report may take, so it has to be cut.
  const std::string long_report(30'000, 'r');
  // In the whole turn, submit binds the session, the first tool call starts the turn, the second
  // adds nothing, and stop brings the answer. The prompt id ties them together: events with
  // another id, or none, yield nothing. A failure or a result ends the turn, and later calls are
  // ignored.
  const std::vector<Case> cases{
      {"a whole turn",
       {submit, tool, tool, stop},
       {ob::SessionBound{"s"}, ob::TurnStarted{}, ob::TurnResult{"the answer", false}}},
      {"stop without a tool call starts the turn first",
       {submit, stop},
       {ob::SessionBound{"s"}, ob::TurnStarted{}, ob::TurnResult{"the answer", false}}},
      {"events before the prompt belong to no turn", {tool, stop, submit}, {ob::SessionBound{"s"}}},
      {"a changed launch prompt",
       {hook("UserPromptSubmit", "other", "p1"), submit},
       {ob::TurnFailed{"启动任务提示已被修改，任务结果需人工核实"}}},
      {"the same prompt again is the same turn",
       {submit, submit, tool},
       {ob::SessionBound{"s"}, ob::TurnStarted{}}},
      {"the user types something new",
       {submit, hook("UserPromptSubmit", "more", "p2"), stop},
       {ob::SessionBound{"s"}, ob::TurnFailed{"用户已开始新的输入，原任务结果需人工核实"}}},
      {"events of another prompt are ignored",
       {submit, hook("PreToolUse", std::nullopt, "p2"), with_message(hook("Stop"), "x")},
       {ob::SessionBound{"s"}}},
      {"a blank answer",
       {submit, with_message(hook("Stop", std::nullopt, "p1"), " \n ")},
       {ob::SessionBound{"s"}, ob::TurnStarted{}, ob::TurnFailed{"Claude 本轮结束但未返回结果文字"}}},
      {"a failed turn",
       {submit, hook("StopFailure", std::nullopt, "p1")},
       {ob::SessionBound{"s"}, ob::TurnFailed{"Claude: 本轮执行失败"}}},
      {"a long answer is cut",
       {submit, with_message(hook("Stop", std::nullopt, "p1"), long_report)},
       {ob::SessionBound{"s"}, ob::TurnStarted{},
        ob::TurnResult{excerpt_output(long_report, 24'576), false}}},
      {"nothing after the end",
       {submit, stop, hook("UserPromptSubmit", "again", "p3")},
       {ob::SessionBound{"s"}, ob::TurnStarted{}, ob::TurnResult{"the answer", false}}},
  };
  for (const Case& c : cases) {
    // A new turn for each case, kept across its calls, because it remembers the bound session and
    // whether the turn has started or ended.
    HookTurn turn;
    Observations found;
    for (const HookPayload& call : c.calls)
      for (InteractiveObservation& o : hook_observations(turn, call, prompt)) found.push_back(std::move(o));
    EXPECT_EQ(found, c.expected) << c.name;
  }
  // The cut text stays below the limit, whatever the cutting adds or leaves out.
  EXPECT_LT(excerpt_output(long_report, 24'576).size(), 24'576u);
}

TEST(HookPayloadReading, ObjectsAndTheArrayFormAreReadStrictly) {
  // An unknown member is skipped, and a null optional member reads as absent.
  const auto object = read_hook_payload(
      R"( {"session_id":"s","cwd":"/p","hook_event_name":"Stop","extra":1,"agent_id":null} )");
  ASSERT_TRUE(object);
  EXPECT_EQ(object->hook_event_name, "Stop");
  EXPECT_FALSE(object->agent_id);
  // In the array form the position names the field: the first three are session, folder and event,
  // and the seventh is the last message.
  const auto array = read_hook_payload(R"(["s","/p","Stop",null,null,null,"done",null])");
  ASSERT_TRUE(array);
  EXPECT_EQ(array->last_assistant_message, "done");
  // In order: a required member missing, a member given twice, a number in place of a string, and
  // a second value after the first.
  for (const std::string_view bad :
       {R"({"session_id":"s","cwd":"/p"})",
        R"({"session_id":"s","session_id":"t","cwd":"/p","hook_event_name":"Stop"})",
        R"({"session_id":1,"cwd":"/p","hook_event_name":"Stop"})",
        R"({"session_id":"s","cwd":"/p","hook_event_name":"Stop"} {})"})
    EXPECT_FALSE(read_hook_payload(bad)) << bad;
}

// The request as the listener's reader takes it from a connected socket.
expected<std::string, std::string> read_request(std::string_view bytes, bool close_after = true,
                                                std::chrono::milliseconds limit = 2s) {
  // The reader gets the first end and the second plays the client.
  int fds[2];
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  // Everything is sent before reading starts, on one thread, so a request has to fit into the
  // socket's buffer. The longest here is a little over 9,000 bytes.
  EXPECT_EQ(testing_support::send_retrying(fds[1], bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
  // Ends the client's sending side, so the reader sees the end of input. Without it, a reader that
  // still expects bytes waits until the deadline.
  if (close_after) ::shutdown(fds[1], SHUT_WR);
  // Stays false, so a read ends through the request itself, the end of input or the deadline.
  const std::atomic<bool> stop{false};
  auto read = read_hook_request(fds[0], "Bearer good", std::chrono::steady_clock::now() + limit, stop);
  ::close(fds[0]);
  ::close(fds[1]);
  return read;
}

TEST(HookRequests, OnlyAnAuthorizedPostWithABoundedBodyIsRead) {
  const std::string head = "POST /hook HTTP/1.1\r\nHost: x\r\n";
  // Header names match in any letter case, blanks around the value are dropped, and a plus sign
  // before the length is accepted. The length of 2 takes the braces and leaves "tail" unread.
  EXPECT_EQ(read_request(head + "authorization:  Bearer good \r\nContent-Length: +2\r\n\r\n{}tail")
                .value_or("<failed>"),
            "{}");
  struct Case {
    std::string name;
    std::string request;
    std::string error;
  };
  // Repeated headers are refused even when both copies agree, since the first would otherwise hide
  // the second. The large body fails on its stated length, 65537, one more than 64 KiB, without a
  // byte of it being sent.
  const std::vector<Case> cases{
      {"no authorization", head + "Content-Length: 2\r\n\r\n{}", "hook request rejected"},
      {"wrong authorization", head + "Authorization: Bearer bad\r\nContent-Length: 2\r\n\r\n{}",
       "hook request rejected"},
      {"two authorizations",
       head + "Authorization: Bearer good\r\nAuthorization: Bearer good\r\nContent-Length: 2\r\n\r\n{}",
       "hook request rejected"},
      {"a browser's origin",
       head + "Origin: http://x\r\nAuthorization: Bearer good\r\nContent-Length: 2\r\n\r\n{}",
       "hook request rejected"},
      {"chunked", head + "Transfer-Encoding: chunked\r\nAuthorization: Bearer good\r\n\r\n",
       "hook request rejected"},
      {"another path", "POST /other HTTP/1.1\r\nAuthorization: Bearer good\r\nContent-Length: 2\r\n\r\n{}",
       "hook request rejected"},
      {"two lengths", head + "Authorization: Bearer good\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}",
       "duplicate content length"},
      {"no length", head + "Authorization: Bearer good\r\n\r\n", "hook body missing or oversized"},
      {"a body too large", head + "Authorization: Bearer good\r\nContent-Length: 65537\r\n\r\n",
       "hook body missing or oversized"},
      {"a line without a colon", head + "Authorization: Bearer good\r\nbroken\r\n\r\n", "invalid header"},
      {"a short body", head + "Authorization: Bearer good\r\nContent-Length: 5\r\n\r\n{}",
       "partial hook request"},
      {"headers without end", std::string("POST /hook HTTP/1.1\r\n") + std::string(9'000, 'h'),
       "hook headers too large"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_request(c.request).error(), c.error) << c.name;
  // The same two of five bytes as in the short body case, but the client keeps its side open.
  // There the end of input gives a partial request; here only the deadline of 300 ms can end the
  // wait.
  EXPECT_EQ(
      read_request(head + "Authorization: Bearer good\r\nContent-Length: 5\r\n\r\n{}", false, 300ms).error(),
      "hook request deadline")
      << "a client that stops sending is dropped at the deadline";
}

TEST(HookSettings, TheFourEventsCallTheListenerWithTheBearerValue) {
  // One handler group, repeated for the four events. The comparison is on exact text, so the order
  // of the keys matters, and they come out sorted by name.
  const std::string group =
      R"([{"hooks":[{"headers":{"Authorization":"Bearer ab"},"timeout":5,"type":"http","url":"http://127.0.0.1:4567/hook"}]}])";
  EXPECT_EQ(hook_settings_document("Bearer ab", 4567).value(),
            R"({"hooks":{"PreToolUse":)" + group + R"(,"Stop":)" + group + R"(,"StopFailure":)" + group +
                R"(,"UserPromptSubmit":)" + group + "}}");
}

TEST(HookSettings, AnAuthorizationValueThatIsNotUtf8IsAnError) {
  // A byte that UTF-8 never uses, a lead byte without its continuation, and an encoded surrogate,
  // which has the shape of UTF-8 but is not allowed in it.
  for (const std::string_view value : {"Bearer \xff", "Bearer \xc3(", "Bearer \xed\xa0\x80"}) {
    const auto document = hook_settings_document(value, 4567);
    // Stops the test here, because a document that was built has no error to compare.
    ASSERT_FALSE(document) << value;
    EXPECT_EQ(document.error(), kHookAuthorizationNotUtf8);
  }
}

TEST(RolloutRecordsJudging, OnlyTheRunsOwnCodexSessionIsBoundAndItsTurnObserved) {
  testing_support::TempFolder folder;
  // The session's folder is compared with the project's, so both are taken from the one resolved
  // path; a link in the temporary path could otherwise make them differ.
  const auto project = std::filesystem::canonical(folder.path());
  const std::string cwd = project.string();
  const std::string prompt(kPrompt);
  const std::string meta =
      R"({"type":"session_meta","payload":{"id":"s1","source":"cli","cwd":")" + cwd + R"("}})";
  // Wraps a payload as one event line; the turn id inside it decides which turn the event belongs
  // to.
  auto event = [](std::string payload) { return R"({"type":"event_msg","payload":)" + payload + "}"; };
  const std::string started = event(R"({"type":"task_started","turn_id":"t1"})");
  const std::string user =
      event(R"({"type":"user_message","message":)" + manager_json::to_json_string(prompt).value() + "}");
  const std::string complete =
      event(R"({"type":"task_complete","turn_id":"t1","last_agent_message":"done"})");
  // Today's TUI: its meta record says "vscode", and the prompt comes only as a completed item.
  const std::string tui_meta =
      R"({"type":"session_meta","payload":{"id":"s1","originator":"codex-tui","source":"vscode","cwd":")" +
      cwd + R"("}})";
  // The prompt as a completed UserMessage item of turn t1. The text is encoded because the prompt
  // contains quotes.
  auto item = [&](const std::string& text) {
    return event(R"({"type":"item_completed","thread_id":"s1","turn_id":"t1","item":{"type":"UserMessage",)"
                 R"("id":"i1","content":[{"type":"text","text":)" +
                 manager_json::to_json_string(text).value() + R"(,"text_elements":[]}]}})");
  };
  const std::string tui_started = event(R"({"type":"turn_started","turn_id":"t1"})");
  const std::string tui_complete =
      event(R"({"type":"turn_complete","turn_id":"t1","last_agent_message":"done"})");
  struct Case {
    std::string name;
    std::vector<std::string> lines;
    Observations expected;
    // Whether the judge has finished with this file. It can close without any observation, when
    // the session turns out not to be the run's.
    bool closed;
  };
  // In the run's session, the meta record and the start of t1 yield nothing yet. The matching
  // prompt then gives both the binding and the started turn, and the completion of t1 gives the
  // result. One prompt seen in both forms counts once, but a second message in the same form fails
  // the run, as its answer may no longer belong to the task.
  const std::vector<Case> cases{
      {"the run's session",
       {meta, started, user, complete},
       {ob::SessionBound{"s1"}, ob::TurnStarted{}, ob::TurnResult{"done", false}},
       true},
      {"today's interactive form",
       {tui_meta, tui_started, item(prompt),
        event(R"({"type":"item_completed","turn_id":"t1","item":)"
              R"({"type":"AgentMessage","id":"i2","text":"x"}})"),
        tui_complete},
       {ob::SessionBound{"s1"}, ob::TurnStarted{}, ob::TurnResult{"done", false}},
       true},
      {"both forms of the one prompt",
       {tui_meta, tui_started, user, item(prompt), tui_complete},
       {ob::SessionBound{"s1"}, ob::TurnStarted{}, ob::TurnResult{"done", false}},
       true},
      {"another prompt in today's form", {tui_meta, tui_started, item("something else")}, {}, true},
      {"a second message in today's form",
       {tui_meta, tui_started, item(prompt), item("and also")},
       {ob::SessionBound{"s1"}, ob::TurnStarted{}, ob::TurnFailed{"用户已追加输入，原任务结果需人工核实"}},
       true},
      {"the prompt before any turn", {meta, user, started}, {}, true},
      {"another folder",
       {R"({"type":"session_meta","payload":{"id":"s1","source":"cli","cwd":"/"}})", started, user},
       {},
       true},
      {"a non-interactive run",
       {R"({"type":"session_meta","payload":{"id":"s1","source":"exec","cwd":")" + cwd + R"("}})"},
       {},
       true},
      {"a second user message",
       {meta, started, user, user},
       {ob::SessionBound{"s1"}, ob::TurnStarted{}, ob::TurnFailed{"用户已追加输入，原任务结果需人工核实"}},
       true},
      {"another turn's completion is ignored",
       {meta, started, user, event(R"({"type":"task_complete","turn_id":"t2","last_agent_message":"x"})")},
       {ob::SessionBound{"s1"}, ob::TurnStarted{}},
       false},
      {"a new turn",
       {meta, started, user, event(R"({"type":"turn_started","turn_id":"t2"})")},
       {ob::SessionBound{"s1"}, ob::TurnStarted{},
        ob::TurnFailed{"Codex 已开始新一轮对话，原任务结果需人工核实"}},
       true},
      {"a blank answer",
       {meta, started, user, event(R"({"type":"task_complete","turn_id":"t1","last_agent_message":"  "})")},
       {ob::SessionBound{"s1"}, ob::TurnStarted{}, ob::TurnFailed{"Codex 本轮结束但未返回结果文字"}},
       true},
      {"an error",
       {meta, started, user, event(R"({"type":"error"})")},
       {ob::SessionBound{"s1"}, ob::TurnStarted{}, ob::TurnFailed{"Codex 本轮发生错误，请在终端检查详情"}},
       true},
      {"an aborted turn",
       {meta, started, user, event(R"({"type":"turn_aborted","turn_id":"t1"})")},
       {ob::SessionBound{"s1"}, ob::TurnStarted{}, ob::TurnFailed{"Codex 本轮已中断，原任务结果需人工核实"}},
       true},
      {"a rollback",
       {meta, started, user, event(R"({"type":"thread_rolled_back"})")},
       {ob::SessionBound{"s1"}, ob::TurnStarted{}, ob::TurnFailed{"Codex 对话已回退，原任务结果需人工核实"}},
       true},
      {"a second meta record",
       {meta, started, user, meta},
       {ob::SessionBound{"s1"}, ob::TurnStarted{},
        ob::TurnFailed{"Codex 会话身份发生变化，原任务结果需人工核实"}},
       true},
  };
  for (const Case& c : cases) {
    // The expected session id, the project folder and the prompt are what a rollout must match
    // before it is bound.
    RolloutRecords records("s1", project, prompt);
    Observations found;
    for (const std::string& line : c.lines) {
      // Lines after the closing one are not handed over, so a case may list more than the judge
      // reads. The one from another folder is an example.
      if (records.closed()) break;
      // True means the line could be read, not that it belongs to the run; unrelated sessions pass
      // here and show in the observations.
      ASSERT_TRUE(records.handle_line(line, found)) << c.name;
    }
    EXPECT_EQ(found, c.expected) << c.name;
    EXPECT_EQ(records.closed(), c.closed) << c.name;
  }
  // Starts afresh, so the refusal below comes from the line itself and not from a closed judge.
  RolloutRecords records("s1", project, prompt);
  Observations found;
  EXPECT_FALSE(records.handle_line("{} {}", found)) << "a line holds one JSON value";
}

TEST(TranscriptCopying, TheTranscriptKeepsTheFirstFourMebibytesOfOneReader) {
  testing_support::TempFolder folder;
  const auto path = folder.path() / "native-terminal.log";
  // The copy takes over the descriptor, so the test does not close it.
  TranscriptCopy copy(os::UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600)));
  const std::string mebibyte(1 << 20, 'x');
  // Five times 1,048,576 bytes against a limit of 4,194,304: four pieces fill the file and the
  // fifth is dropped.
  for (int i = 0; i < 5; ++i) copy.copy(mebibyte);
  // Even a short piece adds nothing once the limit is reached, so the transcript keeps the
  // beginning and not the end.
  copy.copy("after");
  EXPECT_EQ(copy.written(), kTranscriptLimit);
  // Checked while the copy is still open, so the bytes must already be in the file and agree with
  // the counter.
  EXPECT_EQ(std::filesystem::file_size(path), kTranscriptLimit);
}

}  // namespace
}  // namespace velbrin::manager
