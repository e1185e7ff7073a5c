/*
 * Runs the same damage scenario against seven stores: write broken text, make one change through
 * the store's own function, then look at both files and the log. A table pairs each file name with
 * a change wrapped to take just a path, so a single loop serves functions with different
 * signatures. A new JSON store is covered by adding a row.
 */
#include <gtest/gtest.h>

#include <functional>

#include "stores/hidden_prompts.h"
#include "stores/launch_config.h"
#include "stores/recent_live_shares.h"
#include "stores/recent_locations.h"
#include "stores/recent_sessions.h"
#include "stores/scheduled_inputs_store.h"
#include "stores/store_file.h"
#include "stores/testloop_hints.h"
#include "stores_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::stores {
namespace {

namespace fs = std::filesystem;
using Path = std::optional<fs::path>;

// Every JSON store reads a damaged file as empty; the next change keeps the file as <name>.bad.
TEST(DamagedStores, EveryChangeKeepsTheDamagedFile) {
  // The values in each change are arbitrary. What matters is that the call reaches the store's
  // write step, which is where the old file is set aside; even saving an empty list of scheduled
  // inputs does so.
  const std::pair<const char*, std::function<void(const Path&)>> stores[] = {
      {"recent_sessions.json",
       [](const Path& p) {
         add_recent_launch(p, RecentLaunch{{}, "n", "a", "s", "n", 1});
       }},
      {"recent_live_shares.json",
       [](const Path& p) {
         record_recent_live_share(p, {"r", "", "", "", "", "", 1});
       }},
      {"recent_locations.json",
       [](const Path& p) {
         record_recent_location(p, {projects::target::Local{}, "/", "a", 1});
       }},
      {"hidden_common_prompts.json",
       [](const Path& p) {
         hide_common_prompt(p, {{"t", "local", "/"}, "k", 1});
       }},
      {"testloop_hints.json", [](const Path& p) { save_testloop_hint(p, "k", "v"); }},
      {"scheduled_inputs.json", [](const Path& p) { save_scheduled_inputs(p, {}); }},
      {"launch_config.json",
       [](const Path& p) {
         update_launch_config(LaunchConfigStore{p}, [](LaunchConfigFile& file) { file.defaults["k"] = "v"; });
       }},
  };
  for (const auto& [name, change] : stores) {
    // A fresh folder for each store, removed at the end of the pass, so no copy can be left over
    // from an earlier row.
    testing_support::TempFolder temp;
    const Path path = temp.path() / name;
    // Plain ASCII that breaks off in the middle of an object: the encoding is fine and the JSON
    // parse is what fails.
    const std::string damaged = "[{\"half written\": ";
    test::write_file(*path, damaged);
    ::testing::internal::CaptureStderr();
    change(path);
    // The capture has to end within the pass, because GoogleTest allows one stderr capture at a
    // time.
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(test::read_file(damaged_copy_path(*path)), damaged) << name;
    // Each store writes its own format, so it is enough that the damaged text is gone from the
    // original path.
    EXPECT_NE(test::read_file(*path), damaged) << name;
    EXPECT_NE(logged.find("kept unreadable"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace velbrin::stores
