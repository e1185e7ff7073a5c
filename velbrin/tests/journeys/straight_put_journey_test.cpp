// A user types into a pane on the portable renderer: each key's echo reaches the window by one
// core image put on the program's own X connection, never by the toolkit's shared-memory put; so
// again once the pane has been painted whole after the window changed size, after a split beside
// it opened and closed, and at its new place after the side panel went and came back.

#include <X11/Xproto.h>
#include <X11/extensions/shmproto.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/journey_names.h"
#include "support/sent_requests.h"

namespace {

using velbrin::journeys::SentRequest;
using velbrin::journeys::SentRequests;

// The first pane echoes what it reads, as a shell's line editor does, and keeps it in `received`;
// later panes take lines until Ctrl+D ends them. The files it makes lie beside it in `folder`.
std::string echoing_program(const std::filesystem::path& folder) {
  return write_program(folder / "echo.sh",
                       "#!/bin/sh\n"
                       "cd \"$(dirname \"$0\")\"\n"
                       "if mkdir first 2>/dev/null; then\n"
                       "  stty raw -echo\n"
                       "  printf '\\033[2 q\\033[H\\033[2JREADY\\r\\n'\n"
                       "  exec tee received\n"
                       "fi\n"
                       "touch second\n"
                       "exec cat > /dev/null\n")
      .string();
}

JourneyOptions portable_options(const std::filesystem::path& folder) {
  return JourneyOptions{.shell = echoing_program(folder), .environment = {{"VELBRIN_NATIVE_TERMINAL", "0"}}};
}

// A core PutImage request: into which drawable, and where.
struct ImagePut {
  XID drawable = 0;
  Rect area;
};

std::optional<ImagePut> image_put(const SentRequest& request) {
  if (request.major != X_PutImage || request.bytes.size() < 24) return std::nullopt;
  const auto at = [&](std::size_t offset, auto value) {
    std::memcpy(&value, request.bytes.data() + offset, sizeof value);
    return value;
  };
  // A big request's length word of 0 is followed by its 32-bit length.
  const std::size_t head = at(2, std::uint16_t{}) == 0 ? 4 : 0;
  if (request.bytes.size() < 24 + head) return std::nullopt;
  return ImagePut{at(4 + head, std::uint32_t{}),
                  Rect{at(16 + head, std::int16_t{}), at(18 + head, std::int16_t{}),
                       at(12 + head, std::uint16_t{}), at(14 + head, std::uint16_t{})}};
}

bool inside(const Rect& area, int x, int y) {
  return x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height;
}

Rect united(const std::optional<Rect>& one, const Rect& other) {
  if (!one) return other;
  const int left = std::min(one->x, other.x), top = std::min(one->y, other.y);
  return Rect{left, top, std::max(one->x + one->width, other.x + other.width) - left,
              std::max(one->y + one->height, other.y + other.height) - top};
}

// Types `word` at a human pace into the pane whose program keeps what it reads in `received`,
// after `earlier`. After each letter, every pixel of the window that changed must lie in a core
// put of that letter into `window`, and no shared-memory put may come. What changed on screen,
// all letters together, is left in `row`.
::testing::AssertionResult typed_by_straight_puts(Journey& journey, SentRequests& requests, Window window,
                                                  const std::filesystem::path& received,
                                                  const std::string& earlier, const std::string& word,
                                                  std::optional<Rect>& row) {
  const int shm = requests.major_opcode("MIT-SHM");
  int shared_puts = 0;
  const auto take = [&](std::vector<Rect>& puts) {
    for (const SentRequest& request : requests.take()) {
      if (shm != 0 && request.major == shm && request.minor == X_ShmPutImage) ++shared_puts;
      const std::optional<ImagePut> put = image_put(request);
      if (put && put->drawable == window) puts.push_back(put->area);
    }
  };
  Shot before = journey.settled_shot();
  // What drew the window before the first letter is not the echo's.
  std::vector<Rect> ignored;
  take(ignored);
  shared_puts = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto pressed = std::chrono::steady_clock::now();
    journey.type(word.substr(i, 1));
    const std::string wanted = earlier + word.substr(0, i + 1);
    if (!eventually([&] { return file_bytes(received) == wanted; }, kHangDeadline))
      return ::testing::AssertionFailure() << "the pane's program read \"" << escaped(file_bytes(received))
                                           << "\", not \"" << wanted << "\"\n"
                                           << journey.log();
    std::vector<Rect> puts;
    Shot now;
    std::optional<Rect> changed, uncovered;
    // Drawn by whatever way, the echo shows within moments; what the server recorded comes beside
    // it. A failure waits no longer: the letter has reached the program already.
    const bool drawn = eventually(
        [&] {
          take(puts);
          now = journey.shot();
          const auto differs = [&](int x, int y) { return pixel(before, x, y) != pixel(now, x, y); };
          changed = bounding_box(now.width, now.height, differs);
          uncovered = bounding_box(now.width, now.height, [&](int x, int y) {
            return differs(x, y) &&
                   std::none_of(puts.begin(), puts.end(), [&](const Rect& put) { return inside(put, x, y); });
          });
          return changed && !uncovered;
        },
        10s);
    if (!drawn || shared_puts != 0) {
      journey.shot("straight-put-" + word + "-" + std::to_string(i));
      return ::testing::AssertionFailure()
             << "the echo of '" << word[i] << "' changed "
             << (changed ? ::testing::PrintToString(*changed) : std::string("nothing")) << "; " << puts.size()
             << " core puts into the window, " << shared_puts
             << " shared-memory puts; what changed outside the core puts: "
             << (uncovered ? ::testing::PrintToString(*uncovered) : std::string("nothing")) << "\n"
             << journey.log();
    }
    row = united(row, *changed);
    before = now;
    std::this_thread::sleep_until(pressed + 150ms);
  }
  // Nor does the toolkit paint the echo again afterwards.
  journey.idle();
  take(ignored);
  if (shared_puts != 0)
    return ::testing::AssertionFailure() << shared_puts << " shared-memory puts after the last letter";
  return ::testing::AssertionSuccess();
}

