#pragma once

// The few TCP operations of the session host on 127.0.0.1, as plain blocking or polled socket
// calls. Failures carry the system's text.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "os/unique_fd.h"

namespace velbrin::session_host {

// The system's text for an error number.
std::string system_error_text(int error);

// A listening socket on 127.0.0.1 at a port the system picks.
expected<os::UniqueFd, std::string> bind_loopback_listener();
expected<void, std::string> make_nonblocking(int fd);
expected<std::uint16_t, std::string> bound_port(int fd);

// A connection that was pending or arrived within `wait` (milliseconds::max(): however long it
// takes); none when none came. The error is one that a retry will not cure, among them the
// listener's shutdown.
expected<std::optional<os::UniqueFd>, std::string> accept_connection(int listener,
                                                                     std::chrono::milliseconds wait);

// A connection to 127.0.0.1:port made within the time-out, still in non-blocking mode.
expected<os::UniqueFd, std::string> connect_loopback(std::uint16_t port, std::chrono::milliseconds timeout);

// Whether something accepts a connection on 127.0.0.1:port within the time-out.
bool loopback_port_answers(std::uint16_t port, std::chrono::milliseconds timeout);

// Blocking mode with per-call read and write time-outs (a failure to set one is ignored).
void prepare_connection(int fd, std::chrono::milliseconds read_timeout,
                        std::chrono::milliseconds write_timeout);

// Bytes up to and including the first "\n", or up to the end of the stream; none when a read
// fails, the deadline passes first or the line grows past `limit` bytes. Read `buffer_size` at
// a time.
std::optional<std::string> read_line(int fd, std::size_t limit, std::size_t buffer_size,
                                     std::chrono::steady_clock::time_point deadline);

// Writes every byte; false on failure (a closed peer never raises a signal).
bool write_all(int fd, std::string_view bytes);

// Shuts the connection down in both directions (the close follows when the descriptor goes).
void shut_down(int fd);

}  // namespace velbrin::session_host
