// The built executable itself: a real child with piped standard input and output.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include <sodium.h>
#include <zlib.h>

#include "helper_builds/embedded_helper.h"
#include "helper_test_support.h"
#include "helper_wire/fd_stream.h"

extern char** environ;

namespace velbrin::helper_program {
namespace {

TEST(HelperProcess, AnswersOverPipesAndExitsZeroAfterShutdown) {
  int to_child[2], from_child[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(from_child), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(VELBRIN_HELPER_PATH), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, VELBRIN_HELPER_PATH, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(to_child[0]);
  ::close(from_child[1]);

  helper_wire::FdWriter writer(to_child[1]);
  helper_wire::FdReader reader(from_child[0]);
  for (const helper_wire::Request& request : {helper_wire::Request(helper_wire::request::Hello{4, "0.1.10"}),
                                              helper_wire::Request(helper_wire::request::Shutdown{})}) {
    ASSERT_TRUE(helper_wire::write_json_frame(writer, *helper_wire::request_json(request)));
  }
  auto hello = helper_wire::read_frame(reader);
  ASSERT_TRUE(hello && *hello);
  EXPECT_EQ(nlohmann::json::parse(std::get<helper_wire::JsonFrame>(**hello).text)["type"], "hello_ok");
  auto ack = helper_wire::read_frame(reader);
  ASSERT_TRUE(ack && *ack);
  EXPECT_EQ(std::get<helper_wire::JsonFrame>(**ack).text, R"({"type":"shutdown_ack"})");
  int status = -1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(to_child[1]);
  ::close(from_child[0]);
}

TEST(HelperProcess, CarriesItsProtocolMarker) {
  std::ifstream file(VELBRIN_HELPER_PATH, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(file), {}};
  EXPECT_NE(bytes.find(std::string("VELBRINHLPV1\0\0\0\4", 16)), std::string::npos);
}

std::string gunzip(std::span<const unsigned char> stream) {
  z_stream zs{};
  EXPECT_EQ(inflateInit2(&zs, 16 + MAX_WBITS), Z_OK);
  std::string out;
  std::vector<char> buffer(1 << 16);
  zs.next_in = const_cast<Bytef*>(stream.data());
  zs.avail_in = static_cast<uInt>(stream.size());
  int status = Z_OK;
  while (status == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
    zs.avail_out = static_cast<uInt>(buffer.size());
    status = inflate(&zs, Z_NO_FLUSH);
    out.append(buffer.data(), buffer.size() - zs.avail_out);
  }
  EXPECT_EQ(status, Z_STREAM_END);
  inflateEnd(&zs);
  return out;
}

TEST(HelperProcess, EmbeddedStreamsUnpackToStaticHelpers) {
  auto builds = helper_builds::embedded_helper_builds();
  std::ifstream file(VELBRIN_HELPER_PATH, std::ios::binary);
  std::string helper{std::istreambuf_iterator<char>(file), {}};
  EXPECT_TRUE(gunzip(builds[0]) == helper);
  if (!builds[1].empty()) {
    // An ELF executable for AArch64 (machine 183) that carries the protocol marker.
    auto arm = gunzip(builds[1]);
    ASSERT_GT(arm.size(), 64u);
    EXPECT_EQ(arm.substr(0, 4),
              "\x7f"
              "ELF");
    EXPECT_EQ(static_cast<unsigned char>(arm[18]) | (static_cast<unsigned char>(arm[19]) << 8), 183);
    EXPECT_NE(arm.find(std::string("VELBRINHLPV1\0\0\0\4", 16)), std::string::npos);
  }
  EXPECT_TRUE(builds[2].empty() && builds[3].empty());
}

}  // namespace
}  // namespace velbrin::helper_program
