// The route self-test end to end (its own broker, room, executor and folder), and the judgement
// of the outcomes it can meet.

#include "bridge/engine/route_self_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "testing/temp_folder.h"

namespace velbrin::bridge {
namespace {

namespace fs = std::filesystem;

// Reads temp_directory_path() on every call, so the result follows whatever TMPDIR holds at that
// moment. Two listings can be compared only while the same PrivateTempDir is alive.
std::vector<fs::path> self_test_folders() {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
    if (entry.path().filename().string().starts_with("velbrin-agent-bridge-")) found.push_back(entry.path());
  return found;
}

relay::Bytes bytes(std::string_view text) { return relay::Bytes(text.begin(), text.end()); }

// Points the temporary folder at a private one for the test, so folders that other tests running
// beside it make cannot be taken for leftovers.
class PrivateTempDir {
 public:
  // The old value is copied into a string before setenv, which may invalidate the pointer getenv
  // returned. An unset variable leaves old_ empty, which keeps it apart from one set to an empty
  // text.
  PrivateTempDir() {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", folder_.path().c_str(), 1);
  }
  // The body runs before folder_ is destroyed, so TMPDIR has stopped naming the private folder by
  // the time that folder goes.
  ~PrivateTempDir() {
    if (old_)
      ::setenv("TMPDIR", old_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

 private:
  testing_support::TempFolder folder_;
  std::optional<std::string> old_;
};

TEST(RouteSelfTest, PassesThroughTheInProcessBrokerAndLeavesNothingBehind) {
  // Has to be made before the first listing, or the two listings would look in different folders.
  const PrivateTempDir private_temp;
  const auto before = self_test_folders();
  const auto outcome = run_route_self_test();
  ASSERT_TRUE(outcome) << outcome.error();
  // The elapsed time differs from run to run, so the text is checked on both sides of the number
  // and not as a whole.
  EXPECT_TRUE(outcome->starts_with("Passed — encrypted Host ↔ Client route returned `bridge` (exit 0, "))
      << *outcome;
  EXPECT_TRUE(outcome->ends_with(" ms).")) << *outcome;
  EXPECT_EQ(self_test_folders(), before);
}

TEST(RouteSelfTest, OutcomesAreJudgedByExitAndOutput) {
  using relay::BridgeCompletion;
  struct Case {
    relay::ExecuteCallResult result;
    std::string text;
  };
  const Case cases[] = {
      {{"r", "q", BridgeCompletion{0, std::nullopt, bytes("bridge\r\n"), {}, false, 12}},
       "Passed — encrypted Host ↔ Client route returned `bridge` (exit 0, 12 ms)."},
      {{"r", "q", BridgeCompletion{0, std::nullopt, bytes("other\n"), bytes("a\t\"b\x01"), false, 3}},
       "route completed but command output was unexpected (exit=Some(0), stdout=\"other\\n\", "
       "stderr=\"a\\t\\\"b\\u{1}\")"},
      {{"r", "q", BridgeCompletion{std::nullopt, "SIGKILL", bytes("bridge"), {}, false, 3}},
       "route completed but command output was unexpected (exit=None, stdout=\"bridge\", stderr=\"\")"},
      {{"r", "q", relay::BridgeEventFailed{relay::ClientExecutorErrorKind::TimedOut, "too slow"}},
       "Client reported TimedOut: too slow"},
      {{"r", "q", relay::ExecuteOutcomeUnknown{}}, "Broker connection ended with an unknown result"},
  };
  for (const auto& c : cases) EXPECT_EQ(judge_self_test_outcome(c.result), c.text);
}

}  // namespace
}  // namespace velbrin::bridge
