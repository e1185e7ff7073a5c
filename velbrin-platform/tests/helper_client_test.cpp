#include "helper_proto/helper_client.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/temp_folder.h"

namespace velbrin::helper_proto {
namespace {

namespace fs = std::filesystem;
namespace hw = helper_wire;
using hw::HelperErrorCode;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

HelperConnection local_helper() {
  auto connection = spawn_helper_process({VELBRIN_HELPER_PATH});
  EXPECT_TRUE(connection);
  return std::move(*connection);
}

// Collects frames into a file that a stand-in helper prints whatever it is asked.
class CannedHelper {
 public:
  CannedHelper& answer(const hw::Response& response) {
    (void)hw::write_json_frame(sink_, *hw::response_json(response));
    return *this;
  }
  CannedHelper& binary(std::uint32_t id, std::string_view data) {
    (void)hw::write_binary_frame(sink_, id, data);
    return *this;
  }
  CannedHelper& raw(std::string_view bytes) {
    sink_.bytes += bytes;
    return *this;
  }
  HelperConnection start(const fs::path& folder) {
    auto file = folder / "canned";
    std::ofstream(file, std::ios::binary) << sink_.bytes;
    auto connection = spawn_helper_process({"sh", "-c", "cat \"$0\"; exec sleep 30", file.string()});
    EXPECT_TRUE(connection);
    return std::move(*connection);
  }

