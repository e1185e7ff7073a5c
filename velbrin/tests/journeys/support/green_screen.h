#pragma once

// A program that fills the pane with one loud green, so that a journey can tell the pane's
// pixels from anything drawn over it or in its place.

#include <filesystem>
#include <string>

#include "journey.h"

namespace velbrin::journeys {

// Fills the screen with the green and writes `line` in white on its sixth row, touches `started`
// in `folder`, then records every byte it reads, raw and without echo, in `received` there.
inline std::string green_program(const std::filesystem::path& folder, const std::string& line = "") {
  return write_program(folder / "green.sh",
                       "#!/bin/sh\n"
                       "printf '\\033[2 q\\033[48;2;0;200;0m\\033[2J\\033[H'\n"
                       "printf '\\033[6;3H\\033[38;2;255;255;255m" +
                           line +
                           "'\n"
                           "stty raw -echo\n"
                           "touch '" +
                           (folder / "started").string() +
                           "'\n"
                           "exec cat > '" +
                           (folder / "received").string() + "'\n")
      .string();
}

// The pixels of `area` drawn in the program's green.
inline int green_pixels(const Shot& shot, const Rect& area) { return count_near(shot, area, 0, 200, 0, 12); }

}  // namespace velbrin::journeys
