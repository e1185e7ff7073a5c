#include <gtest/gtest.h>

#include "helper_wire/helper_request.h"

namespace velbrin::helper_wire {
namespace {

TEST(HelperRequestJson, CompactTaggedInFieldOrder) {
  struct Case {
    Request request;
    const char* json;
  };
  const Case cases[] = {
      {request::Hello{4, "0.1.10"}, R"({"method":"hello","protocol_version":4,"velbrin_version":"0.1.10"})"},
      {request::Stat{"/tmp/a b"}, R"({"method":"stat","path":"/tmp/a b"})"},
      {request::ListOpencodeSessions{}, R"({"method":"list_opencode_sessions"})"},
      {request::ListDir{"x", true}, R"({"method":"list_dir","path":"x","hidden":true})"},
      {request::UploadStart{"a/b", 18446744073709551615ull, 420},
       R"({"method":"upload_start","path":"a/b","size":18446744073709551615,"mode":420})"},
      {request::UploadFinish{3, "ab"}, R"({"method":"upload_finish","stream_id":3,"sha256":"ab"})"},
      {request::DownloadNext{2, 262144}, R"({"method":"download_next","stream_id":2,"max_bytes":262144})"},
      {request::DockStats{"/p", "s", "m", {{"b", "2"}, {"a", "1"}}},
       R"({"method":"dock_stats","project_path":"/p","session_id":"s","model":"m","params":{"a":"1","b":"2"}})"},
      {request::Shutdown{}, R"({"method":"shutdown"})"},
  };
  for (const auto& c : cases) {
    auto json = request_json(c.request);
    ASSERT_TRUE(json);
    EXPECT_EQ(*json, c.json);
    auto back = parse_request(*json);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, c.request);
  }
}

TEST(HelperRequestJson, InvalidUtf8IsRefused) {
  EXPECT_FALSE(request_json(request::Stat{"bad\xff"}));
  EXPECT_FALSE(response_json(response::Error{{HelperErrorCode::Io, "\xc3"}}));
}

TEST(HelperRequestParse, Failures) {
  const char* bad[] = {
      R"({"method":"stat","path":"a"}x)",
      R"({"method":"stat"})",
      R"({"method":"stat","path":1})",
      R"({"method":"hello","protocol_version":4294967296,"velbrin_version":"v"})",
      R"({"method":"hello","protocol_version":-1,"velbrin_version":"v"})",
      R"({"method":"upload_chunk","stream_id":1.0})",
      R"({"method":"nope"})",
      R"(["stat","a"])",
      R"({"method":"dock_stats","project_path":"p","session_id":"s","model":"m","params":{"a":1}})",
  };
  for (const char* text : bad) EXPECT_FALSE(parse_request(text)) << text;
  auto lenient = parse_request("{\"path\":\"a\",\"extra\":[1],\"method\":\"stat\"}\r\n");
  ASSERT_TRUE(lenient);
  EXPECT_EQ(*lenient, Request(request::Stat{"a"}));
}

TEST(HelperResponseJson, MembersBesideTheTag) {
  DockStatsWire stats;
  stats.used_tokens = 5;
  stats.extra = {{"k", "v"}};
  auto json = response_json(response::DockStats{stats});
  ASSERT_TRUE(json);
  EXPECT_EQ(*json, R"({"type":"dock_stats","used_tokens":5,"extra":{"k":"v"}})");
  EXPECT_EQ(*response_json(response::ShutdownAck{}), R"({"type":"shutdown_ack"})");
  EXPECT_EQ(*response_json(response::Error{{HelperErrorCode::NotFound, "gone"}}),
            R"({"type":"error","code":"not_found","message":"gone"})");
}

TEST(HelperResponseRender, DiagnosticTexts) {
  EXPECT_EQ(render(response::DownloadChunk{3, true}), "DownloadChunk { stream_id: 3, eof: true }");
  EXPECT_EQ(render(response::ShutdownAck{}), "ShutdownAck");
  EXPECT_EQ(render(response::Error{{HelperErrorCode::NotFound, "say \"hi\"\n"}}),
            R"(Error(ErrorPayload { code: NotFound, message: "say \"hi\"\n" }))");
  EXPECT_EQ(render(response::Stat{{"/a", true, 1, 2, 3}}),
            R"(Stat(StatMeta { path: "/a", is_dir: true, size: 1, mode: 2, modified_ms: 3 }))");
  DockStatsWire stats;
  stats.week_pct = 12.5f;
  stats.extra = {{"a", "b"}};
  EXPECT_EQ(
      render(response::DockStats{stats}),
      R"(DockStats(DockStatsWire { git: None, used_tokens: None, limit_tokens: None, five_hour_pct: None, )"
      R"(week_pct: Some(12.5), extra: {"a": "b"} }))");
  EXPECT_EQ(render(response::Sessions{{SessionMeta{AgentTool::Codex, "i", "t", 1, 2, 3}}}),
            R"(Sessions { items: [SessionMeta { tool: Codex, id: "i", title: "t", started_at_ms: 1, )"
            R"(updated_at_ms: 2, size_bytes: 3 }] })");
}

}  // namespace
}  // namespace velbrin::helper_wire
