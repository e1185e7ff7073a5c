#pragma once

// The two copy loops of the agent bridge attach mode: standard input into the connected socket,
// and the socket into standard output. Each owns its own handle to the socket.

#include <cstdint>
#include <cstdio>

#include "base/io_error.h"
#include "os/unique_fd.h"

namespace velbrin::attach {

inline constexpr std::size_t kPumpBufferSize = 8192;

// Copies until the input ends, then shuts down the sending side so the peer sees the end while
// its replies keep arriving on the other pump. Returns the bytes copied.
IoResult<std::uint64_t> pump_input_to_socket(int input_fd, os::UniqueFd socket);
// Copies until the peer closes or shuts down its side. Returns the bytes copied.
IoResult<std::uint64_t> pump_socket_to_output(os::UniqueFd socket, std::FILE* output);

IoResult<std::uint64_t> pump_stdin_to_socket(os::UniqueFd socket);
IoResult<std::uint64_t> pump_socket_to_stdout(os::UniqueFd socket);

}  // namespace velbrin::attach
