/*
 * Runs the transcript readers over small JSON-lines texts and checks the status they draw from
 * them: current action, launched agents, context use, last API error and title. The string
 * builders below make the records; `tool_use` yields a bare item that has to be wrapped by
 * `assistant`, while the other three yield finished lines ending in a newline, so a transcript is
 * made by adding them together in time order. Most tests pass such text straight to one reader.
 * The last two write it to a temporary folder and read it back by path, which also covers a line
 * cut off at the end and a tool use far from the end.
 */
#include "project_view/claude_code/claude_transcript.h"

#include <gtest/gtest.h>

#include <fstream>

#include "project_view/agent_failure.h"
#include "project_view/claude_code/claude_context.h"
#include "testing/temp_folder.h"

namespace velbrin::project_view {
namespace {

using testing_support::TempFolder;

// `items` is pasted unescaped between the array's brackets, so a caller with several items joins
// them with "," itself.
std::string assistant(std::string_view items) {
  return std::string(R"({"type":"assistant","message":{"content":[)") + std::string(items) + "]}}\n";
}
// `input` goes in as raw JSON, so it can be "[]" or hold a number to test odd shapes. An empty
// `id` leaves the key out altogether, which is how the tests get launches that need a made-up id.
std::string tool_use(std::string_view name, std::string_view input, std::string_view id = "") {
  std::string item = R"({"type":"tool_use","name":")" + std::string(name) + "\"";
  if (!id.empty()) item += R"(,"id":")" + std::string(id) + "\"";
  return item + R"(,"input":)" + std::string(input) + "}";
}
// Shares the type "user" with a typed prompt; what tells them apart is the content, an array
// holding a tool_result here and a plain string in `prompt`.
std::string tool_result(std::string_view id, bool error) {
  return std::string(R"({"type":"user","message":{"content":[{"type":"tool_result","tool_use_id":")") +
         std::string(id) + R"(","is_error":)" + (error ? "true" : "false") + "}]}}\n";
}
// `text` is not escaped, so a quote or backslash in it would break the record.
std::string prompt(std::string_view text) {
  return std::string(R"({"type":"user","message":{"role":"user","content":")") + std::string(text) + "\"}}\n";
}

