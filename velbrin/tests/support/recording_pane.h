#pragma once

// A shell pane driven through the update function whose program keeps every byte it reads in a
// file: what a key pressed in the window came to at the pane's program.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "pane_state/selection_text.h"
#include "recording_clipboard.h"
#include "shell_pane.h"
#include "testing/temp_folder.h"

namespace velbrin::test_support {

inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A shell pane of the given kind whose screen shows `shown` on a line of its own, with the
// cursor right after it, and that keeps every byte it reads from then on.
struct RecordingPane {
  testing_support::TempFolder folder;
  std::filesystem::path record = folder.path() / "received";
  RecordingClipboard clipboard;
  ShellPane desk;

  // `shown` is written by printf (octal escapes for other characters); `plain` is its ASCII tail.
  // `before` is a command line run first.
  explicit RecordingPane(pane_table::SessionKind kind, const std::string& shown = "",
                         const std::string& plain = "", const std::string& before = "") {
    desk.context.clipboard = &clipboard;
    desk.app.panes.find(desk.pane)->kind = kind;
    desk.run(before + "printf '\\n" + shown + "'; stty raw -echo; exec cat > '" + record.string() + "'");
    EXPECT_TRUE(testing_support::eventually([&] { return std::filesystem::exists(record); }));
    if (!plain.empty()) {
      EXPECT_TRUE(testing_support::eventually([&] { return desk.find(plain).has_value(); }));
    }
  }

  pane_state::PaneViewState& view() { return *desk.app.panes.find(desk.pane)->view; }

  // Selects columns [from, to) of the cursor's line, as a finished drag would.
  void select_on_cursor_line(std::uint16_t from, std::uint16_t to) {
    const auto& screen = desk.session().terminal->screen();
    std::lock_guard view_lock(view().lock);
    std::lock_guard screen_lock(screen->mutex);
    const auto line = static_cast<std::uint32_t>(pane_state::active_scrollback_length(screen->screen) +
                                                 screen->screen.active_grid().row);
    view().selection = pane_state::PaneSelection{.anchor = {line, from}, .head = {line, to}};
    view().selection_screen = 0;
  }
  bool has_selection() {
    std::lock_guard lock(view().lock);
    return view().selection.has_value();
  }

  void press(runtime::KeyPressed key) { desk.send(workspace::WindowEvent{std::move(key)}); }
  // What the program received once it holds `expected` (or what it holds after waiting).
  std::string received(const std::string& expected) {
    testing_support::eventually([&] { return file_text(record) == expected; });
    return file_text(record);
  }
};

// A shell pane that printed 200 numbered lines, so that its normal screen has history, then
// `screen_switch` and "ready", and records what it reads from then on.
struct HistoryPane : RecordingPane {
  explicit HistoryPane(const std::string& screen_switch = "")
      : RecordingPane(pane_table::SessionKind::Shell, "ready", "ready", "seq 1 200; " + screen_switch) {}

  std::uint32_t scroll_offset() {
    std::lock_guard lock(view().lock);
    return view().scroll_offset;
  }
  std::uint64_t history() {
    const auto& screen = desk.session().terminal->screen();
    std::lock_guard lock(screen->mutex);
    return pane_state::active_scrollback_length(screen->screen);
  }
  std::uint16_t rows() {
    const auto& screen = desk.session().terminal->screen();
    std::lock_guard lock(screen->mutex);
    return screen->screen.rows;
  }
};

inline runtime::KeyPressed named_key(runtime::NamedKey key, runtime::Modifiers modifiers = 0) {
  return {.key = key, .modifiers = modifiers};
}
// Ctrl with a letter as the window reports it: the key's cap and the control character.
inline runtime::KeyPressed ctrl_letter(char letter, runtime::Modifiers more = 0) {
  return {.key = std::string(1, letter),
          .modifiers = runtime::kCtrl | more,
          .text = std::string(1, static_cast<char>((letter & 0x1F)))};
}

}  // namespace velbrin::test_support