 private:
  struct Sink final : hw::ByteSink {
    IoResult<void> write(std::span<const char> data) override {
      bytes.append(data.data(), data.size());
      return {};
    }
    IoResult<void> flush() override { return {}; }
    std::string bytes;
  } sink_;
};

std::string error_text(const HelperError& error) { return helper_error_text(error); }

TEST(HelperClient, TalksToTheRealHelper) {
  testing_support::TempFolder temp;
  std::ofstream(temp.path() / "f.txt") << "12345";
  auto connection = local_helper();
  auto version = helper_hello(connection, kDesktopVersion);
  ASSERT_TRUE(version) << error_text(version.error());
  EXPECT_EQ(*version, kProgramVersion) << "the helper names another release than the one installed";
  auto stat = helper_stat(connection, (temp.path() / "f.txt").string());
  ASSERT_TRUE(stat);
  EXPECT_EQ(stat->size, 5u);
  auto missing = helper_stat(connection, (temp.path() / "none").string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(error_text(missing.error()), "not found: No such file or directory");
  auto opencode = helper_list_opencode_sessions(connection);
  ASSERT_TRUE(opencode);
  EXPECT_TRUE(opencode->empty());
  auto stats = helper_dock_stats(connection, temp.path().string(), "s", "m", {{"tool", "opencode"}});
  ASSERT_TRUE(stats);
  EXPECT_FALSE(stats->git);
  EXPECT_TRUE(helper_shutdown(std::move(connection)));
}

TEST(HelperClient, DownloadsThroughTheRealHelper) {
  testing_support::TempFolder temp;
  std::string content;
  for (int i = 0; content.size() < 700000; ++i) content += std::to_string(i) + ",";
  std::ofstream(temp.path() / "remote.bin", std::ios::binary) << content;
  std::ofstream(temp.path() / "empty", std::ios::binary);
  auto connection = local_helper();
  ASSERT_TRUE(helper_hello(connection, kDesktopVersion));
  auto local = temp.path() / "local.bin";
  ASSERT_TRUE(helper_download_file(connection, (temp.path() / "remote.bin").string(), local, content.size()));
  EXPECT_EQ(read_file(local), content);
  ASSERT_TRUE(helper_download_file(connection, (temp.path() / "empty").string(), temp.path() / "e", 0));
  EXPECT_TRUE(fs::exists(temp.path() / "e"));
  EXPECT_EQ(fs::file_size(temp.path() / "e"), 0u);

  auto refused = helper_download_file(connection, (temp.path() / "remote.bin").string(), temp.path() / "no",
                                      content.size() - 1);
  ASSERT_FALSE(refused);
  EXPECT_EQ(error_text(refused.error()), fmt::format("bad request: download exceeds {} byte limit ({} bytes)",
                                                     content.size() - 1, content.size()));
  EXPECT_FALSE(fs::exists(temp.path() / "no"));
}

TEST(HelperClient, MisbehavingHelpersTable) {
  namespace r = hw::response;
  struct Case {
    std::string name;
    CannedHelper helper;
    std::string expected;
  };
  std::vector<Case> cases;
  cases.push_back({"short",
                   std::move(CannedHelper()
                                 .answer(r::DownloadStarted{1, 100})
                                 .binary(1, std::string(60, 'x'))
                                 .answer(r::DownloadChunk{1, true})),
                   "io: download size changed: declared 100 bytes, received 60"});
  cases.push_back({"long",
                   std::move(CannedHelper()
                                 .answer(r::DownloadStarted{1, 10})
                                 .binary(1, std::string(8, 'x'))
                                 .answer(r::DownloadChunk{1, false})
                                 .binary(1, std::string(12, 'x'))),
                   "bad request: download exceeds 10 byte limit (20 bytes)"});
  cases.push_back(
      {"error where bytes belong",
       std::move(CannedHelper()
                     .answer(r::DownloadStarted{1, 10})
                     .answer(r::Error{{HelperErrorCode::NotFound, "gone"}})),
       R"(internal: expected binary, got Error(ErrorPayload { code: NotFound, message: "gone" }))"});
  cases.push_back({"other stream", std::move(CannedHelper().answer(r::DownloadStarted{1, 10}).binary(2, "x")),
                   "internal: wrong stream id: expected 1, got 2"});
  cases.push_back({"other answer stream",
                   std::move(CannedHelper()
                                 .answer(r::DownloadStarted{1, 10})
                                 .binary(1, "x")
                                 .answer(r::DownloadChunk{5, false})),
                   "internal: wrong download response stream id: expected 1, got 5"});
  cases.push_back(
      {"undecodable",
       std::move(CannedHelper().answer(r::DownloadStarted{1, 10}).raw(std::string("JSON\0\0\0\2{}", 10))),
       "internal: decode err: missing field `type`"});
  cases.push_back({"not started", std::move(CannedHelper().answer(r::ShutdownAck{})),
                   "internal: expected DownloadStarted, got ShutdownAck"});
  for (auto& c : cases) {
    testing_support::TempFolder temp;
    auto connection = c.helper.start(temp.path());
    auto result = helper_download_file(connection, "x", temp.path() / "out", UINT64_MAX);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(error_text(result.error()), c.expected) << c.name;
  }
}

TEST(HelperClient, TransportFailures) {
  testing_support::TempFolder temp;
  {
    auto connection = CannedHelper().raw(std::string("ABCD\0\0\0\1x", 9)).start(temp.path());
    auto hello = helper_hello(connection, kDesktopVersion);
    ASSERT_FALSE(hello);
    EXPECT_EQ(error_text(hello.error()), "transport: frame: bad frame magic: [65, 66, 67, 68]");
  }
  {
    auto connection = CannedHelper().binary(7, "x").start(temp.path());
    auto hello = helper_hello(connection, kDesktopVersion);
    ASSERT_FALSE(hello);
    EXPECT_EQ(error_text(hello.error()), "transport: frame: bad frame magic: [0, 0, 0, 7]");
  }
  {
    auto connection = CannedHelper().answer(hw::response::ShutdownAck{}).start(temp.path());
    auto hello = helper_hello(connection, kDesktopVersion);
    ASSERT_FALSE(hello);
    EXPECT_EQ(error_text(hello.error()), "internal: unexpected response to Hello: ShutdownAck");
  }
  {
    auto connection =
        CannedHelper().answer(hw::response::Error{{HelperErrorCode::Io, "disk"}}).start(temp.path());
    auto result = helper_shutdown(std::move(connection));
    ASSERT_FALSE(result);
    EXPECT_EQ(error_text(result.error()),
              R"(internal: expected ShutdownAck, got Error(ErrorPayload { code: Io, message: "disk" }))");
  }
}

TEST(HelperClient, SilentHelperIsKilledAtTheTimeout) {
  auto connection = spawn_helper_process({"sh", "-c", "exec sleep 30"});
  ASSERT_TRUE(connection);
  connection->timeout = std::chrono::milliseconds(300);
  auto started = std::chrono::steady_clock::now();
  auto hello = helper_hello(*connection, kDesktopVersion);
  ASSERT_FALSE(hello);
  // Waiting for the answer, the end of the output shows; on a loaded machine the deadline may
  // even strike before the request is written, which then fails instead.
  auto text = error_text(hello.error());
  EXPECT_TRUE(text == "transport: helper closed the connection" || text.starts_with("transport: frame: io: "))
      << text;
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  // The connection stays dead and a later request fails as a transport failure, never as a
  // signal that ends this process.
  auto again = helper_hello(*connection, kDesktopVersion);
  ASSERT_FALSE(again);
  EXPECT_TRUE(error_text(again.error()).starts_with("transport: ")) << error_text(again.error());
}

TEST(HelperClient, SpawnFailureAndOversizedRequest) {
  auto missing = spawn_helper_process({"velbrin-no-such-helper"});
  ASSERT_FALSE(missing);
  EXPECT_TRUE(error_text(missing.error()).starts_with("spawn: ")) << error_text(missing.error());
  testing_support::TempFolder temp;
  auto connection = CannedHelper().start(temp.path());
  auto written = write_helper_request(connection, hw::request::Stat{std::string(hw::kMaxFrameLength, 'a')});
  ASSERT_FALSE(written);
  EXPECT_EQ(transport_error_text(written.error()), "frame: frame size 16777243 exceeds limit");
}

}  // namespace
}  // namespace velbrin::helper_proto

namespace velbrin::helper_proto {
namespace {

TEST(HelperErrors, DownloadLimitsFormOneFamily) {
  const auto remote = [](const HelperError& error) { return std::get<helper_error::Remote>(error); };
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(remote(download_limit_error(10, 20)).message, "download exceeds 10 byte limit (20 bytes)");
  EXPECT_EQ(remote(download_limit_overflow_error(1048576)).message,
            "download exceeds 1048576 byte limit (18446744073709551615 bytes)");
  EXPECT_EQ(remote(download_limit_overflow_error(0)).message,
            "download exceeds 0 byte limit (18446744073709551615 bytes)");
  EXPECT_EQ(remote(download_limit_overflow_error(kMax)).message,
            fmt::format("download exceeds {} byte limit ({} bytes)", kMax, kMax));
  EXPECT_EQ(static_cast<int>(remote(download_limit_overflow_error(0)).code), 4);
}

}  // namespace
}  // namespace velbrin::helper_proto
