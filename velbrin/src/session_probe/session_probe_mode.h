#pragma once

// The session probe mode: child programs of its own on pseudo-terminals, driven by one JSON
// request per line on its input, with one JSON reply per line on its output. It opens no
// window, reads no settings and touches no files of the desktop.

namespace velbrin::session_probe {

// Serves requests until the input ends or a "shutdown"; releases every session on the way out.
// Returns 0, or 1 after a failure to read the input or write the output.
int run_session_probe(int input_fd, int output_fd);

}  // namespace velbrin::session_probe
