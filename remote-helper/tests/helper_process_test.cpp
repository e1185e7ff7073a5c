// The built executable itself: a real child with piped standard input and output.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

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

}  // namespace
}  // namespace velbrin::helper_program
