/*
 * Runs small shell scripts whose output size is known through drain_pty and compares the byte
 * counts, then checks that a failed run returns a message instead of figures.
 */
#include "pty_drain/pty_drain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>

#include "os/child_environment.h"

namespace velbrin::bench {
namespace {

os::PtySpawnRequest shell(const std::string& script) {
  return {.program = "/bin/sh",
          .args = {"-c", script},
          .environment = os::process_environment(),
          .size = {120, 41}};
}

struct Case {
  std::string script;
  std::uint64_t bytes;
};

TEST(PtyDrain, CountsEveryByteAsTheTerminalDeliversIt) {
  const Case cases[] = {
      {"true", 0},
      // ONLCR: each line feed arrives as CR LF.
      {"printf 'a\\nb\\n'", 6},
      // The size asked for: "41 120" CR LF.
      {"stty size", 8},
      // Many times any read size below.
      {"head -c 300000 /dev/zero", 300000},
  };
  // One-byte reads show that the sum does not depend on how the output is split; at 4096 bytes the
  // longest script still needs at least 74 reads.
  for (const std::size_t read_size : {std::size_t{1}, std::size_t{4096}, std::size_t{64 * 1024}}) {
    for (const Case& test : cases) {
      auto drained = drain_pty(shell(test.script), read_size);
      // The streamed message is evaluated only on failure, when the variant holds the string, so
      // std::get does not throw.
      ASSERT_TRUE(std::holds_alternative<PtyDrain>(drained))
          << test.script << ": " << std::get<std::string>(drained);
      EXPECT_EQ(std::get<PtyDrain>(drained).bytes, test.bytes) << test.script << ", reads of " << read_size;
      EXPECT_GT(std::get<PtyDrain>(drained).seconds, 0) << test.script;
    }
  }
}

TEST(PtyDrain, AProgramThatFailsGivesNoFigure) {
  // The first program starts and writes output but exits with 3, so the bytes already counted must
  // be dropped; the second does not exist.
  for (const os::PtySpawnRequest& request :
       {shell("echo partial; exit 3"), os::PtySpawnRequest{.program = "/nonexistent/cat"}}) {
    auto drained = drain_pty(request, 4096);
    ASSERT_TRUE(std::holds_alternative<std::string>(drained)) << request.program;
    EXPECT_NE(std::get<std::string>(drained).find(request.program), std::string::npos)
        << std::get<std::string>(drained);
  }
}

}  // namespace
}  // namespace velbrin::bench