TEST(ClaudeCurrentAction, LabelsTheLastToolUse) {
  struct Case {
    std::string name;
    std::string input;
    std::string label;
  };
  // A label is the tool's name, a middle dot and one detail from its input. The doubled
  // backslashes are JSON escapes, so the Read path is cut at its last backslash. An empty
  // description falls back to the command, of which 28 characters stay before the ellipsis. For
  // the mcp__ tools the first string by key name is taken: "limit" sorts before "query" but is a
  // number, and "path" sorts before "pattern" though it is written second. With no usable detail,
  // as for Glob's numeric pattern, the bare name remains.
  const Case cases[] = {
      {"Read", R"({"file_path":"C:\\src\\report.txt"})", "Read \u00b7 report.txt"},
      {"NotebookEdit", R"({"notebook_path":"/n/a.ipynb"})", "NotebookEdit \u00b7 a.ipynb"},
      {"Bash", R"({"description":"","command":"make release TARGET=all JOBS=8 VERBOSE=1"})",
       "Bash \u00b7 make release TARGET=all JOBS\u2026"},
      {"Bash", R"({"description":"Run tests","command":"ctest"})", "Bash \u00b7 Run tests"},
      {"Grep", R"({"pattern":"TODO"})", "Grep \u00b7 \"TODO\""},
      {"WebSearch", R"({"query":"libcurl"})", "WebSearch \u00b7 \"libcurl\""},
      {"WebFetch", R"({"url":"https://x.test/a"})", "WebFetch \u00b7 https://x.test/a"},
      {"Task", R"({"description":"look around"})", "Task \u00b7 look around"},
      {"mcp__search", R"({"query":"q","limit":3})", "mcp__search \u00b7 q"},
      {"mcp__fs", R"({"pattern":"p","path":"first"})", "mcp__fs \u00b7 first"},  // names in byte order
      {"Write", R"({"content":"x"})", "Write"},
      {"Glob", R"({"pattern":7})", "Glob"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(claude_current_action(assistant(tool_use(c.name, c.input))), c.label) << c.name << c.input;
  }
  // The last tool use wins; unparsable and nameless items change nothing.
  const std::string text = assistant(tool_use("Read", R"({"file_path":"a"})") + "," + tool_use("", "{}")) +
                           "{not json\n" + prompt("hi");
  // The nameless item stands after Read in the same record, so taking simply the last item would
  // lose the label.
  EXPECT_EQ(claude_current_action(text), "Read \u00b7 a");
  EXPECT_EQ(claude_current_action(prompt("hi")), std::nullopt);
}

TEST(ClaudeTaskBatch, OnlyObjectsNamedExactlyTaskAreItsToolUses) {
  // Elements 1 to 5 are near misses: other case, a trailing space, an array holding the name, no
  // name, and a bare string. The last element has no input, which does not matter for the match.
  const Json document = Json::parse(R"([{"name": "Task", "input": {}}, {"name": "task"}, {"name": "Task "},
      {"name": ["Task"]}, {"id": 1}, "Task", {"name": "Task"}])");
  std::vector<const Json*> values;
  // The loop variable must be a reference: these pointers lead into `document`, and the address of
  // a copy would dangle after its turn.
  for (const Json& element : document) values.push_back(&element);
  const std::vector<const Json*> tasks = select_task_tool_uses(values);
  ASSERT_EQ(tasks.size(), 2u);
  // Compares addresses, so the result has to point at the caller's own elements, in their order.
  EXPECT_EQ(tasks[0], values[0]);
  EXPECT_EQ(tasks[1], values[6]);
  values.push_back(values[0]);
  EXPECT_EQ(select_task_tool_uses(values).size(), 3u);  // a repeated value stays repeated
  EXPECT_TRUE(select_task_tool_uses({}).empty());
}

TEST(ClaudeTaskBatch, FollowsTheLatestLaunch) {
  const std::string two = assistant(tool_use("Task", R"({"subagent_type":"Explore","description":"a"})") +
                                    "," + tool_use("Task", R"({"subagent_type":"","description":"b"})"));
  // An empty subagent_type is shown as "Agent". With two launches there is no single task to name,
  // so the description is given just for a batch of one, as in the next check.
  EXPECT_EQ(claude_task_batch(two), (ClaudeTaskBatch{{"Explore", "Agent"}, std::nullopt}));
  const std::string one = assistant(tool_use("Task", R"({"subagent_type":"Plan","description":"plan it"})"));
  EXPECT_EQ(claude_task_batch(one), (ClaudeTaskBatch{{"Plan"}, "plan it"}));
  // A later assistant record with a different tool ends the batch, while a typed prompt does not.
  EXPECT_EQ(claude_task_batch(two + assistant(tool_use("Read", "{}"))), std::nullopt);
  EXPECT_EQ(claude_task_batch(two + prompt("more")), (ClaudeTaskBatch{{"Explore", "Agent"}, std::nullopt}));
}

TEST(ClaudeThreadStatuses, TracksReturnsAndClearsWhenSettled) {
  // The second launch names its agent through agent_type, which has to serve as well as
  // subagent_type.
  const std::string launch =
      assistant(tool_use("Agent", R"({"subagent_type":"Explore","description":"d1"})", "u1") + "," +
                tool_use("Agent", R"({"agent_type":"Plan"})", "u2"));
  // A result is matched to its launch by id, and its is_error flag decides between Completed and
  // Aborted. Both threads stay listed after returning, until a prompt follows.
  const std::string both = launch + tool_result("u1", false) + tool_result("u2", true);
  const auto threads = claude_thread_statuses(both);
  ASSERT_EQ(threads.size(), 2u);
  EXPECT_EQ(threads[0].id, "u1");
  EXPECT_EQ(threads[0].name, "Explore");
  EXPECT_EQ(threads[0].task, "d1");
  EXPECT_EQ(threads[0].depth, 1u);
  EXPECT_EQ(threads[0].state, AgentThreadState::Completed);
  EXPECT_EQ(threads[1].name, "Plan");
  EXPECT_EQ(threads[1].state, AgentThreadState::Aborted);
  EXPECT_TRUE(claude_thread_statuses(both + prompt("next")).empty());
  // Only the first returned: a typed prompt leaves the list in place.
  const auto waiting = claude_thread_statuses(launch + tool_result("u1", false) + prompt("next"));
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(waiting[1].state, AgentThreadState::Running);
}

TEST(ClaudeThreadStatuses, NamesUnnamedLaunches) {
  const auto threads = claude_thread_statuses(
      assistant(tool_use("Task", R"({"subagent_type":5})") + "," + tool_use("Task", "[]") + "," +
                tool_use("Read", "{}") + "," + tool_use("Task", R"({"description":""})")));
  // Read starts no thread, so four tool uses give three. A numeric type and an input that is not
  // an object both fall back to "Agent", and ids are numbered from 0 when the launch has none.
  ASSERT_EQ(threads.size(), 3u);
  EXPECT_EQ(threads[0].id, "claude-child-0");
  EXPECT_EQ(threads[0].name, "Agent");
  EXPECT_EQ(threads[1].id, "claude-child-1");
  EXPECT_EQ(threads[2].task, std::nullopt);
}

TEST(ClaudeContextWindow, ReadsSizesFromModelNames) {
  struct Case {
    const char* model;
    std::uint64_t window;
  };
  // A size counts in brackets or before the word "context", so "-1m" at the end of a name is
  // ignored. Commas are dropped: "1,500k" is 1500 * 1000 = 1,500,000. A size of zero gives the
  // default of 200,000, and one too large for 64 bits stops at the largest value instead of
  // wrapping.
  const Case cases[] = {
      {"claude-opus-4-1", 1'000'000},
      {"claude-sonnet-4-5", 200'000},
      {"claude-sonnet-4-5[1m]", 1'000'000},
      {"claude-opus-4-6[1m]", 1'000'000},
      {"custom (1,500k)", 1'500'000},
      {"claude-sonnet-4-5-1m", 200'000},
      {"claude-sonnet-4-5 (200k context)", 200'000},
      {"model with 300k context", 300'000},
      {"claude-sonnet-5.5", 1'000'000},
      {"x[0k]", 200'000},
      {"x[99999999999999999999999m]", 18446744073709551615ull},
  };
  for (const Case& c : cases) EXPECT_EQ(claude_context_window_tokens(c.model), c.window) << c.model;
}

TEST(ClaudeContextUsed, TakesTheLastNonZeroUsageLine) {
  const std::string text =
      R"({"usage":{"input_tokens":100,"cache_read_input_tokens":20,"output_tokens":999}})"
      "\n"
      R"({"usage":{"input_tokens":0}})"
      "\n"
      R"({"message":{"usage_note":"none"}})";
  // 100 + 20 = 120: cached input counts and output does not. The zero line after it is passed
  // over, and the last line has a key that merely starts with "usage".
  EXPECT_EQ(claude_last_context_used(text), 120u);
}

TEST(ClaudeTurnState, KeepsOnlyAFinalApiError) {
  const std::string error =
      R"({"type":"assistant","timestamp":"2025-01-01T00:00:02Z","isApiErrorMessage":true,"text":"API Error: 529 overloaded"})"
      "\n";
  const std::string earlier = R"({"type":"user","timestamp":"2025-01-01T00:00:01Z"})"
                              "\n";
  const ClaudeTurnState failed = claude_turn_state(earlier + error);
  // The time of the later record, in milliseconds since the Unix epoch.
  EXPECT_EQ(failed.last_activity_ms, 1735689602000u);
  EXPECT_EQ(failed.failure, AgentFailureClass::Overloaded);
  // The order of lines decides, not the timestamps: the user record is older by its clock but
  // comes last, and so clears the error.
  EXPECT_EQ(claude_turn_state(error + earlier).failure, std::nullopt);
  EXPECT_EQ(claude_turn_state("").last_activity_ms, 0u);
}

TEST(ClassifyAgentFailure, KeysWinOverTheStatus) {
  struct Case {
    const char* text;
    AgentFailure failure;
  };
  // Words in the text choose the class before the status does: "socket timeout" makes a 500 a
  // Network failure, yet 500 is still reported. A status is three digits, so "5291" reads as 529
  // and "42" as none. Words match inside longer ones and in either case, as "Disconnection" shows.
  const Case cases[] = {
      {R"(API Error: 529 {"type":"error"})", {AgentFailureClass::Overloaded, 529}},
      {"API Error: 429 rate limit reached", {AgentFailureClass::Quota, 429}},
      {"api error: 500 socket timeout", {AgentFailureClass::Network, 500}},
      {"API Error: 502", {AgentFailureClass::ServerError, 502}},
      {"API Error: 5291", {AgentFailureClass::Overloaded, 529}},
      {"API Error: 42", {AgentFailureClass::Other, std::nullopt}},
      {"something broke", {AgentFailureClass::Other, std::nullopt}},
      {"fetch failed", {AgentFailureClass::Network, std::nullopt}},
      {"Disconnection", {AgentFailureClass::Network, std::nullopt}},
      {"\u989d\u5ea6\u4e0d\u8db3", {AgentFailureClass::Quota, std::nullopt}},
  };
  for (const Case& c : cases) EXPECT_EQ(classify_agent_failure(c.text), c.failure) << c.text;
}

TEST(ClaudeAiTitle, TakesTheLastTitle) {
  const std::string text = R"({"type":"ai-title","aiTitle":"First"})"
                           "\n"
                           R"({"type":"ai-title","aiTitle":""})"
                           "\n"
                           R"({"type":"ai-title","aiTitle":"Second"})"
                           "\n"
                           R"({"aiTitle":"not a title record"})";
  // The final record has an aiTitle but no ai-title type, so it must not replace "Second".
  EXPECT_EQ(claude_ai_title(text), "Second");
}

TEST(ReadClaudeTranscript, SummarisesTheTail) {
  TempFolder folder;
  const auto path = folder.path() / "s.jsonl";
  {
    // The inner scope closes the stream, and so flushes it, before the file is read. Binary mode
    // keeps "\n" from becoming "\r\n" on Windows.
    std::ofstream out(path, std::ios::binary);
    out << prompt("build the thing")
        << assistant(tool_use("Task", R"({"subagent_type":"Explore","description":"scan"})", "k1"))
        << R"({"type":"assistant","message":{"model":"claude-opus-4-6","usage":{"input_tokens":50}})"
        << "\n{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"tool_u";  // cut mid-write
  }
  const std::optional<SessionActivity> activity = read_claude_transcript(path);
  ASSERT_TRUE(activity);
  EXPECT_EQ(activity->task, "build the thing");
  // The half-written last line holds the start of another tool use; it is skipped and the Task
  // before it still counts.
  EXPECT_EQ(activity->action, "Task \u00b7 scan");
  EXPECT_EQ(activity->launched_agents, std::vector<std::string>{"Explore"});
  EXPECT_EQ(activity->launched_task, "scan");
  ASSERT_EQ(activity->subagents.size(), 1u);
  EXPECT_EQ(claude_tail_model(path), "claude-opus-4-6");
  EXPECT_EQ(claude_tail_context_tokens(path, "claude-opus-4-6"), (ContextTokens{50, 1'000'000}));
  // A file that cannot be opened gives no activity at all, not an empty one.
  EXPECT_EQ(read_claude_transcript(folder.path() / "missing.jsonl"), std::nullopt);
}

TEST(ReadClaudeTranscript, NothingWithoutPromptOrRecentToolUse) {
  TempFolder folder;
  const auto path = folder.path() / "old.jsonl";
  {
    std::ofstream out(path, std::ios::binary);
    out << assistant(tool_use("Read", R"({"file_path":"/a"})"));
    // A filler line is 1028 bytes, so 300 of them put 308,400 bytes between the tool use and the
    // end of the file, too far back for it to count as recent.
    const std::string filler = R"({"type":"system","text":")" + std::string(1000, 'f') + "\"}\n";
    for (int i = 0; i < 300; ++i) out << filler;
  }
  EXPECT_EQ(read_claude_transcript(path), std::nullopt);
}

}  // namespace
}  // namespace velbrin::project_view
