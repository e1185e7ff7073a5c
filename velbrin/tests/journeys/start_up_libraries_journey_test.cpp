// A window with a tab open and its shell running, on either renderer, has mapped no TLS library:
// it is loaded with the first TLS connection, which this window never makes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/journey_names.h"

namespace {

// The files of the process's mappings whose name starts with one of `names` (a memfd's is
// "memfd:<its name> (deleted)").
std::vector<std::string> mapped_files_named(pid_t pid, const std::vector<std::string>& names) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::vector<std::string> found;
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string file = line.substr(slash);
    for (const std::string& name : names)
      if (std::filesystem::path(file).filename().string().starts_with(name) &&
          (found.empty() || found.back() != file))
        found.push_back(file);
  }
  return found;
}

class StartUpLibraries : public ::testing::TestWithParam<const char*> {};

TEST_P(StartUpLibraries, ATabWithItsShellMapsNoTlsLibrary) {
  TempFolder folder;
  const auto record = folder.path() / "record";
  Journey journey(JourneyOptions{.shell = velbrin::journeys::recording_shell(folder.path(), record),
                                 .environment = {{"VELBRIN_NATIVE_TERMINAL", GetParam()}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));
  journey.type("x");
  ASSERT_TRUE(eventually([&] { return velbrin::journeys::file_bytes(record) == "x"; }, kHangDeadline));
  // The program's own libraries are mapped by now: the check below sees real mappings.
  ASSERT_FALSE(mapped_files_named(journey.program().pid(), {"libQt6Core"}).empty());
  EXPECT_EQ(
      mapped_files_named(journey.program().pid(), {"libssl", "libcrypto", "libgnutls", "memfd:velbrin-tls"}),
      std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Renderers, StartUpLibraries, ::testing::Values("1", "0"), [](const auto& info) {
  return std::string(info.param[0] == '1' ? "Native" : "Portable");
});

}  // namespace
