// A program in the pane that stops reading its input: what the user pastes or types, and what the
// terminal answers the program, waits for it in the session's queue while the window goes on
// answering; once the program reads again it gets all of it, in order, a paste of more than the
// queue holds too. What does not fit is refused with a notice, never waited for.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "support/clipboard_owner.h"
#include "support/journey_names.h"

namespace {

namespace fs = std::filesystem;
using velbrin::journeys::ClipboardOwner;

// The pane's program: raw mode without echo, `before` runs, then it marks `ready` and reads
// nothing until `go` exists, from when on it keeps every byte it reads in `received`.
struct StalledProgram {
  explicit StalledProgram(std::string_view before) {
    shell = write_program(scratch.path() / "stalled",
                          fmt::format("#!/bin/sh\nstty raw -echo\n{}: > '{}'\n"
                                      "while [ ! -e '{}' ]; do sleep 0.1; done\nexec cat > '{}'\n",
                                      before, ready.string(), go.string(), received.string()))
                .string();
  }
  void let_go() const { std::ofstream{go}; }

  TempFolder scratch;
  fs::path ready = scratch.path() / "ready";
  fs::path go = scratch.path() / "go";
  fs::path received = scratch.path() / "received";
  std::string shell;
};

// The window with one tab running `program`, once the program is ready.
::testing::AssertionResult tab_ready(Journey& journey, const StalledProgram& program) {
  if (!journey.shown()) return ::testing::AssertionFailure() << "no window:\n" << journey.log();
  if (!journey.open_tab([&] { return fs::exists(program.ready); }))
    return ::testing::AssertionFailure() << "the program did not start:\n" << journey.log();
  return ::testing::AssertionSuccess();
}

// Numbered text on one line, as one paste.
std::string numbered_text(std::size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) text += fmt::format("{:06},", i);
  return text;
}

// The command palette's search field, where it opens over the window.
constexpr Rect kPaletteField{245, 99, 740, 20};

// The window still answers: the command palette opens and is drawn.
::testing::AssertionResult palette_opens(Journey& journey) {
  const Shot before = journey.settled_shot();
  journey.chord({XK_Control_L, XK_Shift_L, XK_p});
  if (eventually([&] { return count_changed(before, journey.shot(), kPaletteField) > 300; }, kHangDeadline)) {
    journey.shot("unread-input-palette");
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the palette was not drawn:\n" << journey.log();
}

// A stalled program in a tab, and 64 KB of text on the clipboard for it.
class UnreadPasteJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tab_ready(journey, program));
    ASSERT_TRUE(owner.owns());
  }

  const StalledProgram program{""};
  Journey journey{JourneyOptions{.shell = program.shell}};
  const std::string text = numbered_text(64 * 1024);
  ClipboardOwner owner{journey.display_name(), text};
};

TEST_F(UnreadPasteJourney, APasteOf64KilobytesLeavesTheWindowAnsweringAndArrivesWhole) {
  journey.chord({XK_Control_L, XK_Shift_L, XK_v});
  EXPECT_TRUE(palette_opens(journey));
  journey.tap(XK_Escape);

  program.let_go();
  EXPECT_TRUE(eventually([&] { return file_bytes(program.received).size() >= text.size(); }, kHangDeadline))
      << file_bytes(program.received).size() << " of " << text.size() << " bytes arrived\n"
      << journey.log();
  EXPECT_TRUE(file_bytes(program.received) == text) << "the paste arrived changed";
}

TEST(UnreadInputJourney, APasteOfMoreThanAMegabyteArrivesWholeOnceTheProgramReads) {
  const StalledProgram program{""};
  Journey journey{JourneyOptions{.shell = program.shell}};
  ASSERT_TRUE(tab_ready(journey, program));
  const std::string text = numbered_text(1536 * 1024);
  ClipboardOwner owner{journey.display_name(), text};
  ASSERT_TRUE(owner.owns());

  journey.chord({XK_Control_L, XK_Shift_L, XK_v});
  EXPECT_TRUE(palette_opens(journey));
  journey.tap(XK_Escape);

  program.let_go();
  EXPECT_TRUE(eventually([&] { return file_bytes(program.received).size() >= text.size(); }, kHangDeadline))
      << file_bytes(program.received).size() << " of " << text.size() << " bytes arrived\n"
      << journey.log();
  EXPECT_TRUE(file_bytes(program.received) == text) << "the paste arrived changed";
}

