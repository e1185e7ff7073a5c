// A user copies indented text in another program and pastes it with Ctrl+Shift+V: a shell gets
// the tabs as they are, while an agent, which takes a tab as a key of its own, gets four spaces
// for each.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/clipboard_owner.h"
#include "support/journey_names.h"

namespace {

using velbrin::journeys::ClipboardOwner;

constexpr std::string_view kCopied = "if ready:\n\tgo(\t1)\n\t\tdone";

// In a tab of the program in `options`, whose input is recorded raw to `record`, Ctrl+Shift+V
// pastes the text another client holds on the clipboard: the program receives `wanted`.
void expect_paste(JourneyOptions options, const std::filesystem::path& record, std::string_view wanted) {
  Journey journey(std::move(options));
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));
  ClipboardOwner owner(journey.display_name(), std::string(kCopied));
  ASSERT_TRUE(owner.owns());
  journey.chord({XK_Control_L, XK_Shift_L, XK_v});
  EXPECT_TRUE(eventually([&] { return file_bytes(record) == wanted; }, kHangDeadline))
      << "received " << escaped(file_bytes(record)) << "\nwanted   " << escaped(wanted) << "\n"
      << journey.log();
}

TEST(PasteJourney, AShellPaneReceivesTheTabsAsTheyAre) {
  TempFolder scratch;
  const auto record = scratch.path() / "received";
  expect_paste(JourneyOptions{.shell = recording_shell(scratch.path(), record)}, record, kCopied);
}

TEST(PasteJourney, AClaudeCodePaneReceivesFourSpacesForEachTab) {
  TempFolder scratch;
  const auto bin = scratch.path() / "bin";
  std::filesystem::create_directories(bin);
  const auto record = scratch.path() / "received";
  // The agent on PATH is a stand-in that keeps what it reads.
  std::filesystem::rename(recording_shell(scratch.path(), record), bin / "claude");
  expect_paste(JourneyOptions{.config_files = {{"profiles.toml",
                                                "[[profile]]\nid = \"claude\"\nname = "
                                                "\"Claude\"\n[profile.agent]\nkind = \"claude-code\"\n"}},
                              .environment = {{"PATH", search_path_with(bin)}}},
               record, "if ready:\n    go(    1)\n        done");
}

}  // namespace
