#include "helper_proto/response_parser.h"

#include <gtest/gtest.h>

namespace velbrin::helper_proto {
namespace {

namespace hw = helper_wire;
namespace r = helper_wire::response;

hw::Response parsed(std::string_view body) {
  auto response = parse_helper_response(body);
  EXPECT_TRUE(response) << body << ": " << (response ? "" : response.error());
  return response ? *response : hw::Response(r::ShutdownAck{});
}

TEST(HelperResponseParser, AcceptedTable) {
  struct Case {
    const char* body;
    hw::Response expected;
  };
  hw::DockStatsWire empty_stats;
  hw::DockStatsWire pct;
  pct.five_hour_pct = 12.0f;
  pct.week_pct = 12.5f;
  hw::DockStatsWire duplicate;
  duplicate.extra = {{"k", "second"}};
  hw::GitInfoWire git{"main", true, 1, 2, 3, 4, 5, 6, std::nullopt};
  hw::DockStatsWire with_git;
  with_git.git = git;
  const Case cases[] = {
      {R"({"type":"shutdown_ack","x":1})", r::ShutdownAck{}},
      {R"({"helper_version":"0.1.7","protocol_version":4,"type":"hello_ok"})", r::HelloOk{4, "0.1.7"}},
      {"{\"type\":\"hello_ok\",\"protocol_version\":4,\"helper_version\":\"v\"}\n", r::HelloOk{4, "v"}},
      {R"({"type":"stat","path":"/a","is_dir":false,"size":1,"mode":33188,"modified_ms":2,"new":[1]})",
       r::Stat{{"/a", false, 1, 33188, 2}}},
      {R"({"type":"dock_stats"})", r::DockStats{empty_stats}},
      {R"({"type":"dock_stats","git":null,"extra":{}})", r::DockStats{empty_stats}},
      {R"({"type":"dock_stats","five_hour_pct":12,"week_pct":12.5})", r::DockStats{pct}},
      {R"({"type":"dock_stats","extra":{"k":"first","k":"second"}})", r::DockStats{duplicate}},
      {R"({"type":"dock_stats","git":["main",true,1,2,3,4,5,6]})", r::DockStats{with_git}},
      {R"({"type":"dock_stats","git":{"branch":"main","dirty":true,"changed":1,"staged":2,"insertions":3,)"
       R"("deletions":4,"ahead":5,"behind":6,"worktree":null}})",
       r::DockStats{with_git}},
      {R"({"type":"sessions","items":[]})", r::Sessions{}},
      {R"({"type":"sessions","items":[{"tool":1,"id":"a","title":"t","started_at_ms":1,"updated_at_ms":2,)"
       R"("size_bytes":3},{"tool":{"codex":null},"id":"b","title":"u","started_at_ms":4,"updated_at_ms":5,)"
       R"("size_bytes":6},["open_code","c","v",7,8,9]]})",
       r::Sessions{{{hw::AgentTool::Codex, "a", "t", 1, 2, 3},
                    {hw::AgentTool::Codex, "b", "u", 4, 5, 6},
                    {hw::AgentTool::OpenCode, "c", "v", 7, 8, 9}}}},
      {R"({"type":"error","code":"io","message":"m"})", r::Error{{hw::HelperErrorCode::Io, "m"}}},
      {R"({"type":"error","code":{"internal":{}},"message":"m"})",
       r::Error{{hw::HelperErrorCode::Internal, "m"}}},
      {R"(["download_started",3,18446744073709551615])", r::DownloadStarted{3, 18446744073709551615ull}},
      {R"(["shutdown_ack"])", r::ShutdownAck{}},
      {R"({"type":"dir_entries","items":[{"name":".git","is_dir":true,"size":0}]})",
       r::DirEntries{{{".git", true, 0}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.body), c.expected) << c.body;
}

TEST(HelperResponseParser, RefusedTable) {
  const char* bodies[] = {
      R"({"type":"hello_ok","protocol_version":4})",
      R"({"type":"shutdown_ack","type":"shutdown_ack"})",
      R"({"protocol_version":4,"helper_version":"v"})",
      R"({"type":5})",
      R"({"type":"Sessions","items":[]})",
      R"({"type":"shutdown_ack"} {})",
      R"({"type":"shutdown_ack"}x)",
      R"({"type":"stat","path":"/a","is_dir":false,"size":-1,"mode":1,"modified_ms":2})",
      R"({"type":"stat","path":"/a","is_dir":false,"size":3.0,"mode":1,"modified_ms":2})",
      R"({"type":"stat","path":"/a","is_dir":false,"size":3,"mode":4294967296,"modified_ms":2})",
      R"({"type":"dock_stats","extra":null})",
      R"({"type":"dock_stats","extra":{"a":1}})",
      R"({"type":"sessions","items":null})",
      R"({"type":"sessions"})",
      R"({"type":"sessions","items":[{"tool":"gemini","id":"a","title":"t","started_at_ms":1,)"
      R"("updated_at_ms":2,"size_bytes":3}]})",
      R"({"type":"sessions","items":[{"tool":3,"id":"a","title":"t","started_at_ms":1,"updated_at_ms":2,)"
      R"("size_bytes":3}]})",
      R"({"type":"error","code":"fatal","message":"m"})",
      R"({"type":"dock_stats","git":{"branch":"m","dirty":true,"changed":1,"staged":2,"insertions":3,)"
      R"("deletions":4,"ahead":5,"behind":6,"worktree":{"name":"n"}}})",
      R"({"type":"dock_stats","git":["main",true,1,2,3,4,5]})",
      R"({"type":"stat","path":"/a","path":"/b","is_dir":false,"size":3,"mode":1,"modified_ms":2})",
      R"(["shutdown_ack",1])",
      "",
  };
  for (const char* body : bodies) EXPECT_FALSE(parse_helper_response(body)) << body;
}

}  // namespace
}  // namespace velbrin::helper_proto
