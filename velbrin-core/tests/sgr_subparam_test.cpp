#include <gtest/gtest.h>

#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;

struct PenCase {
  std::string input;
  Pen expected;
};

Pen underlined(UnderlineStyle style, CellAttrs more = 0) { return Pen{{}, {}, with_underline(more, style)}; }

// Colon sub-parameters belong to the parameter before them: underline styles, direct colours with
// and without the colour-space field, and the underline colour, which is read and not applied.
TEST(SgrSubParameters, ReadAsOneParameterWithItsParts) {
  const Pen italic{{}, {}, attrs::ITALIC};
  const std::vector<PenCase> cases = {
      {"\x1b[4:3m", underlined(UnderlineStyle::curly)},
      {"\x1b[4:1m", Pen{{}, {}, attrs::UNDERLINE}},
      {"\x1b[4:5m", underlined(UnderlineStyle::dashed)},
      {"\x1b[4m\x1b[4:0m", Pen{}},
      {"\x1b[4m\x1b[4:9m", Pen{{}, {}, attrs::UNDERLINE}},
      {"\x1b[38:2::10:20:30m", Pen{Color::rgb(10, 20, 30), {}, 0}},
      {"\x1b[38:2:10:20:30m", Pen{Color::rgb(10, 20, 30), {}, 0}},
      {"\x1b[48:2:0:1:2:3m", Pen{{}, Color::rgb(1, 2, 3), 0}},
      {"\x1b[48:2::1:2:3m", Pen{{}, Color::rgb(1, 2, 3), 0}},
      {"\x1b[38:5:196m", Pen{Color::indexed(196), {}, 0}},
      {"\x1b[1;38:2::10:20:30;3m", Pen{Color::rgb(10, 20, 30), {}, attrs::BOLD | attrs::ITALIC}},
      {"\x1b[58:2::255:0:0m", Pen{{}, {}, 0, Color::rgb(255, 0, 0)}},
      {"\x1b[58:2:255:0:0m", Pen{{}, {}, 0, Color::rgb(255, 0, 0)}},
      {"\x1b[58:5:9;3m", Pen{{}, {}, attrs::ITALIC, Color::indexed(9)}},
      {"\x1b[58;2;255;0;0;3m", Pen{{}, {}, attrs::ITALIC, Color::rgb(255, 0, 0)}},
      {"\x1b[58;5;9;3m", Pen{{}, {}, attrs::ITALIC, Color::indexed(9)}},
      {"\x1b[58;5;9;59;3m", italic},
      {"\x1b[58;5;9;0m", Pen{}},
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

// Every underline style reaches the pen, a later style replaces an earlier one, and the plain
// forms (4, 21, 24) and the overline (53, 55) read alike inside longer parameter lists.
TEST(SgrDecorations, UnderlineStylesAndOverline) {
  const std::vector<PenCase> cases = {
      {"\x1b[4m", underlined(UnderlineStyle::single)},
      {"\x1b[21m", underlined(UnderlineStyle::double_line)},
      {"\x1b[4:2m", underlined(UnderlineStyle::double_line)},
      {"\x1b[4:4m", underlined(UnderlineStyle::dotted)},
      {"\x1b[4:3m\x1b[4m", underlined(UnderlineStyle::single)},
      {"\x1b[21m\x1b[4:5m", underlined(UnderlineStyle::dashed)},
      {"\x1b[4:3m\x1b[24m", Pen{}},
      {"\x1b[4:3;24m", Pen{}},
      {"\x1b[1;21;3m", underlined(UnderlineStyle::double_line, attrs::BOLD | attrs::ITALIC)},
      {"\x1b[53m", Pen{{}, {}, attrs::OVERLINE}},
      {"\x1b[53;9m", Pen{{}, {}, attrs::OVERLINE | attrs::STRIKETHROUGH}},
      {"\x1b[53m\x1b[55m", Pen{}},
      {"\x1b[53;4:3m\x1b[0m", Pen{}},
  };
  for (const auto& c : cases) {
    Harness h;
    h.feed(c.input);
    EXPECT_EQ(h.grid().pen, c.expected) << c.input.substr(1);
    EXPECT_EQ(underline_style(h.grid().pen.attrs), underline_style(c.expected.attrs)) << c.input.substr(1);
  }
  // Cells keep the style they were written with.
  Harness h;
  h.feed("\x1b[4:3mA\x1b[0;53mB");
  EXPECT_EQ(underline_style(h.grid().at(0, 0).attrs), UnderlineStyle::curly);
  EXPECT_EQ(h.grid().at(0, 1).attrs & attrs::OVERLINE, attrs::OVERLINE);
  EXPECT_EQ(underline_style(h.grid().at(0, 1).attrs), UnderlineStyle::none);
}

}  // namespace
}  // namespace velbrin::vt
