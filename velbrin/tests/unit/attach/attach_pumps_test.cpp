#include "attach/attach_pumps.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <string>

#include <gtest/gtest.h>

#include "os/file_write.h"
#include "testing/temp_folder.h"

namespace velbrin::attach {
namespace {

struct SocketPair {
  os::UniqueFd ours;
  os::UniqueFd peer;
};

SocketPair connected_pair() {
  int fds[2];
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  return {os::UniqueFd(fds[0]), os::UniqueFd(fds[1])};
}

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t count;
  while ((count = ::read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(count));
  return text;
}

std::string file_text(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  return text;
}

TEST(AttachPumps, InputThatEndsAtOnceStillLetsRepliesThrough) {
  auto sockets = connected_pair();
  const int output_socket = ::fcntl(sockets.ours.get(), F_DUPFD_CLOEXEC, 0);
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  ::close(input[1]);  // standard input ends at once

  auto sent = pump_input_to_socket(input[0], std::move(sockets.ours));
  ::close(input[0]);
  ASSERT_TRUE(sent);
  EXPECT_EQ(*sent, 0u);

  // The peer sees the end of our input and still answers on the open direction.
  char probe;
  EXPECT_EQ(::read(sockets.peer.get(), &probe, 1), 0);
  ASSERT_TRUE(os::write_all_file(sockets.peer.get(), "reply after input ended\n"));
  sockets.peer.reset();

  std::FILE* output = std::tmpfile();
  auto received = pump_socket_to_output(os::UniqueFd(output_socket), output);
  ASSERT_TRUE(received);
  EXPECT_EQ(*received, 24u);
  EXPECT_EQ(file_text(output), "reply after input ended\n");
  std::fclose(output);
}

TEST(AttachPumps, PeerShuttingDownItsSendingSideEndsTheOutputPump) {
  auto sockets = connected_pair();
  ASSERT_TRUE(os::write_all_file(sockets.peer.get(), "partial line without end"));
  ::shutdown(sockets.peer.get(), SHUT_WR);
  std::FILE* output = std::tmpfile();
  auto received = pump_socket_to_output(std::move(sockets.ours), output);
  ASSERT_TRUE(received) << received.error().message;
  EXPECT_EQ(file_text(output), "partial line without end");
  std::fclose(output);
}

TEST(AttachPumps, LargeInputArrivesWhole) {
  auto sockets = connected_pair();
  testing_support::TempFolder folder;
  const auto path = folder.path() / "input";
  std::string payload;
  for (int index = 0; payload.size() < 1'000'000; ++index) payload += std::to_string(index) + ",";
  {
    os::UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_TRUE(os::write_all_file(file.get(), payload));
  }
  os::UniqueFd input(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  auto reader = std::async(std::launch::async, [&] { return read_all(sockets.peer.get()); });
  auto sent = pump_input_to_socket(input.get(), std::move(sockets.ours));
  ASSERT_TRUE(sent);
  EXPECT_EQ(*sent, payload.size());
  EXPECT_EQ(reader.get(), payload);
}

TEST(AttachPumps, ReadErrorsAreReturnedAfterClosingTheSocket) {
  auto sockets = connected_pair();
  auto sent = pump_input_to_socket(-1, std::move(sockets.ours));
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error().message, "read standard input: Bad file descriptor");
  char probe;
  EXPECT_EQ(::read(sockets.peer.get(), &probe, 1), 0) << "the peer sees the end";
}

}  // namespace
}  // namespace velbrin::attach
