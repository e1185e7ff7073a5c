// velbrin-helper: answers the desktop's framed requests on standard input and output.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "helper_program/request_loop.h"
#include "helper_wire/fd_stream.h"
#include "helper_wire/wire_records.h"

// Identifies the file as a helper of this protocol.
extern "C" __attribute__((used)) const unsigned char velbrin_helper_marker[16] = {
    'V', 'E', 'L', 'B', 'R', 'I', 'N', 'H',
    'L', 'P', 'V', '1', 0,   0,   0,   velbrin::helper_wire::kProtocolVersion};

int main() {
  // A desktop that went away gives write errors, not a signal.
  ::signal(SIGPIPE, SIG_IGN);
  velbrin::helper_wire::FdReader input(STDIN_FILENO);
  velbrin::helper_wire::FdWriter output(STDOUT_FILENO);
  velbrin::helper_program::run_request_loop(input, output, [](std::string_view line) {
    std::string text = "[velbrin-helper] " + std::string(line) + "\n";
    (void)!::write(STDERR_FILENO, text.data(), text.size());
  });
  return 0;
}
