/*
 * Pins down how single members are read out of JSON text and how a session record is parsed and
 * found on disk. The field readers and the session reader answer nullopt for what they cannot use,
 * so the cases are mostly about where that line runs. The file test builds its own folder and goes
 * through the same record format as the parsing tests.
 */
#include "project_view/transcript_text.h"

#include <gtest/gtest.h>

#include <fstream>

#include "project_view/claude_process_session.h"
#include "testing/temp_folder.h"

namespace velbrin::project_view {
namespace {

// The value's quote must follow the colon directly, so one space hides the member. A value without
// its closing quote is no value, and the first of two equal names wins.
TEST(JsonStringField, FindsCompactMembersOnly) {
  EXPECT_EQ(json_string_field(R"({"model":"opus"})", "model"), "opus");
  EXPECT_EQ(json_string_field(R"({"model": "opus"})", "model"), std::nullopt);
  EXPECT_EQ(json_string_field(R"({"model":"op)", "model"), std::nullopt);
  EXPECT_EQ(json_string_field(R"({"other":"x"})", "model"), std::nullopt);
  EXPECT_EQ(json_string_field(R"({"model":"a","model":"b"})", "model"), "a");
}

// An escaped newline becomes a space, which keeps the value on one line. Other escapes keep their
// backslashes: the raw c\\d\t comes out unchanged.
TEST(JsonStringField, DecodesOnlyNewlineAndQuoteEscapes) {
  EXPECT_EQ(json_string_field(R"({"t":"a\nb \"q\" c\\d\t"})", "t"), "a b \"q\" c\\\\d\\t");
  // An escaped quote does not end the value.
  EXPECT_EQ(json_string_field(R"({"t":"x\"y","u":"z"})", "t"), "x\"y");
}

TEST(JsonStringField, CutsLongValuesAtACharacterBoundary) {
  const std::string long_value(300, 'a');
  EXPECT_EQ(json_string_field("{\"t\":\"" + long_value + "\"}", "t"), std::string(200, 'a'));
  // 199 ASCII bytes, then a two-byte character straddling byte 200.
  std::string straddling(199, 'a');
  straddling.append("\xC3\xA9tail");
  EXPECT_EQ(json_string_field("{\"t\":\"" + straddling + "\"}", "t"), std::string(199, 'a'));
}

TEST(JsonU64Field, ReadsLeadingDigits) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> value;
  };
  // Digits are read up to the first other character, so 12.5 gives 12, while a minus sign or a
  // quote leaves no digits at all. A number past 64 bits is refused, not wrapped or clamped. A
  // space after the colon is accepted here, unlike for strings.
  const Case cases[] = {
      {R"({"input_tokens": 1234})", 1234},
      {R"({"input_tokens":12.5})", 12},
      {R"({"input_tokens":-3})", std::nullopt},
      {R"({"input_tokens":"7"})", std::nullopt},
      {R"({"input_tokens":null})", std::nullopt},
      {R"({"input_tokens":99999999999999999999})", std::nullopt},
      {R"({"input_tokens":18446744073709551615})", 18446744073709551615ull},
      {R"({"other":1})", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(json_u64_field(c.text, "input_tokens"), c.value) << c.text;
}

TEST(ClaudeProcessSession, ParsesTheMembers) {
  const auto session = parse_claude_process_session(
      R"({"pid":4242,"sessionId":"s-1","cwd":"/w","status":"busy","name":"fix","updatedAt":1750000000000})");
  ASSERT_TRUE(session);
  EXPECT_EQ(*session, (ClaudeProcessSession{"s-1", 4242, "/w", "busy", "fix", 1750000000000}));
}

TEST(ClaudeProcessSession, EdgeValues) {
  // One past the largest 32-bit number: the pid reads as 0 and the record is still accepted. Only
  // a missing or empty session id refuses a record that is valid JSON here.
  const auto wide_pid = parse_claude_process_session(R"({"sessionId":"s","pid":4294967296})");
  ASSERT_TRUE(wide_pid);
  EXPECT_EQ(wide_pid->pid, 0u);
  EXPECT_EQ(wide_pid->updated_at, 0u);
  EXPECT_EQ(wide_pid->status, std::nullopt);
  EXPECT_EQ(parse_claude_process_session(R"({"sessionId":"","status":"busy"})"), std::nullopt);
  EXPECT_EQ(parse_claude_process_session(R"({"status":"busy"})"), std::nullopt);
  EXPECT_EQ(parse_claude_process_session("not json at all"), std::nullopt);
}

TEST(ClaudeProcessSession, ConfigFolderChoice) {
  EXPECT_EQ(claude_config_dir(std::string("/custom"), std::filesystem::path("/home/u")),
            std::filesystem::path("/custom"));
  EXPECT_EQ(claude_config_dir(std::nullopt, std::filesystem::path("/home/u")),
            std::filesystem::path("/home/u/.claude"));
  EXPECT_EQ(claude_config_dir(std::nullopt, std::nullopt), std::nullopt);
}

TEST(ClaudeProcessSession, ReadsTheFileOfTheProcess) {
  testing_support::TempFolder folder;
  std::filesystem::create_directories(folder.path() / "sessions");
  // The temporary stream closes at the end of the statement, so the text is on file before it is
  // read. The record has no pid member; the file name alone ties it to the process.
  std::ofstream(folder.path() / "sessions" / "77.json") << R"({"sessionId":"abc","status":"idle"})";
  std::ofstream(folder.path() / "sessions" / "78.json") << "{\"sessionId\":\"\xFF\xFE\"}";
  const auto found = claude_process_session(folder.path(), 77);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->session_id, "abc");
  EXPECT_EQ(found->status, "idle");
  EXPECT_EQ(claude_process_session(folder.path(), 78), std::nullopt);  // not UTF-8
  EXPECT_EQ(claude_process_session(folder.path(), 79), std::nullopt);  // no file
  std::filesystem::create_directories(folder.path() / "sessions" / "80.json");
  EXPECT_EQ(claude_process_session(folder.path(), 80), std::nullopt);  // a folder
}

}  // namespace
}  // namespace velbrin::project_view
