// A user copies indented text in another program and pastes it with Ctrl+Shift+V: a shell gets
// the tabs as they are, while an agent, which takes a tab as a key of its own, gets four spaces
// for each. A long text whose owner hands it over in pieces arrives whole, paste after paste, and
// a text its owner offers but does not hand over is said to have failed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "support/clipboard_owner.h"
#include "support/journey_names.h"
#include "support/screen_text.h"

namespace {

using velbrin::journeys::ClipboardOwner;
using velbrin::journeys::Handover;

constexpr std::string_view kCopied = "if ready:\n\tgo(\t1)\n\t\tdone";

// A shell that records its input raw to `record`, in a folder of its own.
struct RecordingShell {
  TempFolder scratch;
  std::filesystem::path record = scratch.path() / "received";
  JourneyOptions options() const { return JourneyOptions{.shell = recording_shell(scratch.path(), record)}; }
};

// The window shown, a tab opened whose program has begun to record its input to `record`.
void open_recording_tab(Journey& journey, const std::filesystem::path& record) {
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));
}

void paste(Journey& journey) { journey.chord({XK_Control_L, XK_Shift_L, XK_v}); }

// In a tab of the program in `options`, whose input is recorded raw to `record`, Ctrl+Shift+V
// pastes the text another client holds on the clipboard: the program receives `wanted`.
void expect_paste(JourneyOptions options, const std::filesystem::path& record, std::string_view wanted) {
  Journey journey(std::move(options));
  ASSERT_NO_FATAL_FAILURE(open_recording_tab(journey, record));
  ClipboardOwner owner(journey.display_name(), std::string(kCopied));
  ASSERT_TRUE(owner.owns());
  paste(journey);
  EXPECT_TRUE(eventually([&] { return file_bytes(record) == wanted; }, kHangDeadline))
      << "received " << escaped(file_bytes(record)) << "\nwanted   " << escaped(wanted) << "\n"
      << journey.log();
}

TEST(PasteJourney, AShellPaneReceivesTheTabsAsTheyAre) {
  const RecordingShell shell;
  expect_paste(shell.options(), shell.record, kCopied);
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

// Numbered lines with an accent and a Chinese character each, `bytes` long at least.
std::string numbered_lines(std::size_t bytes) {
  std::string text;
  for (int line = 0; text.size() < bytes; ++line) text += fmt::format("line {:06} \u00e9\u4e2d\n", line);
  return text;
}

// Pieces of 4000 bytes, each transfer confirmed a second time at its end, as xsel 1.2 sends them:
// a request that came right after one would take that stray confirmation for its own answer.
TEST(PasteJourney, ALongTextHandedOverInPiecesArrivesWholeEachTime) {
  const RecordingShell shell;
  const std::filesystem::path& record = shell.record;
  Journey journey(shell.options());
  ASSERT_NO_FATAL_FAILURE(open_recording_tab(journey, record));
  const std::string text = numbered_lines(600 * 1024);
  ClipboardOwner owner(journey.display_name(), text,
                       Handover{.piece_bytes = 4000, .notifies_again_at_end = true});
  ASSERT_TRUE(owner.owns());
  for (const std::string& wanted : {text, text + text}) {
    paste(journey);
    EXPECT_TRUE(eventually([&] { return file_bytes(record).size() >= wanted.size(); }, kHangDeadline))
        << file_bytes(record).size() << " of " << wanted.size() << " bytes arrived\n"
        << journey.log();
    EXPECT_TRUE(file_bytes(record) == wanted) << "the paste arrived changed";
  }
}

TEST(PasteJourney, ATextItsOwnerDoesNotHandOverIsSaidToHaveFailed) {
  const RecordingShell shell;
  const std::filesystem::path& record = shell.record;
  Journey journey(shell.options());
  ASSERT_NO_FATAL_FAILURE(open_recording_tab(journey, record));
  ClipboardOwner owner(journey.display_name(), "kept back", Handover{.refuses = true});
  ASSERT_TRUE(owner.owns());
  paste(journey);
  const Shot shot = journey.shot();
  std::string read;
  EXPECT_TRUE(velbrin::journeys::comes_to_say(journey, Rect{0, shot.height - 24, shot.width, 24},
                                              {"paste failed", "could not be read"}, read))
      << "the status bar reads \"" << read << "\"\n"
      << journey.log();
  EXPECT_EQ(file_bytes(record), "");
}

}  // namespace
