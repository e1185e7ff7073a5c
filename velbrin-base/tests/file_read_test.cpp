// Opening the program's own files whatever sits at their paths, on real files: nothing that is
// not a regular file is read, and nothing makes the open wait.

#include "base/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "testing/temp_folder.h"

namespace velbrin {
namespace {

namespace fs = std::filesystem;

// One thing to find at a path: `make` puts it there, and `content` or `error` says what both ways
// of opening must give.
struct Place {
  const char* name;
  void (*make)(const fs::path& path);
  std::optional<std::string> content;  // what is read; none for an error
  const char* error = "";              // a fragment of the error
};

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// test opens it.
void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Links count as what they lead to: one to a regular file reads as that file, one to a FIFO or a
// device is refused like the thing itself.
const Place kPlaces[] = {
    {"regular file", [](const fs::path& path) { write(path, "a = 1\n"); }, "a = 1\n"},
    {"empty file", [](const fs::path& path) { write(path, ""); }, ""},
    {"link to a file",
     [](const fs::path& path) {
       write(path.string() + ".real", "linked");
       fs::create_symlink(path.string() + ".real", path);
     },
     "linked"},
    {"FIFO without a writer", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
     std::nullopt, "is not a regular file"},
    {"link to a FIFO",
     [](const fs::path& path) {
       // Nothing opens this FIFO for writing, so an ordinary blocking open for reading would hang
       // the test here.
       ASSERT_EQ(::mkfifo((path.string() + ".fifo").c_str(), 0600), 0);
       fs::create_symlink(path.string() + ".fifo", path);
     },
     std::nullopt, "is not a regular file"},
    {"link to a device", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }, std::nullopt,
     "is not a regular file"},
    {"folder", [](const fs::path& path) { fs::create_directory(path); }, std::nullopt,
     "is not a regular file"},
};

TEST(FileRead, OnlyRegularFilesAreRead) {
  for (const Place& place : kPlaces) {
    // A new folder for each place, so the same file name can be used again without meeting what an
    // earlier case left.
    testing_support::TempFolder dir;
    const fs::path path = dir.path() / "file";
    place.make(path);

    auto whole = read_small_file(path);
    auto opened = open_regular_file(path);
    if (place.content) {
      // Two layers to check: the outer one is false on an error, the inner one when nothing is
      // there.
      ASSERT_TRUE(whole && *whole) << place.name;
      EXPECT_EQ(**whole, *place.content) << place.name;
      ASSERT_TRUE(opened && *opened) << place.name;
      EXPECT_EQ((*opened)->size(), place.content->size()) << place.name;
      // Reads from it behave as from a file opened the ordinary way.
      EXPECT_EQ(::fcntl((*opened)->fd(), F_GETFL) & O_NONBLOCK, 0) << place.name;
      // The file is handed over here, so the checks on its size and descriptor come first.
      auto stream = regular_file_stream(std::move(**opened));
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*stream), {}), *place.content) << place.name;
    } else {
      ASSERT_FALSE(whole) << place.name;
      EXPECT_NE(whole.error().message.find(place.error), std::string::npos) << whole.error().message;
      EXPECT_NE(whole.error().message.find(path.string()), std::string::npos) << whole.error().message;
      ASSERT_FALSE(opened) << place.name;
      // Equal errors let the fragment and path checks above stand for both functions.
      EXPECT_EQ(opened.error(), whole.error()) << place.name;
    }
  }
}

// A missing path is a success that holds nothing, which lets a caller tell it from a file that
// could not be read.
TEST(FileRead, NothingThereIsNoError) {
  testing_support::TempFolder dir;
  auto whole = read_small_file(dir.path() / "missing");
  ASSERT_TRUE(whole);
  EXPECT_FALSE(*whole);
  auto opened = open_regular_file(dir.path() / "missing");
  ASSERT_TRUE(opened);
  EXPECT_FALSE(*opened);
}

// The bound is inclusive: five bytes pass a bound of 5, and a bound of 4 gives an error rather
// than the first four bytes.
TEST(FileRead, TheBoundHoldsToTheByte) {
  testing_support::TempFolder dir;
  write(dir.path() / "file", "12345");
  EXPECT_EQ(read_small_file(dir.path() / "file", 5).value(), "12345");
  auto over = read_small_file(dir.path() / "file", 4);
  ASSERT_FALSE(over);
  EXPECT_NE(over.error().message.find("is larger than 4 bytes"), std::string::npos) << over.error().message;
}

}  // namespace
}  // namespace velbrin
