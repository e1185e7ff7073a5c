/*
 * Checks how facts are drawn from Codex rollout text, in which each line is a JSON record: thread
 * origin, user prompts, the last tool action, token usage, model settings and thread status. The
 * inputs are built in memory, mostly by joining raw string records with newlines, and no files are
 * read. Many cases pin down what happens to malformed, empty or missing values, and which record
 * wins when several could answer.
 */
#include "project_view/codex/codex_rollout.h"

#include <gtest/gtest.h>

#include "project_view/display_text.h"
#include "project_view/utc_timestamp.h"

namespace velbrin::project_view {
namespace {

// Ends each part with a newline, the last one included, as a rollout's records are.
std::string lines(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part).append("\n");
  return text;
}

TEST(DecodeJsonEscapes, DecodesTheCommonEscapesOnly) {
  EXPECT_EQ(decode_json_escapes(R"(a\"b\\c\u00e9\n\/\x\)"), "a\"b\\cu00e9\n/x\\");
  // The raw field is returned still escaped; decoding is a separate step. A string with no closing
  // quote gives nullopt instead of its readable part.
  EXPECT_EQ(json_raw_string_field(R"({"k":"a\"b","z":1})", "k"), R"(a\"b)");
  EXPECT_EQ(json_raw_string_field(R"({"k":"open)", "k"), std::nullopt);
}

TEST(ReadCodexThreadOrigin, SpawnFacts) {
  struct Case {
    const char* name;
    const char* line;
    CodexThreadOrigin origin;
  };
  // A spawn's depth is 1 when absent or too wide: 4294967296 is one past the largest 32-bit
  // unsigned value. An empty nickname becomes nullopt, but an empty thread_source stays an empty
  // string. A spawn object takes precedence over the body's parent_thread_id even when its own
  // parent is empty, so that case yields no spawn at all. Text that isn't valid JSON can still
  // give its thread_source.
  const Case cases[] = {
      {"sub-agent with only a parent",
       R"({"type":"session_meta","payload":{"thread_source":"cli","source":{"subagent":{"thread_spawn":{"parent_thread_id":"p1"}}}}})",
       {"subagent", CodexThreadSpawn{"p1", 1, std::nullopt, std::nullopt, std::nullopt}}},
      {"parent in the body, no spawn object",
       R"({"payload":{"thread_source":"","parent_thread_id":"p2","source":"cli"}})",
       {"", CodexThreadSpawn{"p2", 1, std::nullopt, std::nullopt, std::nullopt}}},
      {"depth too wide",
       R"({"payload":{"source":{"subagent":{"thread_spawn":{"parent_thread_id":"p3","depth":4294967296,"agent_path":"a/b","agent_nickname":"","agent_role":"worker"}}}}})",
       {"subagent", CodexThreadSpawn{"p3", 1, "a/b", std::nullopt, "worker"}}},
      {"depth read",
       R"({"payload":{"source":{"subagent":{"thread_spawn":{"parent_thread_id":"p","depth":3}}}}})",
       {"subagent", CodexThreadSpawn{"p", 3, std::nullopt, std::nullopt, std::nullopt}}},
      {"empty spawn parent does not fall back",
       R"({"payload":{"parent_thread_id":"body","source":{"subagent":{"thread_spawn":{"parent_thread_id":""}}}}})",
       {"subagent", std::nullopt}},
      {"not JSON", R"({"thread_source":"a\\\"b", broken)", {"a\\\"b", std::nullopt}},
      {"body not an object", R"({"payload":[1]})", {std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_codex_thread_origin(c.line), c.origin) << c.name;
  // The raw value a\"b decodes to three characters.
  EXPECT_EQ(read_codex_thread_origin(R"({"thread_source":"a\"b" oops)").thread_source, "a\"b");
}

TEST(CodexUserMessages, FirstLastAndItemForms) {
  const std::string text = lines({
      R"({"type":"event_msg","payload":{"type":"user_message","message":"  /status "}})",
      R"({"type":"event_msg","payload":{"type":"user_message","message":" fix <b>it</b> "}})",
      R"(not json)",
      R"({"type":"event_msg","payload":{"type":"user_message","message":"second"}})",
  });
  // The slash command and the broken line are passed over, and the text is trimmed and freed of
  // its tags: " fix <b>it</b> " becomes "fix it".
  EXPECT_EQ(first_codex_user_message(text), "fix it");
  EXPECT_EQ(last_codex_user_message(text), "second");
  EXPECT_EQ(
      codex_line_user_prompt(
          R"({"type":"response_item","payload":{"type":"message","role":"user","content":[{"type":"input_text","text":"hello"}]}})"),
      "hello");
  EXPECT_EQ(
      codex_line_user_prompt(
          R"({"payload":{"role":"user","content":[{"type":"input_text","text":"<environment_context>x"}]}})"),
      std::nullopt);
  EXPECT_EQ(codex_line_user_prompt(R"({"payload":{"message":{"role":"user","text":"nested"}}})"), "nested");
  EXPECT_EQ(codex_line_user_prompt(R"({"payload":{"role":"assistant","content":"no"}})"), std::nullopt);
}

TEST(LastCodexToolAction, LabelsCalls) {
  // The arguments are a JSON document held inside a JSON string, so callers pass their quotes
  // already escaped.
  auto call = [](std::string_view name, std::string_view arguments) {
    return std::string(R"({"type":"response_item","payload":{"type":"function_call","name":")") +
           std::string(name) + R"(","arguments":")" + std::string(arguments) + "\"}}";
  };
  struct Case {
    std::string line;
    std::optional<std::string> action;
  };
  // Runs of spaces shrink to one, "command" is preferred to "cmd", and a path is cut to its file
  // name. A plan shows its step in progress, or else the first one; long steps keep 28 characters,
  // here including the trailing space, before the ellipsis. Arguments that can't be parsed leave
  // the tool's name alone, and an empty name gives no action.
  const Case cases[] = {
      {call("exec_command", R"({\"cmd\":\"cargo   build  --release\"})"), "Run \u00b7 cargo build --release"},
      {call("shell_command", R"({\"command\":\"ls\",\"cmd\":\"no\"})"), "Run \u00b7 ls"},
      {call("view_image", R"({\"path\":\"/tmp/shot.png\"})"), "View \u00b7 shot.png"},
      {call(
           "update_plan",
           R"({\"plan\":[{\"step\":\"first step of a rather long plan\",\"status\":\"pending\"},{\"step\":\"b\",\"status\":\"pending\"}]})"),
       "Plan \u00b7 first step of a rather long \u2026"},
      {call("update_plan", R"({\"plan\":[{\"step\":\"a\"},{\"step\":\"b\",\"status\":\"in_progress\"}]})"),
       "Plan \u00b7 b"},
      {call("update_plan", R"({\"plan\":[]})"), "Plan"},
      {call("spawn_agent", R"({\"z\":\"last\",\"a\":\"first\"})"), "Spawn \u00b7 first"},
      {call("mystery", "not json"), "mystery"},
      {call("", "{}"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(last_codex_tool_action(c.line), c.action) << c.line;
  // The indexes refer to the table above, so reordering it changes this check: 0 is the cargo call
  // and 7 the unknown tool, which comes later and wins.
  EXPECT_EQ(last_codex_tool_action(lines({cases[0].line, cases[7].line})), "mystery");
}

TEST(CodexTokenUsage, WalksBackPastZeroWindows) {
  const std::string good =
      R"({"type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{"total_tokens":999},"last_token_usage":{"total_tokens":1500},"model_context_window":272000}}})";
  const std::string zero =
      R"({"type":"event_msg","payload":{"type":"token_count","info":{"last_token_usage":{"total_tokens":7},"model_context_window":0}}})";
  // The later record has a window of 0 and is skipped, so the earlier one answers. Its
  // last_token_usage of 1500 is used, not the running total of 999.
  EXPECT_EQ(codex_token_usage_in_text(lines({good, zero})), (CodexTokenUsage{1500, 272000}));
  EXPECT_EQ(codex_token_usage_in_text(zero), std::nullopt);
}

TEST(CodexThreadSettings, EffortNullKeepsModelOnly) {
  const std::string context =
      R"({"type":"turn_context","payload":{"model":"gpt-5","effort":null,"reasoning_effort":"high"}})";
  // An effort that is present but null means none, so the reasoning_effort beside it is not used
  // in its place.
  EXPECT_EQ(codex_thread_settings_in_text(context), (CodexThreadSettings{"gpt-5", std::nullopt}));
  const std::string applied =
      R"({"type":"event_msg","payload":{"type":"thread_settings_applied","thread_settings":{"reasoning_effort":"low"}}})";
  // The newest record with settings replaces the older one as a whole: the model is not carried
  // over from the turn_context before it.
  EXPECT_EQ(codex_thread_settings_in_text(lines({context, applied})),
            (CodexThreadSettings{std::nullopt, "low"}));
  // A turn_context that holds no settings doesn't count, so the earlier record still stands.
  EXPECT_EQ(codex_thread_settings_in_text(lines({context, R"({"type":"turn_context","payload":{}})"})),
            (CodexThreadSettings{"gpt-5", std::nullopt}));
}

TEST(CodexThreadStatus, FollowsTurnRecords) {
  const std::string session =
      R"({"timestamp":"2025-01-01T00:00:00Z","type":"session_meta","payload":{"id":"child-1","source":{"subagent":{"thread_spawn":{"parent_thread_id":"p","depth":2,"agent_path":"team/root/"}}}}})";
  const std::string text = lines({
      session,
      R"({"timestamp":"2025-01-01T00:00:05Z","type":"event_msg","payload":{"type":"task_started"}})",
      R"({"timestamp":"2025-01-01T00:00:07Z","type":"event_msg","payload":{"type":"user_message","message":"audit"}})",
      R"({"timestamp":"2025-01-01T00:00:09Z","type":"event_msg","payload":{"type":"turn_aborted"}})",
  });
  const std::optional<AgentThreadStatus> status = codex_thread_status_from_text(text);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->id, "child-1");
  EXPECT_EQ(status->name, "Agent");  // the path ends in root
  EXPECT_EQ(status->depth, 2u);
  EXPECT_EQ(status->state, AgentThreadState::Aborted);
  // The start is taken from the session_meta record, not from task_started five seconds later; the
  // update time is that of the last record.
  EXPECT_EQ(status->started_at_ms, parse_utc_timestamp("2025-01-01T00:00:00Z"));
  EXPECT_EQ(status->updated_at_ms, parse_utc_timestamp("2025-01-01T00:00:09Z"));
  EXPECT_EQ(status->task, "audit");
  std::string named = text;
  // The count of 10 is the length of "team/root/". The new path ends in two slashes to show that
  // empty parts are passed over when the name is taken from its end.
  named.replace(named.find("team/root/"), 10, "team/scout//");
  EXPECT_EQ(codex_thread_status_from_text(named)->name, "scout");
  // A session without a sub-agent source has no thread status.
  EXPECT_EQ(codex_thread_status_from_text(R"({"payload":{"id":"x","source":"cli"}})"), std::nullopt);
}

