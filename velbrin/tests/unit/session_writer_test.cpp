/*
 * Runs a real shell child on a pseudo-terminal, checks that bytes given to the writer come back
 * through cat, and then writes once more after the child was terminated.
 */
#include "session/session_writer.h"

#include <poll.h>

#include <gtest/gtest.h>

namespace velbrin::session {
namespace {

TEST(SessionWriter, BytesReachTheChildAndFailuresAfterItEndedAreIgnored) {
  os::PtySpawnRequest request;
  request.program = "/bin/sh";
  // Echo must be off before ready is printed, otherwise typed bytes would come back twice, from
  // the terminal and from cat.
  request.args = {"-c", "stty raw -echo && echo ready && exec cat"};
  request.environment = os::process_environment();
  auto child = os::spawn_pty_child(request);
  ASSERT_TRUE(child) << child.error().message;
  auto reader = child->clone_reader();
  ASSERT_TRUE(reader);
  SessionWriter writer(*child->take_writer());

  std::string output;
  char buffer[4096];
  // Gives up after 10 seconds of silence, at end of input or on a read error, so lost bytes end in
  // a failed comparison and not in a hang.
  const auto read_until_size = [&](std::size_t size) {
    while (output.size() < size) {
      pollfd entry{reader->fd(), POLLIN, 0};
      if (::poll(&entry, 1, 10000) <= 0) return;
      auto count = reader->read(buffer);
      if (!count || *count == 0) return;
      output.append(buffer, *count);
    }
  };
  read_until_size(6);  // raw mode: no carriage return added
  ASSERT_EQ(output, "ready\n");
  output.clear();

  writer.write("typed keys");
  writer.write("\x1b[0n");  // a device reply written by the screen
  read_until_size(16);
  EXPECT_EQ(output, "typed keys\x1b[0n");
  child->terminate(std::chrono::milliseconds(500));
  writer.write("after the child ended");  // ignored, no failure
}

}  // namespace
}  // namespace velbrin::session
