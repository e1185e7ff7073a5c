#include "helper_program/request_loop.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/program_version.h"
#include "helper_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::helper_program {
namespace {

namespace fs = std::filesystem;
namespace q = helper_wire::request;
using nlohmann::json;
using testing::FrameScript;

struct Run {
  std::vector<json> frames;
  std::vector<std::string> log;
};

Run run(const FrameScript& script) {
  testing::TextSource input(script.text());
  testing::TextSink output;
  Run result;
  run_request_loop(input, output, [&](std::string_view line) { result.log.emplace_back(line); });
  result.frames = testing::output_frames(output.text);
  return result;
}

json error(const char* code, const std::string& message) {
  return {{"type", "error"}, {"code", code}, {"message", message}};
}

std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

std::string sha256_hex(std::string_view data) {
  unsigned char digest[32];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  std::string out;
  for (unsigned char b : digest) out += fmt::format("{:02x}", b);
  return out;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

FrameScript hello() { return std::move(FrameScript().request(q::Hello{4, "0.1.10"})); }

TEST(HelperLoop, HelloHandshake) {
  auto result = run(std::move(FrameScript()
                                  .request(q::ListDir{".", false})
                                  .request(q::Hello{3, "x"})
                                  .request(q::Hello{4, "x"})
                                  .request(q::Hello{4, "x"})
                                  .request(q::ListOpencodeSessions{})));
  ASSERT_EQ(result.frames.size(), 5u);
  EXPECT_EQ(result.frames[0], error("protocol_mismatch", "expected Hello as first request"));
  EXPECT_EQ(result.frames[1], error("protocol_mismatch", "helper protocol 4, client 3"));
  EXPECT_EQ(result.frames[2], (json{{"type", "hello_ok"},
                                    {"protocol_version", 4},
                                    {"helper_version", std::string(kProgramVersion)}}));
  EXPECT_EQ(result.frames[3], error("bad_request", "Hello already received"));
  EXPECT_EQ(result.frames[4], (json{{"type", "sessions"}, {"items", json::array()}}));
  // The release the deploy names the installed helper by.
  EXPECT_EQ(result.log.front(), "starting v" + std::string(kProgramVersion));
  EXPECT_EQ(result.log.back(), "stdin closed, exiting");
}

TEST(HelperLoop, ShutdownFirstEndsTheRun) {
  auto result = run(std::move(FrameScript().request(q::Shutdown{}).request(q::Hello{4, "x"})));
  ASSERT_EQ(result.frames.size(), 1u);
  EXPECT_EQ(result.frames[0], (json{{"type", "shutdown_ack"}}));
}

TEST(HelperLoop, BadFramesAreAnsweredAndTheLoopGoesOn) {
  auto script = hello();
  script.raw("{\"method\":\"shutdown\"}x")
      .raw("{\"method\":\"list_opencode_sessions\"}\n")
      .binary(9, "zz")
      .bytes("BIN0" + be32(3))
      .bytes("JSON" + be32(16777217))
      .bytes("JS");
  auto result = run(script);
  ASSERT_EQ(result.frames.size(), 7u);
  EXPECT_EQ(result.frames[1]["code"], "bad_request");
  EXPECT_TRUE(result.frames[1]["message"].get<std::string>().starts_with("invalid request json: "));
  EXPECT_EQ(result.frames[2]["type"], "sessions");
  EXPECT_EQ(result.frames[3], error("bad_request", "unexpected binary frame for stream 9"));
  EXPECT_EQ(result.frames[4], error("bad_request", "frame error: frame size 3 exceeds limit"));
  EXPECT_EQ(result.frames[5], error("bad_request", "frame error: frame size 16777217 exceeds limit"));
  EXPECT_EQ(result.frames[6], error("bad_request", "frame error: unexpected eof"));
  EXPECT_EQ(result.log.back(), "stdin closed, exiting");
}

TEST(HelperLoop, InputErrorInsideABodyEndsWithoutAnswer) {
  auto script = hello();
  script.bytes("JSON" + be32(100) + "{");
  auto result = run(script);
  EXPECT_EQ(result.frames.size(), 1u);
  EXPECT_TRUE(result.log.back().starts_with("read error: io: ")) << result.log.back();
}

TEST(HelperLoop, UploadsAreCommittedOnlyAfterTheirChecks) {
  testing_support::TempFolder temp;
  std::string target = (temp.path() / "a/b/c.txt").string();
  std::string short_target = (temp.path() / "short.txt").string();
  std::string bad_digest_target = (temp.path() / "digest.txt").string();
  std::string data = "hello upload";
  auto script = hello();
  script.request(q::UploadStart{target, data.size(), 0644})
      .request(q::UploadChunk{1})
      .binary(1, data.substr(0, 5))
      .request(q::UploadChunk{1})
      .binary(1, data.substr(5))
      .request(q::UploadFinish{1,
                               [&] {
                                 auto hex = sha256_hex(data);
                                 for (char& c : hex) c = static_cast<char>(std::toupper(c));
                                 return hex;
                               }()})
      .request(q::UploadStart{short_target, 4, 0644})
      .request(q::UploadChunk{2})
      .binary(2, "abc")
      .request(q::UploadFinish{2, sha256_hex("abc")})
      .request(q::UploadStart{bad_digest_target, 3, 0644})
      .request(q::UploadChunk{3})
      .binary(3, "abc")
      .request(q::UploadFinish{3, sha256_hex("abd")})
      .request(q::UploadChunk{3})
      .binary(3, "x")
      .request(q::UploadFinish{3, "00"});
  auto result = run(script);
  ASSERT_EQ(result.frames.size(), 13u);
  EXPECT_EQ(result.frames[1], (json{{"type", "upload_started"}, {"stream_id", 1}}));
  EXPECT_EQ(result.frames[2], (json{{"type", "upload_accepted"}, {"stream_id", 1}}));
  EXPECT_EQ(result.frames[4], (json{{"type", "upload_committed"}, {"stream_id", 1}}));
  EXPECT_EQ(read_file(target), data);
  EXPECT_FALSE(fs::exists(target + ".velbrin.tmp"));

  EXPECT_EQ(result.frames[5]["stream_id"], 2);
  EXPECT_EQ(result.frames[7], error("bad_request", "size mismatch: declared 4, received 3"));
  EXPECT_FALSE(fs::exists(short_target));
  EXPECT_FALSE(fs::exists(short_target + ".velbrin.tmp"));

  EXPECT_EQ(result.frames[10], error("bad_request", fmt::format("sha256 mismatch: expected {}, got {}",
                                                                sha256_hex("abd"), sha256_hex("abc"))));
  EXPECT_FALSE(fs::exists(bad_digest_target));
  EXPECT_EQ(result.frames[11], error("bad_request", "unknown upload stream"));
  EXPECT_EQ(result.frames[12], error("bad_request", "unknown upload stream"));
}

TEST(HelperLoop, UploadChunkWithoutItsBinaryFrame) {
  testing_support::TempFolder temp;
  auto script = hello();
  script.request(q::UploadStart{(temp.path() / "f").string(), 1, 0644})
      .request(q::UploadChunk{1})
      .request(q::Stat{"/"})
      .request(q::UploadChunk{1})
      .binary(2, "x")
      .request(q::UploadChunk{1});
  auto result = run(script);
  ASSERT_EQ(result.frames.size(), 5u);
  std::string stat_bytes;
  for (unsigned char c : std::string(R"({"method":"stat","path":"/"})")) {
    stat_bytes += (stat_bytes.empty() ? "" : ", ") + std::to_string(c);
  }
  EXPECT_EQ(result.frames[2],
            error("bad_request", "expected binary frame for stream 1, got Json([" + stat_bytes + "])"));
  EXPECT_EQ(
      result.frames[3],
      error("bad_request", "expected binary frame for stream 1, got Binary { stream_id: 2, data: [120] }"));
  EXPECT_EQ(result.frames[4], error("io", "eof while reading upload chunk"));
}

TEST(HelperLoop, DownloadsInPieces) {
  testing_support::TempFolder temp;
  auto file = temp.path() / "ten";
  std::ofstream(file) << "0123456789";
  auto big = temp.path() / "big";
  std::ofstream(big) << std::string(2 * 1024 * 1024, 'b');
  auto script = hello();
  script.request(q::DownloadStart{file.string()})
      .request(q::DownloadNext{1, 4})
      .request(q::DownloadNext{1, 6})
      .request(q::DownloadNext{1, 10})
      .request(q::DownloadNext{1, 10})
      .request(q::DownloadStart{big.string()})
      .request(q::DownloadNext{2, 5000000})
      .request(q::DownloadNext{2, 0})
      .request(q::DownloadStart{(temp.path() / "missing").string()});
  auto result = run(script);
  ASSERT_EQ(result.frames.size(), 15u);
  EXPECT_EQ(result.frames[1], (json{{"type", "download_started"}, {"stream_id", 1}, {"size", 10}}));
  EXPECT_EQ(result.frames[2], (json{{"binary", 1}, {"data", "0123"}}));
  EXPECT_EQ(result.frames[3], (json{{"type", "download_chunk"}, {"stream_id", 1}, {"eof", false}}));
  EXPECT_EQ(result.frames[4]["data"], "456789");
  EXPECT_EQ(result.frames[5]["eof"], false);
  EXPECT_EQ(result.frames[6]["data"], "");
  EXPECT_EQ(result.frames[7]["eof"], true);
  EXPECT_EQ(result.frames[8], error("bad_request", "unknown download stream"));
  EXPECT_EQ(result.frames[9]["stream_id"], 2);
  EXPECT_EQ(result.frames[10]["data"].get<std::string>().size(), 1024u * 1024u);
  EXPECT_EQ(result.frames[12]["data"], "");
  EXPECT_EQ(result.frames[13]["eof"], false);
  EXPECT_EQ(result.frames[14]["code"], "not_found");
}

TEST(HelperLoop, StatAndListDir) {
  testing_support::TempFolder temp;
  fs::create_directories(temp.path() / "d" / ".git");
  fs::create_directories(temp.path() / "d" / "sub");
  std::ofstream(temp.path() / "d" / "b.txt") << "12345";
  fs::create_directory_symlink(temp.path() / "d" / "sub", temp.path() / "d" / "a-link");
  std::string folder = (temp.path() / "d").string();
  auto script = hello();
  script.request(q::ListDir{folder, false})
      .request(q::ListDir{folder, true})
      .request(q::Stat{(temp.path() / "d" / "a-link").string()})
      .request(q::Stat{(temp.path() / "nothing").string()})
      .request(q::ListDir{(temp.path() / "d" / "b.txt").string(), false});
  auto result = run(script);
  ASSERT_EQ(result.frames.size(), 6u);
  auto names = [](const json& answer) {
    std::vector<std::string> out;
    for (const auto& item : answer["items"]) out.push_back(item["name"]);
    return out;
  };
  EXPECT_EQ(names(result.frames[1]), (std::vector<std::string>{"a-link", "b.txt", "sub"}));
  EXPECT_EQ(result.frames[1]["items"][0]["is_dir"], false);
  EXPECT_EQ(result.frames[1]["items"][1]["size"], 5);
  EXPECT_EQ(names(result.frames[2]), (std::vector<std::string>{".git", "a-link", "b.txt", "sub"}));
  EXPECT_EQ(result.frames[3]["is_dir"], true);
  EXPECT_EQ(result.frames[3]["path"], (temp.path() / "d" / "a-link").string());
  EXPECT_TRUE(S_ISDIR(result.frames[3]["mode"].get<std::uint32_t>()));
  EXPECT_EQ(result.frames[4], error("not_found", "No such file or directory"));
  EXPECT_EQ(result.frames[5]["code"], "not_found");
}

TEST(HelperLoop, DockStatsOutsideAWorkTreeHasNoGit) {
  testing_support::TempFolder temp;
  auto script = hello();
  script.request(q::DockStats{temp.path().string(), "s", "m", {{"tool", "opencode"}}});
  auto result = run(script);
  ASSERT_EQ(result.frames.size(), 2u);
  EXPECT_EQ(result.frames[1], (json{{"type", "dock_stats"}, {"extra", json::object()}}));
}

TEST(HelperLoop, StreamIdsAreSharedAndCounted) {
  testing_support::TempFolder temp;
  std::ofstream(temp.path() / "f") << "x";
  auto script = hello();
  script.request(q::UploadStart{(temp.path() / "u1").string(), 0, 0})
      .request(q::UploadStart{(temp.path() / "u2").string(), 0, 0})
      .request(q::DownloadStart{(temp.path() / "f").string()});
  auto result = run(script);
  ASSERT_EQ(result.frames.size(), 4u);
  EXPECT_EQ(result.frames[1]["stream_id"], 1);
  EXPECT_EQ(result.frames[2]["stream_id"], 2);
  EXPECT_EQ(result.frames[3]["stream_id"], 3);
}

}  // namespace
}  // namespace velbrin::helper_program
