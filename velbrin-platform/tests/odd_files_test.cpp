// Settings and store files that are not plain files of ours: FIFOs, devices, huge files and
// symbolic links in their place, on real files; and the modes of what the stores create.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/file_read.h"
#include "config/config_file.h"
#include "os/private_folder.h"
#include "stores/store_file.h"
#include "stores_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin {
namespace {

namespace fs = std::filesystem;
using stores::test::read_file;
using stores::test::write_file;

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

std::size_t line_count(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

bool accepts_anything(std::string_view) { return true; }

struct OddFile {
  const char* name;
  void (*make)(const fs::path& path);
  const char* reason;  // a fragment of the error
};

const OddFile kOddFiles[] = {
    {"FIFO", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
    {"link to /dev/zero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); },
     "not a regular file"},
    {"file past the size bound",
     [](const fs::path& path) { write_file(path, "# " + std::string(kSmallFileLimit, 'x') + "\n"); },
     "larger than"},
};

TEST(OddFiles, SettingsLoadGivesDefaultsWithOneLogLine) {
  for (const auto& odd : kOddFiles) {
    testing_support::TempFolder dir;
    const fs::path path = dir.path() / "config.toml";
    odd.make(path);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(config::load_settings(path), settings::default_settings()) << odd.name;
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(line_count(logged), 1u) << odd.name << ": " << logged;
    EXPECT_NE(logged.find(odd.reason), std::string::npos) << odd.name << ": " << logged;
    // A save refuses what it cannot read instead of waiting on it or replacing it.
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(config::save_setting(path, settings::SettingField::ZoomLevel, settings::SettingValue{1.5}))
        << odd.name;
    ::testing::internal::GetCapturedStderr();
  }
}

TEST(OddFiles, StoreReadsRefuseWhatIsNotASmallFile) {
  for (const auto& odd : kOddFiles) {
    testing_support::TempFolder dir;
    const fs::path path = dir.path() / "recent_sessions.json";
    odd.make(path);
    auto text = stores::read_text_file(path);
    ASSERT_FALSE(text) << odd.name;
    EXPECT_NE(text.error().message.find(odd.reason), std::string::npos)
        << odd.name << ": " << text.error().message;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(stores::load_store_text(path, "recent sessions")) << odd.name;
    EXPECT_EQ(line_count(::testing::internal::GetCapturedStderr()), 1u) << odd.name;
  }
  // A file exactly at the bound still loads.
  testing_support::TempFolder dir;
  write_file(dir.path() / "full", std::string(kSmallFileLimit, ' '));
  auto full = read_small_file(dir.path() / "full");
  ASSERT_TRUE(full);
  EXPECT_EQ((*full)->size(), kSmallFileLimit);
}

struct Link {
  const char* name;
  // Makes `link` lead to `target` and returns nothing; the link may be relative or chained.
  void (*make)(const fs::path& link, const fs::path& target);
};

const Link kLinks[] = {
    {"absolute link", [](const fs::path& link, const fs::path& target) { fs::create_symlink(target, link); }},
    {"relative link",
     [](const fs::path& link, const fs::path& target) {
       fs::create_symlink(fs::relative(target, link.parent_path()), link);
     }},
    {"chain of links",
     [](const fs::path& link, const fs::path& target) {
       const fs::path middle = link.parent_path() / (link.filename().string() + ".middle");
       fs::create_symlink(target, middle);
       fs::create_symlink(middle.filename(), link);
     }},
};

TEST(OddFiles, SavesWriteThroughLinksAndKeepThem) {
  for (const auto& kind : kLinks) {
    testing_support::TempFolder dir;
    const fs::path dotfiles = dir.path() / "dotfiles";
    const fs::path config_dir = dir.path() / "config";
    fs::create_directories(dotfiles);
    fs::create_directories(config_dir);

    write_file(dotfiles / "config.toml", "# mine\n[ui]\nzoom_level = 1.0\n");
    kind.make(config_dir / "config.toml", dotfiles / "config.toml");
    ASSERT_TRUE(config::save_setting(config_dir / "config.toml", settings::SettingField::ZoomLevel,
                                     settings::SettingValue{1.5}))
        << kind.name;
    EXPECT_TRUE(fs::is_symlink(config_dir / "config.toml")) << kind.name;
    EXPECT_EQ(read_file(dotfiles / "config.toml"), "# mine\n[ui]\nzoom_level = 1.5\n") << kind.name;

    write_file(dotfiles / "mru.txt", "old\n");
    kind.make(config_dir / "mru.txt", dotfiles / "mru.txt");
    ASSERT_TRUE(stores::replace_store_file(config_dir / "mru.txt", "new\n", accepts_anything)) << kind.name;
    EXPECT_TRUE(fs::is_symlink(config_dir / "mru.txt")) << kind.name;
    EXPECT_EQ(read_file(dotfiles / "mru.txt"), "new\n") << kind.name;
    // Nothing was left beside the link.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dotfiles)) ++entries;
    EXPECT_EQ(entries, 2u) << kind.name;
  }
}

// The settings file is the user's alone, whether the program makes it or an earlier version left
// it readable to others.
TEST(OddFiles, SettingsAreWrittenForTheUserAlone) {
  testing_support::TempFolder dir;
  const fs::path path = dir.path() / "config.toml";
  ASSERT_TRUE(config::save_setting(path, settings::SettingField::ZoomLevel, settings::SettingValue{1.5}));
  EXPECT_EQ(mode_of(path), os::kPrivateFileMode);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_TRUE(config::save_setting(path, settings::SettingField::ZoomLevel, settings::SettingValue{2.0}));
  EXPECT_EQ(mode_of(path), os::kPrivateFileMode);
  EXPECT_NE(read_file(path).find("2"), std::string::npos) << read_file(path);
}

TEST(OddFiles, StoresAreMadeForTheUserAlone) {
  testing_support::TempFolder dir;
  const fs::path data = dir.path() / "home" / ".config" / "velbrin";
  const fs::path path = stores::store_file_in(data, "recent-store", "recent_sessions.json");
  for (const fs::path& folder : {data, data.parent_path(), data.parent_path().parent_path()}) {
    EXPECT_EQ(mode_of(folder), os::kPrivateFolderMode) << folder;
  }
  ASSERT_TRUE(stores::replace_store_file(path, "[]", accepts_anything));
  EXPECT_EQ(mode_of(path), os::kPrivateFileMode);
  // A store an earlier version left readable to others is closed on its next save.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_TRUE(stores::replace_store_file(path, "[1]", accepts_anything));
  EXPECT_EQ(mode_of(path), os::kPrivateFileMode);
  // Folders that already exist keep their modes.
  const fs::path shared = dir.path() / "shared";
  fs::create_directories(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 0755), 0);
  ASSERT_TRUE(os::create_private_folders(shared / "inner"));
  EXPECT_EQ(mode_of(shared), 0755u);
  EXPECT_EQ(mode_of(shared / "inner"), os::kPrivateFolderMode);
  // A file in a folder's place is an error.
  write_file(dir.path() / "plain", "");
  EXPECT_FALSE(os::create_private_folders(dir.path() / "plain" / "inner"));
}

}  // namespace
}  // namespace velbrin
