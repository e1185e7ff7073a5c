#pragma once

// A full-screen pane program that fills every cell with one colour, at start and after each
// resize, as a full-screen program redraws all of it: the pane's drawn area is where that colour is.

#include <filesystem>
#include <string>

#include "journey.h"

namespace velbrin::journeys {

inline constexpr Rgb kFillColour{40, 90, 220};

// The colour of the screen's last cell when the program marks it.
inline constexpr Rgb kCornerColour{230, 160, 30};

// The shell function `paint` of such a program (bash): fills the screen (its last cell in
// `kCornerColour` with `marks_corner`), then appends the size it filled (as `stty size` prints it)
// to `folder`/painted.
inline std::string fill_function(const std::filesystem::path& folder, bool marks_corner = false) {
  return "paint() {\n"
         "  set -- $(stty size)\n"
         "  local row line\n"
         "  printf -v line '%*s' \"$2\" ''\n"
         "  local screen=$'\\033[?1049h\\033[?25l\\033[48;2;40;90;220m'\n"
         "  for ((row = 1; row <= $1; row++)); do screen+=$'\\033['\"$row\"$';1H'\"$line\"; done\n" +
         std::string(marks_corner ? "  screen+=$'\\033['\"$1;$2\"$'H\\033[48;2;230;160;30m '\n" : "") +
         "  printf '%s' \"$screen\"\n"
         "  echo \"$1 $2\" >> '" +
         (folder / "painted").string() +
         "'\n"
         "}\n";
}

// Written in `folder`; appends the size it filled to `folder`/painted after each paint.
inline std::string filling_program(const std::filesystem::path& folder, bool marks_corner = false) {
  return write_program(folder / "fill.sh", "#!/bin/bash\n" + fill_function(folder, marks_corner) +
                                               "trap paint WINCH\n"
                                               "paint\n"
                                               "while :; do sleep 1 & wait $!; done\n")
      .string();
}

}  // namespace velbrin::journeys
