// Requests that the probe refuses before any child is started, answered in-process.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manager_json/json_codec.h"
#include "session_probe/probe_json.h"
#include "session_probe/probe_protocol.h"
#include "session_probe/probe_request.h"
#include "testing/temp_folder.h"

namespace velbrin::session_probe {
namespace {

std::string reply_to(ProbeState& state, const std::string& line) {
  auto request = manager_json::parse_document(line);
  EXPECT_TRUE(request) << line;
  if (!request) return {};
  ProbeOutcome outcome = handle_probe_request(state, *request);
  return reply_json(outcome.id, outcome.result);
}

std::string refusal(const std::string& error, const std::string& id = "null") {
  return R"({"error":")" + error + R"(","id":)" + id + R"(,"ok":false})";
}

// An open request for a child that exists, with `extra` members appended.
std::string open_with(const std::string& extra) {
  return R"({"op":"open","session":"s","program":"/bin/sh","cwd":"/tmp")" + extra + "}";
}

struct Case {
  std::string request;
  std::string reply;
};

void expect_replies(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    ProbeState state;
    EXPECT_EQ(reply_to(state, c.request), c.reply) << c.request;
    EXPECT_TRUE(state.sessions.empty()) << c.request;
    EXPECT_EQ(state.opens, 0u) << c.request;
  }
}

TEST(ProbeRequests, RequestsWithoutAUsableOpOrSessionAreRefused) {
  const std::string long_name(65, 'a');
  const std::string longest_name(64, 'a');
  expect_replies({
      {R"([1])", refusal("op must be a string")},
      {R"(42)", refusal("op must be a string")},
      {R"("open")", refusal("op must be a string")},
      {R"({"op":5,"id":7})", refusal("op must be a string", "7")},
      {R"({"id":"x","op":"inspect"})", refusal("session must be a string", R"("x")")},
      // An echoed object has its members sorted, a repeated name keeping its last value.
      {R"({"id":{"z":1,"a":[true,{"d":0,"c":1}],"z":2},"op":"inspect","session":null})",
       refusal("session must be a string", R"({"a":[true,{"c":1,"d":0}],"z":2})")},
      {R"({"op":"inspect","session":""})",
       refusal("session must be 1-64 ASCII letters, digits, hyphens, underscores or dots")},
      {R"({"op":"inspect","session":")" + long_name + R"("})",
       refusal("session must be 1-64 ASCII letters, digits, hyphens, underscores or dots")},
      {R"({"op":"open","session":"a b"})",
       refusal("session must be 1-64 ASCII letters, digits, hyphens, underscores or dots")},
      {R"({"op":"open","session":"caf\u00e9"})",
       refusal("session must be 1-64 ASCII letters, digits, hyphens, underscores or dots")},
      {R"({"op":"inspect","session":")" + longest_name + R"("})",
       refusal("unknown session; this probe only controls its own children")},
      {R"({"op":"inspect","session":"A-z_0.9"})",
       refusal("unknown session; this probe only controls its own children")},
      // The session is looked up before the op name.
      {R"({"op":"frobnicate","session":"nope","id":[]})",
       refusal("unknown session; this probe only controls its own children", "[]")},
      {R"({"op":"close","session":"nope"})",
       refusal("unknown session; this probe only controls its own children")},
  });
}

TEST(ProbeRequests, OpenMembersAreCheckedInOrder) {
  testing_support::TempFolder folder;
  const std::string file = (folder.path() / "plain").string();
  std::FILE* created = std::fopen(file.c_str(), "w");
  ASSERT_NE(created, nullptr);
  std::fclose(created);
  const std::string program_text = "program must be an absolute path to an existing executable file";
  const std::string cwd_text = "cwd must be an absolute path to an existing directory";
  expect_replies({
      {R"({"op":"open","session":"s","cwd":"/tmp"})", refusal("program must be a string")},
      {R"({"op":"open","session":"s","program":5,"cwd":"/tmp"})", refusal("program must be a string")},
      {R"({"op":"open","session":"s","program":"bin/sh"})", refusal("cwd must be a string")},
      {R"({"op":"open","session":"s","program":"bin/sh","cwd":"/nonexistent"})", refusal(program_text)},
      {R"({"op":"open","session":"s","program":"/tmp","cwd":"/tmp"})", refusal(program_text)},
      {R"({"op":"open","session":"s","program":"/nonexistent/sh","cwd":"/tmp"})", refusal(program_text)},
      {R"({"op":"open","session":"s","program":"/bin/sh\u0000x","cwd":"/tmp"})", refusal(program_text)},
      {R"({"op":"open","session":"s","program":"/bin/sh","cwd":"/nonexistent"})", refusal(cwd_text)},
      {R"({"op":"open","session":"s","program":"/bin/sh","cwd":"tmp"})", refusal(cwd_text)},
      {R"({"op":"open","session":"s","program":"/bin/sh","cwd":")" + file + R"("})", refusal(cwd_text)},
      {R"({"op":"open","session":"s","program":"/bin/sh","cwd":"/tmp\u0000/x"})", refusal(cwd_text)},
      {open_with(R"(,"args":null)"), refusal("args must be an array of strings")},
      {open_with(R"(,"args":"-c")"), refusal("args must be an array of strings")},
      {open_with(R"(,"args":["-c",5])"), refusal("args must contain strings without NUL")},
      {open_with(R"(,"args":["a\u0000b"])"), refusal("args must contain strings without NUL")},
      {open_with(R"(,"env":["A"])"), refusal("env must be an object of string values")},
      {open_with(R"(,"env":null)"), refusal("env must be an object of string values")},
      {open_with(R"(,"env":{"A=B":"x"})"), refusal("invalid environment key or value")},
      {open_with(R"(,"env":{"":"x"})"), refusal("invalid environment key or value")},
      {open_with(R"(,"env":{"A":"x\u0000"})"), refusal("invalid environment key or value")},
      {open_with(R"(,"env":{"X":1})"), refusal("env must contain only string values")},
      // Members are examined in ascending name order, not in document order.
      {open_with(R"(,"env":{"B":1,"A=":"x"})"), refusal("invalid environment key or value")},
      {open_with(R"(,"env":{"B=":"x","A":1})"), refusal("env must contain only string values")},
      {open_with(R"(,"env":{},"rows":0)"), refusal("rows must be an integer in 1..=100")},
      {open_with(R"(,"cols":0)"), refusal("cols must be an integer in 1..=240")},
      {open_with(R"(,"cols":241)"), refusal("cols must be an integer in 1..=240")},
      {open_with(R"(,"cols":-1)"), refusal("cols must be an integer in 1..=240")},
      {open_with(R"(,"cols":80.5)"), refusal("cols must be an integer in 1..=240")},
      {open_with(R"(,"cols":8e1)"), refusal("cols must be an integer in 1..=240")},
      {open_with(R"(,"cols":"80")"), refusal("cols must be an integer in 1..=240")},
      {open_with(R"(,"cols":null)"), refusal("cols must be an integer in 1..=240")},
      {open_with(R"(,"cols":65656)"), refusal("cols must be an integer in 1..=240")},
      {open_with(R"(,"cols":240,"rows":101)"), refusal("rows must be an integer in 1..=100")},
      {open_with(R"(,"normalize_tabs":"yes")"), refusal("normalize_tabs must be a boolean")},
      {open_with(R"(,"normalize_tabs":null)"), refusal("normalize_tabs must be a boolean")},
  });
}

TEST(ProbeRequests, OpenMembersThatPassGiveTheRequest) {
  auto request = manager_json::parse_document(open_with(
      R"(,"args":["-c","x"],"env":{"B":"2","A":"1","B":"3"},"cols":240,"rows":1,"normalize_tabs":false)"));
  ASSERT_TRUE(request);
  auto parsed = parse_probe_request(*request);
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->program, "/bin/sh");
  EXPECT_EQ(parsed->cwd, "/tmp");
  EXPECT_EQ(parsed->args, (std::vector<std::string>{"-c", "x"}));
  EXPECT_EQ(parsed->env, (os::EnvironmentMap{{"A", "1"}, {"B", "3"}}));
  EXPECT_EQ(parsed->cols, 240);
  EXPECT_EQ(parsed->rows, 1);
  EXPECT_FALSE(parsed->normalize_tabs);

  auto defaults = manager_json::parse_document(open_with(""));
  ASSERT_TRUE(defaults);
  auto plain = parse_probe_request(*defaults);
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_TRUE(plain->args.empty());
  EXPECT_TRUE(plain->env.empty());
  EXPECT_EQ(plain->cols, 120);
  EXPECT_EQ(plain->rows, 40);
  EXPECT_TRUE(plain->normalize_tabs);
}

TEST(ProbeRequests, ShutdownWithoutSessionsAnswersZero) {
  ProbeState state;
  auto request = manager_json::parse_document(R"({"op":"shutdown","id":"end"})");
  ASSERT_TRUE(request);
  ProbeOutcome outcome = handle_probe_request(state, *request);
  EXPECT_TRUE(outcome.shutdown);
  EXPECT_EQ(reply_json(outcome.id, outcome.result),
            R"({"id":"end","ok":true,"result":{"close_requested":0}})");
}

}  // namespace
}  // namespace velbrin::session_probe
