#pragma once

// A bash whose every prompt starts with two cells of one colour, so that a journey can find the
// prompt's row, on the native surface or the portable renderer.

#include <filesystem>
#include <fstream>
#include <string>

#include "journey.h"
#include "render_paths.h"

namespace velbrin::journeys {

inline constexpr Rgb kPromptMark{0, 200, 0};

// Interactive and login shells alike end up with the marked prompt.
inline void write_marked_prompt(const std::filesystem::path& home) {
  const std::string prompt = "PS1='\\[\\033[48;2;0;200;0m\\]  \\[\\033[0m\\] '\n";
  std::ofstream(home / ".bashrc") << prompt;
  std::ofstream(home / ".bash_profile") << prompt;
}

// The marked bash on `path`'s renderer.
inline JourneyOptions marked_prompt_options(const RenderPath& path) {
  return JourneyOptions{.shell = "/bin/bash",
                        .before_start = write_marked_prompt,
                        .environment = {{"VELBRIN_NATIVE_TERMINAL", path.native_switch}}};
}

// Opens a tab and waits for its first marked prompt.
inline bool open_marked_tab(Journey& journey) {
  return journey.open_tab([&] { return bounds_of(journey.shot(), kPromptMark).has_value(); });
}

}  // namespace velbrin::journeys
