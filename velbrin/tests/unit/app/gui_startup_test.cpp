/*
 * Checks two choices made when the GUI starts: which present mode the configuration asks for, and
 * whether the first task also checks for updates. The present mode is tested first from plain text
 * and then through a config.toml in a temporary folder, where unusable input must give no value
 * and not an error.
 */
#include "app/gui_startup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/temp_folder.h"

namespace velbrin::app {
namespace {

using testing_support::TempFolder;

// Binary mode writes the bytes as given, even invalid UTF-8. Opening truncates the file, so a
// second call replaces the earlier contents.
void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

TEST(ConfiguredPresentModeTest, FromConfigTexts) {
  struct Case {
    const char* name;
    std::string_view text;
    std::optional<std::string> expected;
  };
  // A string is returned exactly as written, with its capitals and trailing space. The wrong type,
  // the wrong table or broken syntax gives no value.
  const Case cases[] = {
      {"string in ui", "[ui]\npresent_mode = \"mailbox\"\n", "mailbox"},
      {"kept as written", "[ui]\npresent_mode = \"No_VSync \"\n", "No_VSync "},
      {"inline ui table", "ui = { present_mode = \"fifo\" }\n", "fifo"},
      {"number", "[ui]\npresent_mode = 3\n", std::nullopt},
      {"syntax error", "[ui]\npresent_mode = \"mailbox\n", std::nullopt},
      {"outside ui", "present_mode = \"mailbox\"\n[ui]\nzoom_level = 1\n", std::nullopt},
      {"other table", "[terminal]\npresent_mode = \"mailbox\"\n", std::nullopt},
      {"ui not a table", "ui = \"mailbox\"\n", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(present_mode_from_config_text(c.text), c.expected) << c.name;
}

TEST(ConfiguredPresentModeTest, FromTheConfigurationFolder) {
  TempFolder folder;
  EXPECT_EQ(read_configured_present_mode(std::nullopt), std::nullopt);
  EXPECT_EQ(read_configured_present_mode(folder.path()), std::nullopt) << "missing file";

  write_bytes(folder.path() / "config.toml", "[ui]\npresent_mode = \"immediate\"\n");
  EXPECT_EQ(read_configured_present_mode(folder.path()), "immediate");

  // The setting itself is still valid; two bad bytes in a comment are enough to reject the whole
  // file.
  write_bytes(folder.path() / "config.toml", "[ui]\npresent_mode = \"immediate\"\n# \xff\xfe\n");
  EXPECT_EQ(read_configured_present_mode(folder.path()), std::nullopt) << "not UTF-8";

  TempFolder other;
  std::filesystem::create_directory(other.path() / "config.toml");
  EXPECT_EQ(read_configured_present_mode(other.path()), std::nullopt) << "a folder in the file's place";
}

TEST(InitialTaskTest, UpdateCheckOnlyWhenEverythingAllowsIt) {
  const InitialTaskInputs allowed{false, true, self_update::UpdateState::Idle, true};
  const std::vector<InitialTaskPart> window_only{InitialTaskPart::OpenFirstWindow};
  const std::vector<InitialTaskPart> both{InitialTaskPart::OpenFirstWindow, InitialTaskPart::CheckForUpdates};
  EXPECT_EQ(initial_task_parts(allowed), both);

  struct Case {
    const char* name;
    InitialTaskInputs inputs;
  };
  // Each row changes one field of the allowed inputs, so each condition alone must stop the update
  // check. The first window opens regardless.
  const Case refused[] = {
      {"isolated", {true, true, self_update::UpdateState::Idle, true}},
      {"automatic updates off", {false, false, self_update::UpdateState::Idle, true}},
      {"update client unavailable", {false, true, self_update::UpdateState::Unavailable, true}},
      {"empty release constant", {false, true, self_update::UpdateState::Idle, false}},
  };
  for (const Case& c : refused) EXPECT_EQ(initial_task_parts(c.inputs), window_only) << c.name;
}

}  // namespace
}  // namespace velbrin::app
