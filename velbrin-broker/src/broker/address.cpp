#include "broker/address.h"

#include <algorithm>

#include <arpa/inet.h>

#include <charconv>
#include <cstring>

namespace velbrin::broker {

IpAddress IpAddress::v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  IpAddress ip;
  ip.bytes[0] = a;
  ip.bytes[1] = b;
  ip.bytes[2] = c;
  ip.bytes[3] = d;
  return ip;
}

IpAddress IpAddress::v6_from(const std::array<std::uint8_t, 16>& bytes) {
  IpAddress ip;
  ip.v6 = true;
  ip.bytes = bytes;
  return ip;
}

bool IpAddress::is_v4_mapped() const {
  if (!v6) return false;
  for (int i = 0; i < 10; ++i) {
    if (bytes[i] != 0) return false;
  }
  return bytes[10] == 0xFF && bytes[11] == 0xFF;
}

bool IpAddress::is_loopback() const {
  if (!v6) return bytes[0] == 127;
  for (int i = 0; i < 15; ++i) {
    if (bytes[i] != 0) return false;
  }
  return bytes[15] == 1;
}

std::string IpAddress::to_text() const {
  char text[INET6_ADDRSTRLEN] = {};
  inet_ntop(v6 ? AF_INET6 : AF_INET, bytes.data(), text, sizeof text);
  return text;
}

std::string SocketAddress::to_text() const {
  if (ip.v6) return "[" + ip.to_text() + "]:" + std::to_string(port);
  return ip.to_text() + ":" + std::to_string(port);
}

std::optional<IpAddress> parse_ip_address(std::string_view text) {
  if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
  char buffer[INET6_ADDRSTRLEN] = {};
  std::memcpy(buffer, text.data(), text.size());
  IpAddress ip;
  if (inet_pton(AF_INET, buffer, ip.bytes.data()) == 1) return ip;
  if (text.find('.') == std::string_view::npos || text.find(':') != std::string_view::npos) {
    if (inet_pton(AF_INET6, buffer, ip.bytes.data()) == 1) {
      ip.v6 = true;
      return ip;
    }
  }
  return std::nullopt;
}

std::optional<SocketAddress> parse_socket_address(std::string_view text) {
  std::string_view host;
  std::string_view port_text;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
      return std::nullopt;
    host = text.substr(1, close - 1);
    port_text = text.substr(close + 2);
  } else {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    host = text.substr(0, colon);
    port_text = text.substr(colon + 1);
  }
  auto ip = parse_ip_address(host);
  if (!ip || port_text.empty()) return std::nullopt;
  if (!text.empty() && text.front() == '[' && !ip->v6) return std::nullopt;
  if (text.front() != '[' && ip->v6) return std::nullopt;
  std::uint16_t port = 0;
  const auto [end, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
  if (ec != std::errc{} || end != port_text.data() + port_text.size()) return std::nullopt;
  return SocketAddress{*ip, port};
}

IpAddress unmap_ipv4(const IpAddress& address) {
  if (!address.is_v4_mapped()) return address;
  return IpAddress::v4(address.bytes[12], address.bytes[13], address.bytes[14], address.bytes[15]);
}

IpAddress source_group(const IpAddress& address) {
  if (!address.v6) return address;
  IpAddress group = address;
  std::fill(group.bytes.begin() + 8, group.bytes.end(), std::uint8_t{0});
  return group;
}

}  // namespace velbrin::broker
