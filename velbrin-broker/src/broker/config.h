#pragma once

// Every setting of the relay broker, its defaults and the rules a record must pass before the
// broker starts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "broker/address.h"

namespace velbrin::broker {

struct SourceRateLimit {
  std::uint32_t per_minute = 0;
  std::uint32_t burst = 0;
  bool operator==(const SourceRateLimit&) const = default;
};

struct BrokerConfig {
  SocketAddress listen;
  std::string public_ws_url = "ws://127.0.0.1:8787/ws";
  std::optional<SocketAddress> metrics_listen;
  // Take the client address from X-Forwarded-For. Only turn this on when the broker sits behind a
  // reverse proxy that overwrites the header: any client can otherwise claim any address and
  // escape the per-source rate limits.
  bool trust_forwarded_for = false;
  std::uint64_t max_connections = 4096;
  // Most connections one source (an IPv6 source by its /64) holds at once, counted from the TCP
  // accept, before and after the WebSocket upgrade.
  std::uint64_t max_connections_per_source = 64;
  // Time an HTTP connection has, from its accept, to finish its requests; keep-alive requests do
  // not extend it, an upgraded WebSocket is no longer bound by it.
  std::uint64_t http_connection_timeout_seconds = 30;
  std::uint64_t max_rooms = 1024;
  std::uint64_t max_joiners_per_room = 8;
  std::optional<std::uint64_t> join_token_ttl_seconds;  // legacy: validated, read by nothing else
  std::uint64_t unauthenticated_timeout_seconds = 10;
  std::uint64_t websocket_write_timeout_seconds = 10;
  std::uint64_t room_idle_timeout_seconds = 3600;
  std::uint64_t host_reconnect_grace_seconds = 1800;
  std::uint64_t bootstrap_timeout_seconds = 15;
  std::uint64_t attachment_idle_timeout_seconds = 30;
  std::uint64_t attachment_max_bytes = 20971520;
  std::uint32_t attachment_credit_chunks = 8;
  std::uint64_t control_queue_frames = 64;
  std::uint64_t data_queue_frames = 512;
  std::uint64_t data_queue_bytes = 4194304;
  std::uint64_t max_buffered_relay_bytes_total = 536870912;
  std::uint64_t source_rate_state_capacity = 16384;
  std::uint64_t source_rate_state_ttl_seconds = 600;
  SourceRateLimit open_rate{30, 10};
  SourceRateLimit join_rate{120, 30};
  SourceRateLimit failed_join_rate{20, 5};

  bool operator==(const BrokerConfig&) const = default;
};

struct BrokerConfigError {
  enum class Kind : std::uint8_t { Io, Parse, Invalid };
  Kind kind = Kind::Invalid;
  std::string_view message;  // Invalid: the failing rule's fixed message
  std::string source_text;   // Io and Parse: the underlying error's text

  bool operator==(const BrokerConfigError&) const = default;
  // "failed to read broker configuration", "broker configuration is not valid TOML" or
  // "invalid broker configuration: <message>".
  std::string text() const;
  // The underlying error's text; empty for Invalid.
  std::string source() const;
  // Variant name with its content in parentheses.
  std::string debug_text() const;

  static BrokerConfigError invalid(std::string_view message) { return {Kind::Invalid, message, {}}; }
};

BrokerConfig default_broker_config();
expected<void, BrokerConfigError> validate_broker_config(const BrokerConfig& config);
expected<void, BrokerConfigError> validate_rate_limits(const BrokerConfig& config);

}  // namespace velbrin::broker
