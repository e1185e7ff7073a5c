#pragma once

// IP and socket addresses as plain values, so that configuration and rate limits stay free of
// networking headers.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velbrin::broker {

struct IpAddress {
  bool v6 = false;
  std::array<std::uint8_t, 16> bytes{};  // an IPv4 address uses the first four

  static IpAddress v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
  static IpAddress v6_from(const std::array<std::uint8_t, 16>& bytes);

  // 127.0.0.0/8 or exactly ::1 (a mapped IPv4 address does not count).
  bool is_loopback() const;
  bool is_v4_mapped() const;
  std::string to_text() const;

  auto operator<=>(const IpAddress&) const = default;
  bool operator==(const IpAddress&) const = default;
};

struct SocketAddress {
  IpAddress ip;
  std::uint16_t port = 0;

  std::string to_text() const;  // 127.0.0.1:80 or [::1]:80
  bool operator==(const SocketAddress&) const = default;
};

// Strict text forms: dotted-decimal IPv4, or IPv6 without brackets, port or zone.
std::optional<IpAddress> parse_ip_address(std::string_view text);
// "a.b.c.d:port" or "[v6]:port".
std::optional<SocketAddress> parse_socket_address(std::string_view text);
// An IPv4-mapped IPv6 address becomes its IPv4 address; anything else stays.
IpAddress unmap_ipv4(const IpAddress& address);
// The key under which per-source limits count an address: an IPv4 address itself, an IPv6
// address by its /64 prefix, since one host usually holds a whole /64 and could otherwise pick a
// fresh address for every try.
IpAddress source_group(const IpAddress& address);

}  // namespace velbrin::broker
