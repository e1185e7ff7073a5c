#pragma once

// The mixed terminal text the output benchmarks send (the cat of terminal_table and
// pty_throughput's child, and vt_throughput's in-memory case): plain lines, colour changes, CJK
// and box drawing, prompts, tabs.

#include <string>

namespace velbrin::bench {

// About 64 KiB of it, lines ended by a bare line feed as a program writes them.
std::string mixed_text_block();

}  // namespace velbrin::bench
