#include "os/file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testing/temp_folder.h"

namespace velbrin::os {
namespace {

TEST(LimitedBuffer, AcceptsUpToTheCapAndRefusesWholeSlicesPastIt) {
  LimitedBuffer buffer{.cap = 10};
  ASSERT_TRUE(limited_buffer_write(buffer, "0123456789"));
  EXPECT_FALSE(buffer.overflowed);

  auto refused = limited_buffer_write(buffer, "x");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "ledger serialization limit");
  EXPECT_NE(refused.error().kind, IoErrorKind::interrupted);
  EXPECT_TRUE(buffer.overflowed);
  EXPECT_EQ(buffer.content, "0123456789");

  // An empty write succeeds even now and the flag stays.
  EXPECT_TRUE(limited_buffer_write(buffer, ""));
  EXPECT_TRUE(buffer.overflowed);
}

TEST(LimitedBuffer, NeverAppendsPartOfASlice) {
  LimitedBuffer buffer{.content = "12345", .cap = 10};
  EXPECT_FALSE(limited_buffer_write(buffer, "678901"));
  EXPECT_EQ(buffer.content, "12345");
  EXPECT_TRUE(buffer.overflowed);
}

TEST(WriteAllFile, WritesEverythingAndNothingForAnEmptySlice) {
  testing_support::TempFolder folder;
  const auto path = folder.path() / "out";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(write_all_file(fd, ""));
  const std::string big(1 << 20, 'q');
  EXPECT_TRUE(write_all_file(fd, big));
  ::close(fd);
  EXPECT_EQ(std::filesystem::file_size(path), big.size());
}

TEST(WriteAllFile, ReportsTheSystemError) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ::close(pipe_fds[1]);
  auto result = write_all_file(pipe_fds[0], "x");  // the read end cannot be written
  ::close(pipe_fds[0]);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, IoErrorKind::other);
}

}  // namespace
}  // namespace velbrin::os
