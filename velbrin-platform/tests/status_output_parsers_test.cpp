/*
 * Feeds canned command output to the remote status parsers and checks the session status that
 * comes out. The Claude and Codex outputs are single strings cut into sections by marker lines,
 * and the helpers here assemble them from shared JSON lines whose ids and pids must agree with
 * each other. The tests vary which sections are there, because an absent value and an empty or
 * zero one mean different things in the result. The last test takes a different path, turning a
 * helper's dock stats into the same kind of status.
 */
#include "remote/status_output_parsers.h"

#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

namespace velbrin::remote {
namespace {

using project_view::AgentThreadState;

// The pid has to equal the one in pid_target, and sessionId has to match the s1.jsonl used in the
// listings, or no transcript is tied to the process.
const std::string kProcessLine =
    R"({"sessionId":"s1","pid":42,"cwd":"/w","status":"busy","name":"fixer","updatedAt":5})";
// Two JSON lines: the first supplies the last prompt, the second the model and the usage, whose 50
// input and 10 cached tokens add up to 60.
const std::string kTranscript =
    R"({"type":"user","message":{"role":"user","content":"fix the build"}})"
    "\n"
    R"({"type":"assistant","message":{"model":"claude-opus-4-6","usage":{"input_tokens":50,"cache_read_input_tokens":10}}})"
    "\n";

// Listing and tails must be empty or end in a newline, because the next marker is appended
// directly and has to start a line of its own.
std::string claude_output(const std::string& listing, const std::string& tails) {
  return kProcessLine + "\n===VELBRIN-TX===\n" + listing + "===VELBRIN-TAILS===\n" + tails +
         "===VELBRIN-SETTINGS===\n" + R"({"effortLevel":"high"})";
}

// The pid picks the process line out of the output; the key is not in the output at all and is
// just carried into the result.
ClaudeRemoteTarget pid_target() {
  ClaudeRemoteTarget target;
  target.remote_pid = 42;
  target.key = 9;
  return target;
}

TEST(ClaudeStatusOutput, ReadsTheChosenSessionsTranscript) {
  // The chosen file is listed second, after a line with a CRLF ending, so neither the position nor
  // the mixed line endings may disturb the lookup.
  auto output = claude_output("other.jsonl\r\ns1.jsonl\n",
                              "===VELBRIN-TXFILE:s1.jsonl===\nstale\n"
                              "===VELBRIN-TXFILE:s1.jsonl===\n" +
                                  kTranscript);
  auto status = parse_claude_status_output(output, pid_target());
  EXPECT_EQ(status.key, 9u);
  EXPECT_EQ(status.session_id, "s1");
  EXPECT_EQ(status.session_name, "fixer");
  EXPECT_EQ(status.activity, AgentActivity::Busy);
  EXPECT_EQ(status.model, "claude-opus-4-6");  // the later section of the same name is read
  EXPECT_EQ(status.last_prompt, "fix the build");
  // Stops the test here if there are no tokens, since the next line dereferences them.
  ASSERT_TRUE(status.tokens);
  EXPECT_EQ(status.tokens->first, 60u);
  EXPECT_EQ(status.effort, "high");
  // The process line does have an updatedAt of 5, but it is not passed on as the status time.
  EXPECT_EQ(status.updated_at_ms, std::nullopt);
}

TEST(ClaudeStatusOutput, TokensDependOnWhetherTheTranscriptIsListed) {
  const std::string no_model = R"({"type":"user","message":{"role":"user","content":"hi"}})"
                               "\n";
  struct Case {
    std::string listing;
    std::string tails;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> tokens;
    std::optional<std::string> session_id;
  };
  // An unlisted transcript counts as a new session: zero tokens used out of 200000, and no session
  // id. Once the file is listed the id is known, but without usage data the tokens stay absent
  // instead of reading as zero. The last two rows show that a missing section and a section
  // without usage give the same result.
  const Case cases[] = {
      {"", "", std::pair<std::uint64_t, std::uint64_t>{0, 200000}, std::nullopt},  // not written yet
      {"s1.jsonl\n", "===VELBRIN-TXFILE:s1.jsonl===\n" + no_model, std::nullopt, "s1"},
      {"s1.jsonl\n", "", std::nullopt, "s1"},
  };
  for (const auto& c : cases) {
    auto status = parse_claude_status_output(claude_output(c.listing, c.tails), pid_target());
    EXPECT_EQ(status.tokens, c.tokens) << c.listing << c.tails;
    EXPECT_EQ(status.session_id, c.session_id);
  }
}

// With no marker the whole text is searched for process lines, so the name and activity are still
// found. The listing is then empty, which gives the same zero count and missing id as a transcript
// not yet written.
TEST(ClaudeStatusOutput, WithoutMarkersEverythingIsSessionFiles) {
  auto status = parse_claude_status_output(kProcessLine, pid_target());
  EXPECT_EQ(status.session_name, "fixer");
  EXPECT_EQ(status.activity, AgentActivity::Busy);
  EXPECT_EQ(status.session_id, std::nullopt);
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // template list.
  EXPECT_EQ(status.tokens, (std::pair<std::uint64_t, std::uint64_t>{0, 200000}));
}

TEST(ClaudeStatusOutput, NoChosenSessionKeepsOnlyEffort) {
  auto target = pid_target();
  target.remote_pid = 7;  // no line with that pid
  auto status = parse_claude_status_output(claude_output("s1.jsonl\n", ""), target);
  // Comparing the whole value shows that every other field stays unset, tokens included: the zero
  // count for a new session needs a chosen process. Effort survives because it comes from the
  // settings section, not from a session.
  RemoteSessionStatus expected{.key = 9};
  expected.effort = "high";
  EXPECT_EQ(status, expected);
}

// Renders one child section: a session_meta line that names p1 as the parent thread, then a single
// event whose time and type decide the child's place and state. Doubled braces are how fmt writes
// a literal brace, so the three lone pairs are the placeholders.
std::string child(const char* id, const char* time, const char* last_event) {
  return fmt::format(
      "===VELBRIN-CXCHILD===\n"
      R"({{"timestamp":"2025-01-01T00:00:00Z","type":"session_meta","payload":{{"id":"{}","source":{{"subagent":{{"thread_spawn":{{"parent_thread_id":"p1"}}}}}}}}}})"
      "\n"
      R"({{"timestamp":"{}","type":"event_msg","payload":{{"type":"{}"}}}})"
      "\n",
      id, time, last_event);
}

// The id p1 is also the parent id in child and the id in the name section. Prompt, model and
// effort appear here and not in kTail, which lets the tests see the fallback to the head.
const std::string kHead = R"({"type":"session_meta","payload":{"id":"p1","cwd":"/w"}})"
                          "\n"
                          R"({"type":"event_msg","payload":{"type":"user_message","message":"first ask"}})"
                          "\n"
                          R"({"type":"turn_context","payload":{"model":"gpt-5","reasoning_effort":"low"}})"
                          "\n";
// Carries nothing but token usage: 1500 used of a window of 272000.
const std::string kTail =
    R"({"type":"event_msg","payload":{"type":"token_count","info":{"last_token_usage":{"total_tokens":1500},"model_context_window":272000}}})"
    "\n";

TEST(CodexStatusOutput, ReadsHeadTailChildrenAndName) {
  // The children are given in the order c1, c2, c3, with event times of 5, 9 and 7 seconds, so the
  // order in the result cannot come from the input order.
  std::string output = kHead + "===VELBRIN-CXTAIL===\n" + kTail + "===VELBRIN-CXCHILDREN===\n" +
                       child("c1", "2025-01-01T00:00:05Z", "task_started") +
                       child("c2", "2025-01-01T00:00:09Z", "task_complete") +
                       child("c3", "2025-01-01T00:00:07Z", "task_started") + "===VELBRIN-CXNAME===\n" +
                       R"({"id":"p1","thread_name":"Refactor"})" + "\n";
  CodexRemoteTarget target;
  target.key = 3;
  auto status = parse_codex_status_output(output, target);
  EXPECT_EQ(status.key, 3u);
  EXPECT_EQ(status.session_id, "p1");
  EXPECT_EQ(status.session_name, "Refactor");
  EXPECT_EQ(status.last_prompt, "first ask");  // the tail has none: the head's
  EXPECT_EQ(status.tokens, (std::pair<std::uint64_t, std::uint64_t>{1500, 272000}));
  EXPECT_EQ(status.model, "gpt-5");  // no settings in the tail: the head's
  EXPECT_EQ(status.effort, "low");
  ASSERT_TRUE(status.subagents);
  ASSERT_EQ(status.subagents->size(), 3u);
  EXPECT_EQ((*status.subagents)[0].id, "c3");  // running, newest event first
  EXPECT_EQ((*status.subagents)[1].id, "c1");
  // This is c2. Its event at 9 seconds is the latest of the three, yet it comes last, so state is
  // weighed before time.
  EXPECT_EQ((*status.subagents)[2].state, AgentThreadState::Completed);
}

TEST(CodexStatusOutput, ChildrenListIsEmptyOrAbsent) {
  CodexRemoteTarget target;
  // A finished child on its own is left out, although c2 was kept above next to running ones. The
  // list itself is still present, just empty, because the children section was there.
  auto done = parse_codex_status_output(kHead + "===VELBRIN-CXTAIL===\n===VELBRIN-CXCHILDREN===\n" +
                                            child("c1", "2025-01-01T00:00:05Z", "task_complete"),
                                        target);
  ASSERT_TRUE(done.subagents);
  EXPECT_TRUE(done.subagents->empty());
  std::string many = kHead + "===VELBRIN-CXTAIL===\n===VELBRIN-CXCHILDREN===\n";
  // Ten running children get times from 10 to 19 seconds, oldest first. The list stops at eight
  // and starts with c9, so the cap is applied after sorting; cutting first would lose c9.
  for (int i = 0; i < 10; ++i) {
    std::string time = "2025-01-01T00:00:1" + std::to_string(i) + "Z";
    many += child(("c" + std::to_string(i)).c_str(), time.c_str(), "task_started");
  }
  auto capped = parse_codex_status_output(many, target);
  ASSERT_EQ(capped.subagents->size(), 8u);
  EXPECT_EQ(capped.subagents->front().id, "c9");
  // Without a children section the list is absent, not empty, so a caller can tell "not reported"
  // from "none running".
  auto git_only = parse_codex_status_output("===VELBRIN-GIT===\n", target);
  EXPECT_EQ(git_only.subagents, std::nullopt);
  EXPECT_EQ(git_only.last_prompt, std::nullopt);
}

// The two parts are read independently: the prompt still comes from the head and the tokens from
// the tail when no line gives an id.
TEST(CodexStatusOutput, HeadWithoutSessionMetaLeavesIdentityAbsent) {
  CodexRemoteTarget target;
  auto status =
      parse_codex_status_output(R"({"type":"event_msg","payload":{"type":"user_message","message":"ask"}})"
                                "\n===VELBRIN-CXTAIL===\n" +
                                    kTail,
                                target);
  EXPECT_EQ(status.session_id, std::nullopt);
  EXPECT_EQ(status.session_name, std::nullopt);
  EXPECT_EQ(status.last_prompt, "ask");
  EXPECT_TRUE(status.tokens);
}

TEST(OpenCodeDockStatus, TakesTheHelpersOpenCodeFacts) {
  helper_wire::DockStatsWire wire;
  wire.used_tokens = 10;
  wire.limit_tokens = 100;
  // The OpenCode facts travel as text in a string map, so the time has to be parsed from "1234"
  // into a number.
  wire.extra = {{"opencode_summary", "name"},       {"opencode_task", "ask"},
                {"opencode_action", "edit"},        {"opencode_session_id", "ses_1"},
                {"opencode_updated_at_ms", "1234"}, {"opencode_model", "m"}};
  // Two steps: the wire stats first become a live status, then that becomes the session status.
  // The key is supplied by the caller.
  auto status = opencode_status_from_dock_stats(4, live_status_from_dock_stats(wire, std::nullopt));
  EXPECT_EQ(status.key, 4u);
  EXPECT_EQ(status.tokens, (std::pair<std::uint64_t, std::uint64_t>{10, 100}));
  EXPECT_EQ(status.session_name, "name");
  EXPECT_EQ(status.last_prompt, "ask");
  EXPECT_EQ(status.last_action, "edit");
  EXPECT_EQ(status.session_id, "ses_1");
  EXPECT_EQ(status.updated_at_ms, 1234u);
  EXPECT_EQ(status.model, "m");
  // Nothing in the wire data speaks of effort or activity, so both stay absent instead of getting
  // a default.
  EXPECT_EQ(status.effort, std::nullopt);
  EXPECT_EQ(status.activity, std::nullopt);
}

}  // namespace
}  // namespace velbrin::remote