// The word reads where its letters were drawn, a few pixels around them.
::testing::AssertionResult shows(Journey& journey, const Rect& row, const std::string& word) {
  const Rect around{std::max(row.x - 8, 0), std::max(row.y - 6, 0), row.width + 16, row.height + 12};
  std::string read;
  if (velbrin::journeys::comes_to_say(journey, around, {word}, read)) return ::testing::AssertionSuccess();
  journey.shot("straight-put-" + word);
  return ::testing::AssertionFailure()
         << "the pane's row " << around << " reads \"" << read << "\", not " << word;
}

struct PortablePane {
  TempFolder folder;
  Journey journey{portable_options(folder.path())};
  std::filesystem::path received = folder.path() / "received";
  Window window = 0;
  std::optional<SentRequests> requests;
  std::string typed;       // what the pane's program read so far
  int first_column_x = 0;  // where the pane's first column lay when the last word was typed

  ::testing::AssertionResult opened() {
    if (::testing::AssertionResult shown = journey.shown(); !shown) return shown;
    if (::testing::AssertionResult tab = journey.open_tab([&] { return std::filesystem::exists(received); });
        !tab)
      return tab;
    const std::optional<Window> found = journey.window();
    if (!found) return ::testing::AssertionFailure() << "no window after the tab opened";
    window = *found;
    requests.emplace(journey.display_name(), window);
    if (!requests->recording()) return ::testing::AssertionFailure() << "the server records no requests";
    return ::testing::AssertionSuccess();
  }

  // A word after the first begins with a space, which keeps it apart on screen.
  ::testing::AssertionResult type_word(const std::string& word) {
    std::optional<Rect> row;
    if (::testing::AssertionResult put =
            typed_by_straight_puts(journey, *requests, window, received, typed, word, row);
        !put)
      return put;
    // The row holds the word's cells and the cursor's after them.
    const double cell = row->width / (static_cast<double>(word.size()) + 1.0);
    first_column_x = row->x - static_cast<int>(static_cast<double>(typed.size()) * cell);
    typed += word;
    return shows(journey, *row, word);
  }
};

TEST(StraightPutJourney, EachTypedLettersEchoGoesStraightIntoTheWindow) {
  PortablePane pane;
  ASSERT_TRUE(pane.opened());
  ASSERT_TRUE(pane.type_word("typewriter"));
}

TEST(StraightPutJourney, EchoesGoStraightIntoTheWindowAgainAfterItChangedSize) {
  PortablePane pane;
  ASSERT_TRUE(pane.opened());
  ASSERT_TRUE(pane.type_word("typewriter"));
  const std::optional<Rect> start = pane.journey.geometry();
  ASSERT_TRUE(start);
  XResizeWindow(pane.journey.display(), pane.window, static_cast<unsigned>(start->width - 240),
                static_cast<unsigned>(start->height - 160));
  XSync(pane.journey.display(), False);
  ASSERT_TRUE(eventually([&] { return pane.journey.geometry().value_or(*start).width == start->width - 240; },
                         kHangDeadline));
  ASSERT_TRUE(pane.type_word(" keystrokes"));
}

TEST(StraightPutJourney, EchoesGoStraightIntoTheWindowAgainAfterASplitBesideOpenedAndClosed) {
  PortablePane pane;
  ASSERT_TRUE(pane.opened());
  ASSERT_TRUE(pane.type_word("typewriter"));
  pane.journey.chord({XK_Control_L, XK_backslash});
  ASSERT_TRUE(
      eventually([&] { return std::filesystem::exists(pane.folder.path() / "second"); }, kHangDeadline))
      << pane.journey.log();
  pane.journey.settled_shot();
  // Ctrl+D ends the new pane's program; its split closes and the first pane fills the tab again.
  pane.journey.chord({XK_Control_L, XK_d});
  ASSERT_TRUE(eventually(
      [&] { return pane.journey.log().find("reaping exited session") != std::string::npos; }, kHangDeadline))
      << pane.journey.log();
  ASSERT_TRUE(pane.type_word(" downstairs"));
}

TEST(StraightPutJourney, EchoesGoStraightIntoTheWindowAgainWhereThePaneMovedTo) {
  PortablePane pane;
  ASSERT_TRUE(pane.opened());
  ASSERT_TRUE(pane.type_word("typewriter"));
  // Without the side panel the pane lies further left in the window (by the panel's width, some
  // 300 pixels); with it, back where it was.
  const struct {
    const char* word;
    int moved_by;
  } moves[] = {{" keystrokes", -300}, {" downstairs", 300}};
  for (const auto& move : moves) {
    SCOPED_TRACE(move.word);
    const int was_at = pane.first_column_x;
    pane.journey.chord({XK_Control_L, XK_Shift_L, XK_b});
    ASSERT_TRUE(pane.type_word(move.word));
    EXPECT_NEAR(pane.first_column_x - was_at, move.moved_by, 50) << "the pane did not move as the panel went";
  }
}

}  // namespace
