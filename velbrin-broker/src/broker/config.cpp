#include "broker/config.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "relay/url_parse.h"

namespace velbrin::broker {
namespace {

using Check = expected<void, BrokerConfigError>;

Check refuse(std::string_view message) { return fail(BrokerConfigError::invalid(message)); }

bool in_range(std::uint64_t value, std::uint64_t low, std::uint64_t high) {
  return value >= low && value <= high;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool is_loopback_host(std::string_view host) {
  if (ascii_iequals(host, "localhost")) return true;
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const auto ip = parse_ip_address(host);
  if (!ip) return false;
  if (ip->v6) return !ip->is_v4_mapped() && ip->is_loopback();
  return ip->is_loopback();
}

Check check_rate(const SourceRateLimit& limit, std::uint32_t max_per_minute, std::uint32_t max_burst,
                 std::string_view cap_message) {
  if (!in_range(limit.per_minute, 1, max_per_minute) || !in_range(limit.burst, 1, max_burst)) {
    return refuse(cap_message);
  }
  if (limit.burst > limit.per_minute) return refuse("rate burst must not exceed its per-minute rate");
  return {};
}

Check check_url(const BrokerConfig& config) {
  const auto url = relay::url::parse_absolute_url(config.public_ws_url);
  if (!url) return refuse("public_ws_url must be an absolute URL");
  if (!url->username.empty() || (url->password && !url->password->empty())) {
    return refuse("public_ws_url must not contain userinfo or a fragment");
  }
  if (url->fragment) return refuse("public_ws_url must not contain userinfo or a fragment");
  if (url->path != "/ws" || url->query)
    return refuse("public_ws_url must use the exact /ws path without a query");
  const bool has_host = url->host && !url->host->empty();
  const bool secure = url->scheme == "wss" && has_host;
  const bool loopback_dev = url->scheme == "ws" && has_host && is_loopback_host(*url->host);
  if (!secure && !loopback_dev)
    return refuse("public_ws_url must use wss, except ws is allowed for loopback development");
  if (loopback_dev && !config.listen.ip.is_loopback()) {
    return refuse("a non-loopback listener requires a wss public_ws_url");
  }
  return {};
}

}  // namespace

std::string BrokerConfigError::text() const {
  switch (kind) {
    case Kind::Io:
      return "failed to read broker configuration";
    case Kind::Parse:
      return "broker configuration is not valid TOML";
    case Kind::Invalid:
      return fmt::format("invalid broker configuration: {}", message);
  }
  return {};
}

std::string BrokerConfigError::source() const { return kind == Kind::Invalid ? std::string() : source_text; }

std::string BrokerConfigError::debug_text() const {
  switch (kind) {
    case Kind::Io:
      return fmt::format("Io({})", source_text);
    case Kind::Parse:
      return fmt::format("Parse({})", source_text);
    case Kind::Invalid:
      return fmt::format("Invalid(\"{}\")", message);
  }
  return {};
}

BrokerConfig default_broker_config() { return BrokerConfig{}; }

expected<void, BrokerConfigError> validate_rate_limits(const BrokerConfig& c) {
  if (auto ok = check_rate(c.open_rate, 120, 30, "open rate exceeds its hard cap or is zero"); !ok) return ok;
  if (auto ok = check_rate(c.join_rate, 600, 100, "join rate exceeds its hard cap or is zero"); !ok)
    return ok;
  return check_rate(c.failed_join_rate, 60, 20, "failed join rate exceeds its hard cap or is zero");
}

expected<void, BrokerConfigError> validate_broker_config(const BrokerConfig& c) {
  if (auto ok = check_url(c); !ok) return ok;
  if (c.metrics_listen && !c.metrics_listen->ip.is_loopback())
    return refuse("metrics_listen must use a loopback address");
  if (!in_range(c.max_connections, 1, 4096)) return refuse("max_connections must be between 1 and 4096");
  if (!in_range(c.max_rooms, 1, 1024) || c.max_rooms > c.max_connections) {
    return refuse("max_rooms must be between 1 and 1024 and no greater than max_connections");
  }
  if (!in_range(c.max_joiners_per_room, 1, 8) || c.max_joiners_per_room >= c.max_connections) {
    return refuse("max_joiners_per_room must be between 1 and 8 and leave room for a host");
  }
  if (c.join_token_ttl_seconds && !in_range(*c.join_token_ttl_seconds, 1, 86400)) {
    return refuse("legacy join_token_ttl_seconds must be between 1 and 86400");
  }
  if (!in_range(c.unauthenticated_timeout_seconds, 1, 60)) {
    return refuse("unauthenticated_timeout_seconds must be between 1 and 60");
  }
  if (!in_range(c.websocket_write_timeout_seconds, 1, 60)) {
    return refuse("websocket_write_timeout_seconds must be between 1 and 60");
  }
  if (!in_range(c.room_idle_timeout_seconds, 1, 86400))
    return refuse("room_idle_timeout_seconds must be between 1 and 86400");
  if (!in_range(c.host_reconnect_grace_seconds, 1, 86400)) {
    return refuse("host_reconnect_grace_seconds must be between 1 and 86400");
  }
  if (!in_range(c.bootstrap_timeout_seconds, 1, 60))
    return refuse("bootstrap_timeout_seconds must be between 1 and 60");
  if (!in_range(c.attachment_idle_timeout_seconds, 1, 300)) {
    return refuse("attachment_idle_timeout_seconds must be between 1 and 300");
  }
  if (c.room_idle_timeout_seconds < c.bootstrap_timeout_seconds) {
    return refuse("room_idle_timeout_seconds must not be shorter than bootstrap_timeout_seconds");
  }
  if (!in_range(c.attachment_max_bytes, 1, 20971520))
    return refuse("attachment_max_bytes must be between 1 and 20971520");
  if (!in_range(c.attachment_credit_chunks, 1, 64))
    return refuse("attachment_credit_chunks must be between 1 and 64");
  if (!in_range(c.control_queue_frames, 2, 1024))
    return refuse("control_queue_frames must be between 2 and 1024");
  if (!in_range(c.data_queue_frames, 1, 4096)) return refuse("data_queue_frames must be between 1 and 4096");
  if (!in_range(c.data_queue_bytes, 524288, 4194304))
    return refuse("data_queue_bytes must be between 524288 and 4194304");
  if (c.max_buffered_relay_bytes_total < c.data_queue_bytes || c.max_buffered_relay_bytes_total > 536870912) {
    return refuse("max_buffered_relay_bytes_total must fit one data queue and not exceed 536870912");
  }
  if (!in_range(c.source_rate_state_capacity, 1, 65536)) {
    return refuse("source_rate_state_capacity must be between 1 and 65536");
  }
  if (!in_range(c.source_rate_state_ttl_seconds, 1, 3600)) {
    return refuse("source_rate_state_ttl_seconds must be between 1 and 3600");
  }
  if (!in_range(c.max_connections_per_source, 1, 4096)) {
    return refuse("max_connections_per_source must be between 1 and 4096");
  }
  if (!in_range(c.http_connection_timeout_seconds, 1, 300)) {
    return refuse("http_connection_timeout_seconds must be between 1 and 300");
  }
  return validate_rate_limits(c);
}

}  // namespace velbrin::broker
