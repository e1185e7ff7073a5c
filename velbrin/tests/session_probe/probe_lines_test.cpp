// Request lines: the byte limit, discarding to the end of an over-long line, and how input ends.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "session_probe/probe_lines.h"
#include "testing/temp_folder.h"

namespace velbrin::session_probe {
namespace {

// A reader over a fixed text handed out in small pieces, as a pipe might.
agent_bridge_mcp::BufferedReader reader_over(const std::string& text) {
  auto position = std::make_shared<std::size_t>(0);
  return agent_bridge_mcp::BufferedReader(
      [text, position](std::span<char> into) -> expected<std::size_t, std::error_code> {
        const std::size_t count = std::min<std::size_t>({into.size(), text.size() - *position, 1000});
        std::copy_n(text.data() + *position, count, into.data());
        *position += count;
        return count;
      },
      4096);
}

TEST(ProbeLines, LinesUpToTheLimitAreKeptAndLongerOnesDropped) {
  const std::string longest(65535, 'a');
  const std::string too_long(65536, 'b');
  auto reader = reader_over(longest + "\n" + too_long + "\nnext\n" + std::string(65536, 'c'));

  auto first = read_request_line(reader);
  ASSERT_TRUE(std::holds_alternative<RequestLine>(first));
  EXPECT_FALSE(std::get<RequestLine>(first).too_long);
  EXPECT_EQ(std::get<RequestLine>(first).bytes, longest + "\n");

  auto second = read_request_line(reader);
  ASSERT_TRUE(std::holds_alternative<RequestLine>(second));
  EXPECT_TRUE(std::get<RequestLine>(second).too_long);
  EXPECT_TRUE(std::get<RequestLine>(second).bytes.empty());

  auto third = read_request_line(reader);
  ASSERT_TRUE(std::holds_alternative<RequestLine>(third));
  EXPECT_EQ(std::get<RequestLine>(third).bytes, "next\n");

  // A last line without a line feed is still a line, and may use the whole limit.
  auto last = read_request_line(reader);
  ASSERT_TRUE(std::holds_alternative<RequestLine>(last));
  EXPECT_FALSE(std::get<RequestLine>(last).too_long);
  EXPECT_EQ(std::get<RequestLine>(last).bytes.size(), 65536u);

  EXPECT_TRUE(std::holds_alternative<EndOfRequests>(read_request_line(reader)));
}

TEST(ProbeLines, UnfinishedLastLinePastTheLimitIsTooLong) {
  auto reader = reader_over(std::string(65537, 'd'));
  auto line = read_request_line(reader);
  ASSERT_TRUE(std::holds_alternative<RequestLine>(line));
  EXPECT_TRUE(std::get<RequestLine>(line).too_long);
  EXPECT_TRUE(std::holds_alternative<EndOfRequests>(read_request_line(reader)));
}

TEST(ProbeLines, ClosedInputEndsAndOtherReadFailuresAreReported) {
  agent_bridge_mcp::BufferedReader closed(agent_bridge_mcp::fd_read_source(-1), 16);
  EXPECT_TRUE(std::holds_alternative<EndOfRequests>(read_request_line(closed)));

  testing_support::TempFolder folder;
  const int directory = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  agent_bridge_mcp::BufferedReader unreadable(agent_bridge_mcp::fd_read_source(directory), 16);
  const auto failed = read_request_line(unreadable);
  ::close(directory);
  ASSERT_TRUE(std::holds_alternative<RequestReadFailed>(failed));
  EXPECT_EQ(std::get<RequestReadFailed>(failed).error, std::errc::is_a_directory);
}

TEST(ProbeLines, BlankLinesAreOnlySpacingCharacters) {
  for (const std::string line : {"", "\n", " \t\f\r\n", "   "}) EXPECT_TRUE(is_blank_request(line)) << line;
  for (const std::string line : {"\v\n", "x\n", " {}\n"}) EXPECT_FALSE(is_blank_request(line)) << line;
}

}  // namespace
}  // namespace velbrin::session_probe
