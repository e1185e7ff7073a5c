#include "os/desktop_open.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"

namespace velbrin::os {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ScopedVariable;
using testing_support::TempFolder;

// A stand-in xdg-open first on PATH: writes what it was given, says something on both streams
// (which must go nowhere), then runs `then`.
class StandInOpener {
 public:
  explicit StandInOpener(const std::string& then) {
    fs::create_directories(folder_.path() / "bin");
    const fs::path opener = folder_.path() / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << given_.string()
                          << "'\necho out; echo err >&2\n"
                          << then << "\n";
    fs::permissions(opener, fs::perms::owner_all);
    path_.emplace("PATH", (folder_.path() / "bin").string() + ":/usr/bin:/bin");
  }
  std::string given() const {
    std::ifstream in(given_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  TempFolder folder_;
  fs::path given_ = folder_.path() / "given";
  std::optional<ScopedVariable> path_;
};

TEST(DesktopOpen, TheOpenersExitStatusTellsWhetherTheAddressWasTaken) {
  struct Case {
    const char* then;
    std::optional<std::string> failure;
  };
  const Case cases[] = {
      {"exit 0", std::nullopt},
      {"exit 3", "xdg-open ended with 3"},
      {"exit 4", "xdg-open ended with 4"},
      {"kill -TERM $$", "xdg-open ended with 143"},
      // Still waiting on the application it started when the patience runs out: taken.
      {"sleep 10; exit 3", std::nullopt},
  };
  for (const Case& c : cases) {
    StandInOpener opener(c.then);
    const IoResult<void> opened = open_with_desktop("file:///usr/share/doc", 2s);
    if (c.failure) {
      ASSERT_FALSE(opened) << c.then;
      EXPECT_EQ(opened.error().message, *c.failure) << c.then;
    } else {
      EXPECT_TRUE(opened) << c.then << ": " << opened.error().message;
    }
    EXPECT_EQ(opener.given(), "file:///usr/share/doc\n") << c.then;
  }
}

TEST(DesktopOpen, AnAddressIsOneArgumentWhateverItHolds) {
  StandInOpener opener("exit 0");
  const std::string address = "https://example.test/a b;$(touch x)&c=\"d\"";
  ASSERT_TRUE(open_with_desktop(address, 5s));
  EXPECT_EQ(opener.given(), address + "\n");
}

TEST(DesktopOpen, NoOpenerOnPathIsAFailure) {
  TempFolder empty;
  ScopedVariable path("PATH", empty.path().string());
  const IoResult<void> opened = open_with_desktop("https://example.test/", 5s);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().kind, IoErrorKind::not_found);
}

}  // namespace
}  // namespace velbrin::os
