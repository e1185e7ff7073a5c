#include <gtest/gtest.h>

#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;

struct PenCase {
  std::string input;
  Pen expected;
};

// Colon sub-parameters belong to the parameter before them: underline styles, direct colours with
// and without the colour-space field, and the underline colour, which is read and not applied.
TEST(SgrSubParameters, ReadAsOneParameterWithItsParts) {
  const Pen italic{{}, {}, attrs::ITALIC};
  const std::vector<PenCase> cases = {
      {"\x1b[4:3m", Pen{{}, {}, attrs::UNDERLINE}},
      {"\x1b[4:1m", Pen{{}, {}, attrs::UNDERLINE}},
      {"\x1b[4:5m", Pen{{}, {}, attrs::UNDERLINE}},
      {"\x1b[4m\x1b[4:0m", Pen{}},
      {"\x1b[4m\x1b[4:9m", Pen{{}, {}, attrs::UNDERLINE}},
      {"\x1b[38:2::10:20:30m", Pen{Color::rgb(10, 20, 30), {}, 0}},
      {"\x1b[38:2:10:20:30m", Pen{Color::rgb(10, 20, 30), {}, 0}},
      {"\x1b[48:2:0:1:2:3m", Pen{{}, Color::rgb(1, 2, 3), 0}},
      {"\x1b[48:2::1:2:3m", Pen{{}, Color::rgb(1, 2, 3), 0}},
      {"\x1b[38:5:196m", Pen{Color::indexed(196), {}, 0}},
      {"\x1b[1;38:2::10:20:30;3m", Pen{Color::rgb(10, 20, 30), {}, attrs::BOLD | attrs::ITALIC}},
      {"\x1b[58:2::255:0:0m", Pen{}},
      {"\x1b[58:5:9;3m", italic},
      {"\x1b[58;2;255;0;0;3m", italic},
      {"\x1b[58;5;9;3m", italic},
      {"\x1b[38:7:1m", Pen{}},
      {"\x1b[1:2m", Pen{}},
      // The semicolon forms read as before.
      {"\x1b[38;2;10;20;30m", Pen{Color::rgb(10, 20, 30), {}, 0}},
      {"\x1b[48;5;300m", Pen{{}, Color::indexed(44), 0}},
      {"\x1b[38;2;255m", Pen{{}, {}, attrs::DIM}},
  };
  for (const auto& c : cases) {
    Harness h;
    h.feed(c.input);
    EXPECT_EQ(h.grid().pen, c.expected) << c.input.substr(1);
  }
}

}  // namespace
}  // namespace velbrin::vt
