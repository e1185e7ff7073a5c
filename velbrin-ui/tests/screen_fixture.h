#pragma once

// A screen driven through the real parser, for the tests that read screens.

#include <memory>
#include <string_view>

#include "vt/parser.h"
#include "vt/shared_screen.h"

namespace velbrin::testing_screen {

struct ScreenFixture {
  std::shared_ptr<vt::LockedScreen> shared;
  vt::VtParser<vt::SharedScreen> parser;

  ScreenFixture(std::uint16_t columns, std::uint16_t rows)
      : shared(vt::make_locked_screen(columns, rows)), parser(vt::SharedScreen(shared)) {}

  ScreenFixture& feed(std::string_view bytes) {
    parser.advance(bytes);
    return *this;
  }
  vt::TerminalScreen& screen() { return shared->screen; }
};

}  // namespace velbrin::testing_screen
