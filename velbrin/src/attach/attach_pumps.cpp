#include "attach/attach_pumps.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "os/file_write.h"

namespace velbrin::attach {

IoResult<std::uint64_t> pump_input_to_socket(int input_fd, os::UniqueFd socket) {
  char buffer[kPumpBufferSize];
  std::uint64_t copied = 0;
  const auto finish = [&socket] {
    ::shutdown(socket.get(), SHUT_WR);
    socket.reset();
  };
  while (true) {
    const ssize_t count = ::read(input_fd, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      const IoError error = io_error_from_errno(errno, "read standard input");
      finish();
      return fail(error);
    }
    if (count == 0) {
      finish();
      return copied;
    }
    if (auto sent =
            os::write_all_file(socket.get(), std::string_view(buffer, static_cast<std::size_t>(count)));
        !sent) {
      finish();
      return fail(sent.error());
    }
    copied += static_cast<std::uint64_t>(count);
  }
}

IoResult<std::uint64_t> pump_socket_to_output(os::UniqueFd socket, std::FILE* output) {
  char buffer[kPumpBufferSize];
  std::uint64_t copied = 0;
  while (true) {
    const ssize_t count = ::recv(socket.get(), buffer, sizeof buffer, 0);
    if (count < 0) {
      if (errno == EINTR) continue;
      if (errno == ESHUTDOWN) return copied;  // our side was shut down: the stream is over
      return fail(io_error_from_errno(errno, "receive from the socket"));
    }
    if (count == 0) return copied;
    const auto size = static_cast<std::size_t>(count);
    // Flushed per chunk so a reply without a line end is not held back.
    if (std::fwrite(buffer, 1, size, output) != size || std::fflush(output) != 0) {
      return fail(io_error_from_errno(errno, "write standard output"));
    }
    copied += size;
  }
}

IoResult<std::uint64_t> pump_stdin_to_socket(os::UniqueFd socket) {
  return pump_input_to_socket(STDIN_FILENO, std::move(socket));
}

IoResult<std::uint64_t> pump_socket_to_stdout(os::UniqueFd socket) {
  return pump_socket_to_output(std::move(socket), stdout);
}

}  // namespace velbrin::attach