// Whether `bytes` is only whole cursor position reports, at least one.
bool only_position_reports(std::string_view bytes) {
  std::size_t reports = 0;
  while (!bytes.empty()) {
    if (!bytes.starts_with("\x1b[")) return false;
    const std::size_t end = bytes.find('R');
    if (end == std::string_view::npos) return false;
    const std::string_view numbers = bytes.substr(2, end - 2);
    if (numbers.find_first_not_of("0123456789;") != std::string_view::npos) return false;
    bytes.remove_prefix(end + 1);
    ++reports;
  }
  return reports > 0;
}

TEST(UnreadInputJourney, AKeyAfterAFloodOfDeviceRepliesLeavesTheWindowAnsweringAndComesAfterThem) {
  // 50,000 cursor position requests: far more answers than the terminal holds for the program.
  const StalledProgram program("yes \"$(printf '\\033[6n')\" | head -n 50000 | tr -d '\\n'\n");
  Journey journey(JourneyOptions{.shell = program.shell});
  ASSERT_TRUE(tab_ready(journey, program));

  journey.type("k");
  EXPECT_TRUE(palette_opens(journey));
  journey.tap(XK_Escape);

  program.let_go();
  EXPECT_TRUE(
      eventually([&] { return file_bytes(program.received).find('k') != std::string::npos; }, kHangDeadline))
      << journey.log();
  const std::string received = file_bytes(program.received);
  const std::size_t key = received.find('k');
  EXPECT_TRUE(key != std::string::npos && only_position_reports(std::string_view(received).substr(0, key)))
      << "the key did not follow whole answers: " << escaped(received.substr(0, 200));
}

// The status bar along the window's bottom edge.
Rect status_area(const Shot& shot) { return Rect{0, shot.height - 24, shot.width, 24}; }

TEST_F(UnreadPasteJourney, PastesBeyondWhatTheSessionHoldsForTheProgramAreRefusedWithANotice) {
  // A megabyte is held for the program: fifteen pastes of 64 KB fit, the rest are refused.
  for (int paste = 0; paste < 20; ++paste) {
    journey.chord({XK_Control_L, XK_Shift_L, XK_v});
    std::this_thread::sleep_for(100ms);
  }
  std::string said;
  EXPECT_TRUE(eventually(
      [&] {
        const Shot shot = journey.shot();
        said = read_text(shot, status_area(shot));
        return says(said, "the program is not reading");
      },
      kHangDeadline))
      << "the status bar read: " << said << "\n"
      << journey.log();
  journey.shot("unread-input-busy");

  // What was taken arrives whole, and nothing of a refused paste.
  program.let_go();
  std::string received;
  EXPECT_TRUE(eventually(
      [&] {
        received = file_bytes(program.received);
        return received.size() >= 15 * text.size();
      },
      kHangDeadline))
      << received.size() << " bytes arrived\n"
      << journey.log();
  // Until it holds still: a refused paste would come after the ones taken.
  eventually(
      [&] {
        std::this_thread::sleep_for(500ms);
        const std::string now = file_bytes(program.received);
        return std::exchange(received, now) == now;
      },
      kHangDeadline);
  const std::size_t pastes = received.size() / text.size();
  EXPECT_TRUE(pastes >= 15 && pastes < 20 && received.size() == pastes * text.size())
      << received.size() << " bytes arrived";
  std::string whole;
  for (std::size_t paste = 0; paste < pastes; ++paste) whole += text;
  EXPECT_TRUE(received == whole) << "the pastes arrived changed";
}

}  // namespace
