#pragma once

// The entry through which a terminal session's output reaches its parser and screen, and what it
// tells the session's reader thread about each chunk. `Terminal` holds only what this path
// needs; the session layer owns one per session and fills in the attention parts.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

#include "vt/parser.h"
#include "vt/shared_screen.h"

namespace velbrin::vt {

// The two flags of the busy-marker check for one agent kind.
struct BusyMarkers {
  bool busy = false;
  bool status_busy = false;
  friend constexpr bool operator==(const BusyMarkers&, const BusyMarkers&) = default;
};

// Reads the screen (its lock held by the caller) for the agent's busy markers.
using BusyMarkerCheck = BusyMarkers (*)(std::uint8_t agent_kind, const TerminalScreen& screen);

// What the attention scan last found for this terminal's agent.
struct AttentionRecord {
  std::optional<bool> busy;  // unknown until the attention scan first fills the record
  bool status_busy = false;
  std::uint8_t agent_kind = 0;
};

struct Terminal {
  std::shared_ptr<LockedScreen> screen;
  std::mutex parser_mutex;
  VtParser<SharedScreen> parser;  // guarded by parser_mutex
  std::mutex attention_mutex;
  AttentionRecord attention;  // guarded by attention_mutex
  BusyMarkerCheck busy_marker_check = nullptr;

  explicit Terminal(std::shared_ptr<LockedScreen> shared)
      : screen(shared), parser(SharedScreen(std::move(shared))) {}
};

struct OutputChange {
  bool screen_changed = false;
  bool title_changed = false;
  bool synchronized = false;          // mode 2026 on after the chunk
  std::uint8_t attention = 0;         // 0 nothing; 1 immediate redraw; 2 paced redraw
  bool cursor_blink_changed = false;  // the cursor's blinking began or ended

  // Bit 0 screen changed, bit 1 cursor blink changed, bit 8 title changed, bit 16 synchronized,
  // top byte attention.
  std::uint32_t packed() const {
    return static_cast<std::uint32_t>(screen_changed) |
           static_cast<std::uint32_t>(cursor_blink_changed) << 1 |
           static_cast<std::uint32_t>(title_changed) << 8 | static_cast<std::uint32_t>(synchronized) << 16 |
           static_cast<std::uint32_t>(attention) << 24;
  }
  friend constexpr bool operator==(const OutputChange&, const OutputChange&) = default;
};

// Runs one chunk of child output through the terminal's parser (lock order: parser, screen,
// attention) and reports what it changed.
OutputChange feed_terminal_output(Terminal& terminal, std::span<const std::uint8_t> bytes);

}  // namespace velbrin::vt
