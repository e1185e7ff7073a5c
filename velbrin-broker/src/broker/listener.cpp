/*
 * Opens a listening TCP socket and returns it in a move-only owner together with the address that
 * was really bound. bind_broker_listener runs socket, bind, listen and getsockname in that order,
 * using the two converters to go between SocketAddress and the kernel's structures. A
 * BrokerListener owns the descriptor from its creation on, so a later failed step closes it by
 * simply returning.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "broker/service.h"

namespace velbrin::broker {
namespace {

// The returned length is that of the family's own structure, not of sockaddr_storage, and bind
// needs it. Ports are kept in host order in SocketAddress and swapped here.
socklen_t to_sockaddr(const SocketAddress& address, sockaddr_storage& storage) {
  // Zeroing first leaves the IPv6 flow label and scope id at 0, since neither is set below.
  std::memset(&storage, 0, sizeof storage);
  if (address.ip.v6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(address.port);
    std::memcpy(&in6->sin6_addr, address.ip.bytes.data(), 16);
    return sizeof(sockaddr_in6);
  }
  auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
  in4->sin_family = AF_INET;
  in4->sin_port = htons(address.port);
  std::memcpy(&in4->sin_addr, address.ip.bytes.data(), 4);
  return sizeof(sockaddr_in);
}

// Any family other than AF_INET6 is read as IPv4. That branch leaves ip.v6 at its default, so it
// relies on a default IpAddress being IPv4.
SocketAddress from_sockaddr(const sockaddr_storage& storage) {
  SocketAddress address;
  if (storage.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&storage);
    std::array<std::uint8_t, 16> bytes{};
    std::memcpy(bytes.data(), &in6->sin6_addr, 16);
    address.ip = IpAddress::v6_from(bytes);
    address.port = ntohs(in6->sin6_port);
  } else {
    const auto* in4 = reinterpret_cast<const sockaddr_in*>(&storage);
    std::memcpy(address.ip.bytes.data(), &in4->sin_addr, 4);
    address.port = ntohs(in4->sin_port);
  }
  return address;
}

}  // namespace

BrokerListener::BrokerListener(BrokerListener&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), address_(other.address_) {}

BrokerListener& BrokerListener::operator=(BrokerListener&& other) noexcept {
  // Without this test a self-move would close the descriptor and then keep its number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    address_ = other.address_;
  }
  return *this;
}

BrokerListener::~BrokerListener() {
  if (fd_ >= 0) ::close(fd_);
}

// After this the destructor has nothing to close, and closing the descriptor is up to the caller.
int BrokerListener::release() { return std::exchange(fd_, -1); }

IoResult<BrokerListener> bind_broker_listener(const SocketAddress& address) {
  const int fd = ::socket(address.ip.v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(io_error_from_errno(errno, "socket"));
  BrokerListener listener(fd, address);
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_storage storage{};
  const socklen_t length = to_sockaddr(address, storage);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0) {
    return fail(io_error_from_errno(errno, "bind " + address.to_text()));
  }
  if (::listen(fd, SOMAXCONN) != 0) return fail(io_error_from_errno(errno, "listen " + address.to_text()));
  sockaddr_storage bound{};
  socklen_t bound_length = sizeof bound;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &bound_length) != 0) {
    return fail(io_error_from_errno(errno, "getsockname"));
  }
  return BrokerListener(listener.release(), from_sockaddr(bound));
}

}  // namespace velbrin::broker
