// Which keys scroll a pane's history and where the view lands.

#include "panes/scrollback_keys.h"

#include <gtest/gtest.h>

namespace velbrin::panes {
namespace {

using input::NamedKey;

// Lets the tables below name a key and its modifiers in one short expression.
input::KeyPress key(input::LogicalKey logical, input::Modifiers modifiers) {
  return input::KeyPress{std::move(logical), modifiers};
}

constexpr input::Modifiers kShift{.shift = true};

// Shift has to be the only modifier held: adding Ctrl or Alt gives no move, just as leaving Shift
// out does. An empty result means the key does not scroll, and on the alternate screen that holds
// for every key.
TEST(ScrollbackKeys, OnlyShiftWithThePageAndEndKeysOnTheNormalScreenScroll) {
  struct Case {
    const char* name;
    input::KeyPress key;
    bool alternate;
    std::optional<ScrollbackMove> expected;
  };
  const Case cases[] = {
      {"Shift+PageUp", key(NamedKey::page_up, kShift), false, ScrollbackMove::page_back},
      {"Shift+PageDown", key(NamedKey::page_down, kShift), false, ScrollbackMove::page_forward},
      {"Shift+Home", key(NamedKey::home, kShift), false, ScrollbackMove::top},
      {"Shift+End", key(NamedKey::end, kShift), false, ScrollbackMove::live},
      {"PageUp alone is the program's", key(NamedKey::page_up, {}), false, std::nullopt},
      {"Home alone is the program's", key(NamedKey::home, {}), false, std::nullopt},
      {"Shift+PageUp on the alternate screen", key(NamedKey::page_up, kShift), true, std::nullopt},
      {"Shift+End on the alternate screen", key(NamedKey::end, kShift), true, std::nullopt},
      {"Ctrl+Shift+PageUp", key(NamedKey::page_up, {.shift = true, .ctrl = true}), false, std::nullopt},
      {"Alt+Shift+Home", key(NamedKey::home, {.shift = true, .alt = true}), false, std::nullopt},
      {"Shift+Up", key(NamedKey::up, kShift), false, std::nullopt},
      {"Shift+A", key(input::CharacterKey{"A"}, kShift), false, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(scrollback_move(c.key, c.alternate), c.expected) << c.name;
}

TEST(ScrollbackKeys, APageIsTheScreensRowsWithinTheHistory) {
  struct Case {
    ScrollbackMove move;
    std::uint32_t offset;
    std::uint64_t history;
    std::uint32_t expected;
  };
  using enum ScrollbackMove;
  // Offsets count rows back from the live screen, and a page is 24 rows. Going back from 90 gives
  // 114, held to the 100 rows of history; going forward from 10 stops at 0. In the last case 500
  // is first brought down to 100 and then moved by 24, giving 76; subtracting first would give 476
  // and end at 100.
  const Case cases[] = {
      {page_back, 0, 100, 24},
      {page_back, 30, 100, 54},
      {page_back, 90, 100, 100},
      {page_back, 0, 10, 10},
      {page_back, 0, 0, 0},
      {page_forward, 54, 100, 30},
      {page_forward, 10, 100, 0},
      {page_forward, 0, 100, 0},
      {top, 7, 100, 100},
      {top, 0, 0, 0},
      {live, 60, 100, 0},
      // History that shrank under a scrolled view (the screen was cleared) bounds it again.
      {page_forward, 500, 100, 76},
  };
  // The move is cast to a number because a scoped enum cannot be streamed into the message.
  for (const Case& c : cases)
    EXPECT_EQ(scrolled_offset(c.move, c.offset, c.history, 24), c.expected)
        << static_cast<int>(c.move) << " from " << c.offset << " of " << c.history;
}

}  // namespace
}  // namespace velbrin::panes
