/*
 * Accepts loopback TCP connections and copies bytes both ways between the client and a connection
 * to the current target port until one side ends. One thread accepts, and every accepted client
 * gets a thread of its own. These threads and the caller share open_ under lock_. Cutting only
 * shuts the sockets down, which wakes the forwarding threads; they close the descriptors
 * themselves.
 */
#include "cut_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace velbrin::share_engine::testing {
namespace {

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Copies one direction until either side ends; false when the pair is done.
bool pump(int from, int to) {
  char buffer[16384];
  ssize_t got = 0;
  do got = ::read(from, buffer, sizeof buffer);
  while (got < 0 && errno == EINTR);
  if (got <= 0) return false;
  for (ssize_t sent = 0; sent < got;) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the test program. A send may take only part of the data, hence the loop.
    const auto put = ::send(to, buffer + sent, static_cast<std::size_t>(got - sent), MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    sent += put;
  }
  return true;
}

}  // namespace

CutProxy::CutProxy(std::uint16_t target_port) : target_(target_port) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  auto address = loopback(0);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0)
    throw std::runtime_error("proxy cannot listen");
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

CutProxy::~CutProxy() {
  // The flag alone would not wake a blocked accept; the shutdown does. The acceptor is joined
  // first because it adds to threads_, which is walked below without the lock.
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  ::close(listener_);
  cut_all();
  for (auto& thread : threads_) thread.join();
}

void CutProxy::cut_all() {
  std::lock_guard guard(lock_);
  for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
}

void CutProxy::accept_loop() {
  while (!stopping_) {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    ++accepted_;
    std::lock_guard guard(lock_);
    threads_.emplace_back([this, client] { forward(client); });
  }
}

void CutProxy::forward(int client) {
  const int upstream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Read once per connection, so a new target applies to later connections only.
  auto address = loopback(target_.load());
  if (::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    {
      std::lock_guard guard(lock_);
      open_.push_back(client);
      open_.push_back(upstream);
    }
    pollfd fds[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
    for (bool open = true; open;) {
      if (::poll(fds, 2, 200) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (fds[0].revents) open = pump(client, upstream);
      if (open && fds[1].revents) open = pump(upstream, client);
    }
    std::lock_guard guard(lock_);
    // Taken off the list before closing, or cut_all could shut down an unrelated socket that had
    // reused the number.
    open_.erase(
        std::remove_if(open_.begin(), open_.end(), [&](int fd) { return fd == client || fd == upstream; }),
        open_.end());
  }
  ::close(upstream);
  ::close(client);
}

}  // namespace velbrin::share_engine::testing
