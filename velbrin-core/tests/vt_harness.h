#pragma once

// A terminal screen driven through the real parser and shared-screen callbacks, with the reply,
// clipboard and bell callbacks recorded.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vt/parser.h"
#include "vt/shared_screen.h"

namespace velbrin::vt::testing {

struct Harness {
  std::shared_ptr<LockedScreen> shared;
  VtParser<SharedScreen> parser;
  std::vector<std::string> replies;
  std::vector<std::string> clipboard;
  int bells = 0;

  explicit Harness(std::uint16_t cols = 80, std::uint16_t rows = 24)
      : shared(make_locked_screen(cols, rows)), parser(SharedScreen(shared)) {
    screen().reply_callback = [this](std::string_view bytes) { replies.emplace_back(bytes); };
    screen().clipboard_callback = [this](std::string_view text) { clipboard.emplace_back(text); };
    screen().bell_callback = [this] { ++bells; };
  }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  TerminalScreen& screen() { return shared->screen; }
  ScreenGrid& grid() { return screen().active_grid(); }
  void feed(std::string_view bytes) { parser.advance(bytes); }

  // The text of one row of the active grid (wide right halves skipped, U+0000 as "?").
  std::string row_text(std::uint16_t row) const;
  // All rows joined with "|", trailing blanks of each row trimmed.
  std::string screen_text() const;
  std::string history_text(std::size_t index) const;
};

std::string encode_utf8(std::uint32_t cp);

}  // namespace velbrin::vt::testing
