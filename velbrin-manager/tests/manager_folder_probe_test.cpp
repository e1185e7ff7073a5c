#include "manager_probe/manager_folder_probe.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/temp_folder.h"

namespace velbrin::manager_probe {
namespace {

namespace fs = std::filesystem;
using Error = ManagerFolderProbeError;

const RegistrationLookup kNoManager =
    [](const fs::path&) -> expected<std::optional<ManagerRegistration>, std::string> { return std::nullopt; };

Error error_of(const expected<ManagerFolderProbe, Error>& result) { return result.error(); }

TEST(ProbeManagerFolder, RegistryFolder) {
  testing_support::TempFolder folder;
  std::ofstream(folder.path() / "manager-b2.json") << "{}";
  std::ofstream(folder.path() / "manager-a1.json") << "{}";
  std::ofstream(folder.path() / "notes.txt") << "x";
  const auto probe = probe_manager_folder(folder.path(), kNoManager);
  ASSERT_TRUE(probe);
  EXPECT_EQ(std::get<RegistryIds>(*probe),
            (RegistryIds{fs::canonical(folder.path()), {"manager-a1", "manager-b2"}}));
}

TEST(ProbeManagerFolder, RegistrationWins) {
  testing_support::TempFolder folder;
  std::ofstream(folder.path() / "manager-a1.json") << "{}";
  const RegistrationLookup found =
      [](const fs::path& at) -> expected<std::optional<ManagerRegistration>, std::string> {
    return ManagerRegistration{at / ".velbrin" / "manager-registration.json"};
  };
  const auto probe = probe_manager_folder(folder.path(), found);
  ASSERT_TRUE(probe);
  EXPECT_TRUE(std::holds_alternative<ManagerRegistration>(*probe));
  const RegistrationLookup failing =
      [](const fs::path&) -> expected<std::optional<ManagerRegistration>, std::string> {
    return fail(std::string("broken"));
  };
  EXPECT_EQ(error_of(probe_manager_folder(folder.path(), failing)), Error::Unreadable);
}

TEST(ProbeManagerFolder, InvalidEntriesAndLimits) {
  EXPECT_EQ(error_of(probe_manager_folder("relative/path", kNoManager)), Error::Invalid);
  for (const char* bad : {"Manager-a1.json", "manager-A1.json", "manager-a1.JSON", "manager-.json"}) {
    testing_support::TempFolder folder;
    std::ofstream(folder.path() / bad) << "{}";
    EXPECT_EQ(error_of(probe_manager_folder(folder.path(), kNoManager)), Error::Invalid) << bad;
  }
  testing_support::TempFolder with_folder;
  fs::create_directory(with_folder.path() / "manager-a1.json");
  EXPECT_EQ(error_of(probe_manager_folder(with_folder.path(), kNoManager)), Error::Invalid);

  testing_support::TempFolder full;
  for (int i = 0; i < 32; ++i)
    std::ofstream(full.path() / ("manager-" + std::to_string(100 + i) + ".json")) << "{}";
  for (int i = 0; i < 96; ++i) std::ofstream(full.path() / ("other-" + std::to_string(i) + ".txt")) << "";
  ASSERT_TRUE(probe_manager_folder(full.path(), kNoManager));
  std::ofstream(full.path() / "one-more.txt") << "";
  EXPECT_EQ(error_of(probe_manager_folder(full.path(), kNoManager)), Error::TooMany);
  fs::remove(full.path() / "one-more.txt");
  fs::remove(full.path() / "other-0.txt");
  std::ofstream(full.path() / "manager-999.json") << "{}";
  EXPECT_EQ(error_of(probe_manager_folder(full.path(), kNoManager)), Error::TooMany);

  testing_support::TempFolder empty;
  EXPECT_TRUE(std::get<RegistryIds>(*probe_manager_folder(empty.path(), kNoManager)).ids.empty());
  EXPECT_EQ(error_of(probe_manager_folder(empty.path() / "missing", kNoManager)), Error::Unreadable);
}

}  // namespace
}  // namespace velbrin::manager_probe
