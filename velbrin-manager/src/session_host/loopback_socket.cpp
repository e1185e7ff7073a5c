#include "session_host/loopback_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>
#include <vector>

namespace velbrin::session_host {
namespace {

constexpr int kBacklog = 16;

sockaddr_in loopback_address(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int poll_milliseconds(std::chrono::milliseconds wait) {
  if (wait == std::chrono::milliseconds::max()) return -1;
  return static_cast<int>(std::clamp<std::int64_t>(wait.count(), 0, std::numeric_limits<int>::max()));
}

// Errors of a connection that went away before it was taken; the listener itself is sound.
bool transient_accept_error(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ECONNABORTED ||
         error == EPROTO;
}

// The process or the system is short of descriptors or memory: the listener is sound and the
// connection stays queued until some are free.
bool descriptor_shortage(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

void set_timeout(int fd, int option, std::chrono::milliseconds timeout) {
  timeval value{};
  value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  (void)::setsockopt(fd, SOL_SOCKET, option, &value, sizeof value);
}

}  // namespace

std::string system_error_text(int error) { return std::system_category().message(error); }

expected<os::UniqueFd, std::string> bind_loopback_listener() {
  os::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return fail(system_error_text(errno));
  const sockaddr_in address = loopback_address(0);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return fail(system_error_text(errno));
  }
  if (::listen(fd.get(), kBacklog) != 0) return fail(system_error_text(errno));
  return fd;
}

expected<void, std::string> make_nonblocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return fail(system_error_text(errno));
  return {};
}

expected<std::uint16_t, std::string> bound_port(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return fail(system_error_text(errno));
  }
  return ntohs(address.sin_port);
}

expected<PendingConnection, std::string> take_pending_connection(int listener) {
  os::UniqueFd connection(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  if (connection.valid()) return PendingConnection{std::move(connection)};
  if (transient_accept_error(errno)) return PendingConnection{};
  if (descriptor_shortage(errno)) return PendingConnection{std::nullopt, true};
  return fail(system_error_text(errno));
}

expected<os::UniqueFd, std::string> connect_loopback(std::uint16_t port, std::chrono::milliseconds timeout) {
  os::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.valid()) return fail(system_error_text(errno));
  const sockaddr_in address = loopback_address(port);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  if (errno != EINPROGRESS) return fail(system_error_text(errno));
  pollfd watched{fd.get(), POLLOUT, 0};
  int ready;
  do {
    ready = ::poll(&watched, 1, poll_milliseconds(timeout));
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return fail(system_error_text(errno));
  if (ready == 0) return fail(system_error_text(ETIMEDOUT));
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
    return fail(system_error_text(errno));
  if (error != 0) return fail(system_error_text(error));
  return fd;
}

bool loopback_port_answers(std::uint16_t port, std::chrono::milliseconds timeout) {
  return connect_loopback(port, timeout).has_value();
}

void prepare_connection(int fd, std::chrono::milliseconds read_timeout,
                        std::chrono::milliseconds write_timeout) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  set_timeout(fd, SO_RCVTIMEO, read_timeout);
  set_timeout(fd, SO_SNDTIMEO, write_timeout);
}

LineGrowth grow_line(std::string& line, std::string_view chunk, std::size_t limit) {
  const std::size_t newline = chunk.find('\n');
  const std::string_view taken = newline == std::string_view::npos ? chunk : chunk.substr(0, newline + 1);
  if (line.size() + taken.size() > limit) return LineGrowth::too_long;
  line.append(taken);
  return newline == std::string_view::npos ? LineGrowth::more : LineGrowth::complete;
}

std::optional<std::string> read_line(int fd, std::size_t limit, std::size_t buffer_size,
                                     std::chrono::steady_clock::time_point deadline) {
  std::string line;
  std::vector<char> buffer(buffer_size);
  while (true) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd watched{fd, POLLIN, 0};
    const int ready = ::poll(&watched, 1, poll_milliseconds(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    const ssize_t count = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (count == 0) return line;
    switch (grow_line(line, std::string_view(buffer.data(), static_cast<std::size_t>(count)), limit)) {
      case LineGrowth::more:
        break;
      case LineGrowth::complete:
        return line;
      case LineGrowth::too_long:
        return std::nullopt;
    }
  }
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

void shut_down(int fd) { (void)::shutdown(fd, SHUT_RDWR); }

}  // namespace velbrin::session_host
