#include "share_engine/mirrored_output.h"

#include <algorithm>

namespace velbrin::share_engine {

void feed_mirrored_output(session::Terminal& terminal, std::span<const std::uint8_t> bytes,
                          const TerminalRedrawHook& redraw, std::size_t slice) {
  slice = std::max<std::size_t>(slice, 1);
  while (!bytes.empty()) {
    const std::size_t taken = std::min(slice, bytes.size());
    // Each call takes the locks and gives them up again; the screen's lock goes to whoever
    // waited for it meanwhile before this thread has it back.
    const session::RedrawClass needed =
        session::process_terminal_output_unshared(terminal, bytes.first(taken));
    if (redraw && needed != session::RedrawClass::none) redraw(needed);
    bytes = bytes.subspan(taken);
  }
}

}  // namespace velbrin::share_engine
