#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "client_executor/local_files.h"

namespace velbrin::client_executor {
namespace {

namespace fs = std::filesystem;

class LocalFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("velbrin-files-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    root_ = base_ / "root";
    outside_ = base_ / "outside";
    fs::create_directories(root_ / "sub");
    fs::create_directories(outside_);
    put(outside_ / "secret", "outside secret");
  }
  void TearDown() override { fs::remove_all(base_); }

  static void put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static relay::Bytes bytes(const std::string& text) { return relay::Bytes(text.begin(), text.end()); }
  static std::string text(const relay::Bytes& data) { return std::string(data.begin(), data.end()); }

  fs::path base_, root_, outside_;
};

std::string failure(const ClientExecutorError& error) { return failed_event_message(error); }

TEST_F(LocalFiles, ReadBoundAndEndOfFile) {
  put(root_ / "sub" / "five", "12345");
  put(root_ / "empty", "");
  struct Case {
    const char* path;
    std::uint64_t max;
    std::string content;
    bool eof;
  };
  const Case cases[] = {
      {"sub/five", 5, "12345", true}, {"sub/five", 4, "1234", false}, {"empty", 3, "", true}};
  for (const auto& c : cases) {
    auto read = read_local_file(root_, c.path, c.max);
    ASSERT_TRUE(read) << c.path << " " << failure(read.error());
    EXPECT_EQ(text(read->content), c.content);
    EXPECT_EQ(read->eof, c.eof);
  }
}

TEST_F(LocalFiles, RefusalsByPathShape) {
  put(root_ / "inside", "in");
  fs::create_symlink(root_ / "inside", root_ / "link-inside");
  fs::create_symlink(outside_, root_ / "escape");
  fs::create_symlink(outside_ / "secret", root_ / "sub" / "secret-link");
  ::mkfifo((root_ / "pipe").c_str(), 0600);
  const std::pair<const char*, std::string> cases[] = {
      {"missing", "Client workspace path could not be resolved"},
      {"link-inside", "Client working directory is outside its capability root"},
      {"escape/secret", "Client working directory is outside its capability root"},
      {"sub/secret-link", "Client working directory is outside its capability root"},
      {"../outside/secret", "Client working directory is outside its capability root"},
      {"sub", "local file path is not a regular file"},
      {"pipe", "local file path is not a regular file"},
      {"sub/", "local file path is invalid"},
  };
  for (const auto& [path, message] : cases) {
    auto read = read_local_file(root_, path, 100);
    ASSERT_FALSE(read) << path;
    EXPECT_EQ(failure(read.error()), message) << path;
  }
}

TEST_F(LocalFiles, WritesCreateAndReplace) {
  auto created = write_local_file(root_, "sub/new.txt", bytes("first"), false);
  ASSERT_TRUE(created);
  EXPECT_EQ(*created, 5u);
  EXPECT_EQ(get(root_ / "sub" / "new.txt"), "first");

  auto again = write_local_file(root_, "sub/new.txt", bytes("second"), false);
  ASSERT_FALSE(again);
  EXPECT_EQ(failure(again.error()), "local file already exists");
  EXPECT_EQ(get(root_ / "sub" / "new.txt"), "first");

  ASSERT_TRUE(write_local_file(root_, "sub/new.txt", bytes("second"), true));
  EXPECT_EQ(get(root_ / "sub" / "new.txt"), "second");
  ASSERT_TRUE(write_local_file(root_, "fresh.txt", bytes("made by rename"), true));
  EXPECT_EQ(get(root_ / "fresh.txt"), "made by rename");
  // No temporary file is left beside the targets.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "sub"), fs::directory_iterator()), 1);

  auto no_folder = write_local_file(root_, "nowhere/x.txt", bytes("x"), false);
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(failure(no_folder.error()), "Client workspace path could not be resolved");
}

TEST_F(LocalFiles, WriteThroughLinksIsRefused) {
  fs::create_symlink(outside_ / "secret", root_ / "secret-link");
  fs::create_symlink(outside_, root_ / "escape");
  for (bool overwrite : {false, true}) {
    for (const char* path : {"secret-link", "escape/planted"}) {
      auto written = write_local_file(root_, path, bytes("planted"), overwrite);
      ASSERT_FALSE(written) << path;
      EXPECT_EQ(failure(written.error()), "Client working directory is outside its capability root");
    }
  }
  EXPECT_EQ(get(outside_ / "secret"), "outside secret");
  EXPECT_FALSE(fs::exists(outside_ / "planted"));
}

// A folder flipped between a real folder and a link to the outside while requests run: no
// write may land outside and no read may return the outside file.
TEST_F(LocalFiles, SwappedInLinkNeverEscapes) {
  fs::remove(root_ / "sub");
  std::atomic<bool> stop = false;
  std::jthread flipper([&] {
    const auto sub = root_ / "sub";
    const auto real = root_ / "sub-real";
    fs::create_directories(real);
    while (!stop) {
      std::error_code ignored;
      fs::create_symlink(outside_, sub, ignored);
      fs::remove(sub, ignored);
      fs::rename(real, sub, ignored);
      fs::rename(sub, real, ignored);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    (void)write_local_file(root_, "sub/secret", bytes("planted"), true);
    (void)write_local_file(root_, "sub/fresh", bytes("planted"), false);
    auto read = read_local_file(root_, "sub/secret", 100);
    if (read) {
      EXPECT_NE(text(read->content), "outside secret");
    }
  }
  stop = true;
  flipper.join();
  EXPECT_EQ(get(outside_ / "secret"), "outside secret");
  EXPECT_FALSE(fs::exists(outside_ / "fresh"));
}

}  // namespace
}  // namespace velbrin::client_executor