TEST(CodexPromptHistory, KeepsFullTextsInOrder) {
  const std::string text = lines({
      R"({"timestamp":"2025-01-01T00:00:01Z","type":"event_msg","payload":{"type":"user_message","message":"  first prompt  "}})",
      R"({"timestamp":"2025-01-01T00:00:02Z","type":"event_msg","payload":{"type":"user_message","message":"/model"}})",
      R"({"type":"event_msg","payload":{"type":"user_message","message":"<environment_context>cwd"}})",
      R"({"type":"event_msg","payload":{"type":"user_message","message":"truncated)",
  });
  const std::vector<PromptEntry> without = codex_prompt_history(text, false);
  ASSERT_EQ(without.size(), 1u);
  // The surrounding spaces are trimmed. The injected context and the truncated record are dropped
  // whichever flag is passed.
  EXPECT_EQ(without[0],
            (PromptEntry{parse_utc_timestamp("2025-01-01T00:00:01Z"), "first prompt", std::nullopt}));
  // Passing true adds the slash command /model, which makes two entries.
  EXPECT_EQ(codex_prompt_history(text, true).size(), 2u);
}

TEST(ShortWhitespacePreview, CollapsesAndCuts) {
  EXPECT_EQ(short_whitespace_preview("  a \t\n b  "), "a b");
  // A text of 30 characters is cut to 28 and gets an ellipsis, 29 characters in all.
  EXPECT_EQ(short_whitespace_preview(std::string(30, 'x')), std::string(28, 'x').append("\u2026"));
}

}  // namespace
}  // namespace velbrin::project_view
