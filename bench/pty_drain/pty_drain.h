#pragma once

// A plain reader of a pseudo-terminal: it starts a program on one and reads all it writes without
// looking at it. No reader of a pty gets its output faster, so what it measures is the ceiling
// that a terminal's own reading and showing are compared with.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "os/pty_process.h"

namespace velbrin::bench {

struct PtyDrain {
  std::uint64_t bytes = 0;  // as the terminal delivers them (ONLCR makes line feeds CR LF)
  double seconds = 0;       // from just before the program's start to the end of its output
};

// Runs `request` on a pty of its size (the modes the terminal itself gives its children) and
// drains it `read_size` bytes at a time; a line saying what failed otherwise.
std::variant<PtyDrain, std::string> drain_pty(const os::PtySpawnRequest& request, std::size_t read_size);

}  // namespace velbrin::bench
