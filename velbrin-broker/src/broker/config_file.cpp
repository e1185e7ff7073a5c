#include "broker/config_file.h"

#include <fmt/format.h>
#include "base/file_read.h"
#include "base/toml_nesting.h"

#include <toml++/toml.h>

#include <cerrno>
#include <cstring>

#include <limits>

namespace velbrin::broker {
namespace {

using Read = expected<void, BrokerConfigError>;

// A settings file is a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxConfigBytes = 1 << 20;

BrokerConfigError schema_error(const toml::node& node, std::string_view what) {
  return {BrokerConfigError::Kind::Parse, {}, fmt::format("line {}: {}", node.source().begin.line, what)};
}

template <class Int>
Read read_unsigned(const toml::node& node, std::string_view key, Int& out) {
  const auto* value = node.as_integer();
  if (value == nullptr || value->get() < 0 ||
      static_cast<std::uint64_t>(value->get()) > std::numeric_limits<Int>::max()) {
    return fail(schema_error(node, fmt::format("{} must be an unsigned integer of at most {}", key,
                                               std::numeric_limits<Int>::max())));
  }
  out = static_cast<Int>(value->get());
  return {};
}

Read read_address(const toml::node& node, std::string_view key, SocketAddress& out) {
  const auto* text = node.as_string();
  const auto address = text ? parse_socket_address(text->get()) : std::nullopt;
  if (!address) {
    return fail(schema_error(
        node,
        fmt::format("{} must be an address with a port, such as \"127.0.0.1:8787\" or \"[::1]:8787\"", key)));
  }
  out = *address;
  return {};
}

Read read_rate(const toml::node& node, std::string_view key, SourceRateLimit& out) {
  const auto* table = node.as_table();
  if (table == nullptr)
    return fail(schema_error(node, fmt::format("{} must be a table with per_minute and burst", key)));
  for (const auto& [name, value] : *table) {
    const std::string field = fmt::format("{}.{}", key, name.str());
    if (name == "per_minute") {
      if (auto ok = read_unsigned(value, field, out.per_minute); !ok) return ok;
    } else if (name == "burst") {
      if (auto ok = read_unsigned(value, field, out.burst); !ok) return ok;
    } else {
      return fail(schema_error(value, fmt::format("unknown key {}", field)));
    }
  }
  return {};
}

Read read_field(const toml::node& node, std::string_view key, BrokerConfig& c) {
  if (key == "listen") return read_address(node, key, c.listen);
  if (key == "metrics_listen") return read_address(node, key, c.metrics_listen.emplace());
  if (key == "public_ws_url") {
    const auto* text = node.as_string();
    if (text == nullptr) return fail(schema_error(node, "public_ws_url must be a string"));
    c.public_ws_url = text->get();
    return {};
  }
  if (key == "trust_forwarded_for") {
    const auto* flag = node.as_boolean();
    if (flag == nullptr) return fail(schema_error(node, "trust_forwarded_for must be true or false"));
    c.trust_forwarded_for = flag->get();
    return {};
  }
  if (key == "join_token_ttl_seconds") return read_unsigned(node, key, c.join_token_ttl_seconds.emplace());
  if (key == "open_rate") return read_rate(node, key, c.open_rate);
  if (key == "join_rate") return read_rate(node, key, c.join_rate);
  if (key == "failed_join_rate") return read_rate(node, key, c.failed_join_rate);
  if (key == "attachment_credit_chunks") return read_unsigned(node, key, c.attachment_credit_chunks);
  const std::pair<std::string_view, std::uint64_t*> counts[] = {
      {"max_connections", &c.max_connections},
      {"max_connections_per_source", &c.max_connections_per_source},
      {"http_connection_timeout_seconds", &c.http_connection_timeout_seconds},
      {"max_rooms", &c.max_rooms},
      {"max_joiners_per_room", &c.max_joiners_per_room},
      {"unauthenticated_timeout_seconds", &c.unauthenticated_timeout_seconds},
      {"websocket_write_timeout_seconds", &c.websocket_write_timeout_seconds},
      {"room_idle_timeout_seconds", &c.room_idle_timeout_seconds},
      {"host_reconnect_grace_seconds", &c.host_reconnect_grace_seconds},
      {"bootstrap_timeout_seconds", &c.bootstrap_timeout_seconds},
      {"attachment_idle_timeout_seconds", &c.attachment_idle_timeout_seconds},
      {"attachment_max_bytes", &c.attachment_max_bytes},
      {"control_queue_frames", &c.control_queue_frames},
      {"data_queue_frames", &c.data_queue_frames},
      {"data_queue_bytes", &c.data_queue_bytes},
      {"max_buffered_relay_bytes_total", &c.max_buffered_relay_bytes_total},
      {"source_rate_state_capacity", &c.source_rate_state_capacity},
      {"source_rate_state_ttl_seconds", &c.source_rate_state_ttl_seconds},
  };
  for (const auto& [name, field] : counts)
    if (key == name) return read_unsigned(node, key, *field);
  return fail(schema_error(node, fmt::format("unknown key {}", key)));
}

}  // namespace

expected<BrokerConfig, BrokerConfigError> parse_broker_config(std::string_view text) {
  if (auto nesting = check_toml_nesting(text); !nesting)
    return fail(BrokerConfigError{BrokerConfigError::Kind::Parse, {}, nesting.error()});
  toml::table document;
  try {
    document = toml::parse(text);
  } catch (const toml::parse_error& error) {
    return fail(BrokerConfigError{BrokerConfigError::Kind::Parse,
                                  {},
                                  fmt::format("line {} column {}: {}", error.source().begin.line,
                                              error.source().begin.column, error.description())});
  }
  BrokerConfig config = default_broker_config();
  for (const auto& [key, value] : document)
    if (auto ok = read_field(value, key.str(), config); !ok) return fail(ok.error());
  if (!document.contains("listen")) {
    return fail(BrokerConfigError{BrokerConfigError::Kind::Parse,
                                  {},
                                  "listen is missing: the address with a port the broker listens on"});
  }
  if (auto ok = validate_broker_config(config); !ok) return fail(ok.error());
  return config;
}

expected<BrokerConfig, BrokerConfigError> read_broker_config_file(const std::filesystem::path& path) {
  // Only a regular file is read: a FIFO or a device in its place is refused at once.
  auto text = read_small_file(path, kMaxConfigBytes);
  if (!text || !*text) {
    const std::string reason =
        text ? fmt::format("{}: {}", path.string(), std::strerror(ENOENT)) : text.error().message;
    return fail(BrokerConfigError{BrokerConfigError::Kind::Io, {}, reason});
  }
  return parse_broker_config(**text);
}

}  // namespace velbrin::broker
