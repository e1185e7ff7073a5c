#include "os/session_open_files.h"

#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "os/pty_process.h"
#include "testing/pty_reading.h"
#include "testing/temp_folder.h"

namespace velbrin::os {
namespace {

namespace fs = std::filesystem;
using testing::read_until;
using testing::shell_request;

// While it lives, this thread and the processes it starts share the processor it runs on, so that
// the scan is often put aside for them in the middle of reading a process's files, as on a loaded
// machine.
class OneProcessor {
 public:
  OneProcessor() {
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OneProcessor() { sched_setaffinity(0, sizeof before_, &before_); }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;

 private:
  cpu_set_t before_{};
};

// A terminal's program that holds `file` open and starts one short-lived command after another,
// as a busy agent does: processes end all through a scan of the system's.
ChildProcessHandle busy_program_holding(const fs::path& file) {
  auto child = spawn_pty_child(
      shell_request("exec 3>>'" + file.string() + "'; echo holding; while :; do /bin/true; done"));
  EXPECT_TRUE(child) << child.error().message;
  auto reader = child->clone_reader();
  EXPECT_TRUE(reader);
  if (reader) {
    EXPECT_NE(read_until(*reader, "holding").find("holding"), std::string::npos);
  }
  return std::move(*child);
}

bool lists(const std::vector<fs::path>& files, const fs::path& file) {
  return std::find(files.begin(), files.end(), fs::canonical(file)) != files.end();
}

TEST(SessionOpenFiles, EachSessionNamesTheFileItsProgramHoldsWhileProcessesComeAndGo) {
  const OneProcessor shared;
  testing_support::TempFolder folder;
  const fs::path first_file = folder.path() / "first.jsonl";
  const fs::path second_file = folder.path() / "second.jsonl";
  ChildProcessHandle first = busy_program_holding(first_file);
  ChildProcessHandle second = busy_program_holding(second_file);
  ASSERT_TRUE(first.process_id() && second.process_id());
  for (int scan = 0; scan < 400; ++scan) {
    SCOPED_TRACE(scan);
    const std::vector<fs::path> files = session_open_files(static_cast<pid_t>(*first.process_id()));
    ASSERT_TRUE(lists(files, first_file));
    ASSERT_FALSE(lists(files, second_file)) << "another session's file";
  }
  first.terminate();
  second.terminate();
}

}  // namespace
}  // namespace velbrin::os
