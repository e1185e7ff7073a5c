/*
 * Checks the rules of validate_broker_config and the texts of its errors. The tests start from a
 * loopback record that passes, change a few fields and compare the message that failure() returns,
 * where an empty string means the record was accepted. Because validation reports a single fault,
 * the expected messages also pin the order in which the rules are applied.
 */
#include <gtest/gtest.h>

#include "broker/config.h"

namespace velbrin::broker {
namespace {

// The URL and the listener both use loopback, so plain ws is allowed here; a case that moves
// either one away from loopback meets the wss rules.
BrokerConfig loopback_config() {
  BrokerConfig config = default_broker_config();
  config.listen = *parse_socket_address("127.0.0.1:40000");
  config.public_ws_url = "ws://127.0.0.1:40000/ws";
  return config;
}

std::string failure(const BrokerConfig& config) {
  auto result = validate_broker_config(config);
  return result ? std::string() : std::string(result.error().message);
}

// Guards the other tests: if the base record failed, their messages would no longer come from the
// change they make.
TEST(BrokerConfig, DefaultLoopbackRecordPasses) { EXPECT_EQ(failure(loopback_config()), ""); }

TEST(BrokerConfig, UrlRulesInOrder) {
  struct Case {
    std::string url;
    std::string listen;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"not a url", "127.0.0.1:1", "public_ws_url must be an absolute URL"},
      {"ws://user@127.0.0.1:1/ws", "127.0.0.1:1", "public_ws_url must not contain userinfo or a fragment"},
      {"ws://127.0.0.1:1/ws#", "127.0.0.1:1", "public_ws_url must not contain userinfo or a fragment"},
      {"ws://127.0.0.1:1/ws/", "127.0.0.1:1", "public_ws_url must use the exact /ws path without a query"},
      {"ws://127.0.0.1:1", "127.0.0.1:1", "public_ws_url must use the exact /ws path without a query"},
      {"ws://127.0.0.1:1/WS", "127.0.0.1:1", "public_ws_url must use the exact /ws path without a query"},
      {"ws://127.0.0.1:1/ws?", "127.0.0.1:1", "public_ws_url must use the exact /ws path without a query"},
      {"ws://relay.example.com/ws", "127.0.0.1:1",
       "public_ws_url must use wss, except ws is allowed for loopback development"},
      {"http://127.0.0.1/ws", "127.0.0.1:1",
       "public_ws_url must use wss, except ws is allowed for loopback development"},
      {"ws://localhost/ws", "0.0.0.0:1", "a non-loopback listener requires a wss public_ws_url"},
      {"ws://localhost/ws", "127.0.0.2:1", ""},
      {"ws://LOCALHOST/ws", "[::1]:1", ""},
      {"ws://[::1]:9/ws", "[::1]:1", ""},
      {"wss://relay.example.com/ws", "0.0.0.0:1", ""},
  };
  for (const auto& c : cases) {
    BrokerConfig config = loopback_config();
    config.public_ws_url = c.url;
    config.listen = *parse_socket_address(c.listen);
    EXPECT_EQ(failure(config), c.message) << c.url << " " << c.listen;
  }
}

// Tries values at and just past the limits, so that an off-by-one in a comparison shows up.
TEST(BrokerConfig, NumericRules) {
  struct Case {
    std::function<void(BrokerConfig&)> change;
    std::string message;
  };
  // A limit may depend on another field. A single connection is refused through max_rooms, whose
  // default is larger than 1. An idle timeout of 10 fails and 15 passes because it is measured
  // against the default bootstrap timeout. The relay byte total may equal one data queue but not
  // be a byte smaller.
  const std::vector<Case> cases = {
      {[](BrokerConfig& c) { c.metrics_listen = *parse_socket_address("0.0.0.0:9"); },
       "metrics_listen must use a loopback address"},
      {[](BrokerConfig& c) { c.max_connections = 0; }, "max_connections must be between 1 and 4096"},
      {[](BrokerConfig& c) { c.max_connections = 1; },
       "max_rooms must be between 1 and 1024 and no greater than max_connections"},
      {[](BrokerConfig& c) {
         // With max_rooms lowered as well, the next rule is reached: one connection cannot hold
         // both a host and a joiner.
         c.max_connections = 1;
         c.max_rooms = 1;
       },
       "max_joiners_per_room must be between 1 and 8 and leave room for a host"},
      {[](BrokerConfig& c) {
         // The smallest accepted set: two connections are just enough for a host and one joiner.
         c.max_connections = 2;
         c.max_rooms = 2;
         c.max_joiners_per_room = 1;
       },
       ""},
      {[](BrokerConfig& c) { c.max_rooms = 1025; },
       "max_rooms must be between 1 and 1024 and no greater than max_connections"},
      {[](BrokerConfig& c) { c.join_token_ttl_seconds = 0; },
       "legacy join_token_ttl_seconds must be between 1 and 86400"},
      {[](BrokerConfig& c) { c.unauthenticated_timeout_seconds = 61; },
       "unauthenticated_timeout_seconds must be between 1 and 60"},
      {[](BrokerConfig& c) { c.websocket_write_timeout_seconds = 0; },
       "websocket_write_timeout_seconds must be between 1 and 60"},
      {[](BrokerConfig& c) { c.room_idle_timeout_seconds = 10; },
       "room_idle_timeout_seconds must not be shorter than bootstrap_timeout_seconds"},
      {[](BrokerConfig& c) { c.room_idle_timeout_seconds = 15; }, ""},
      {[](BrokerConfig& c) { c.attachment_credit_chunks = 65; },
       "attachment_credit_chunks must be between 1 and 64"},
      {[](BrokerConfig& c) { c.control_queue_frames = 1; },
       "control_queue_frames must be between 2 and 1024"},
      {[](BrokerConfig& c) { c.data_queue_bytes = 524287; },
       "data_queue_bytes must be between 524288 and 4194304"},
      {[](BrokerConfig& c) { c.data_queue_bytes = 524288; }, ""},
      {[](BrokerConfig& c) { c.max_buffered_relay_bytes_total = c.data_queue_bytes; }, ""},
      {[](BrokerConfig& c) { c.max_buffered_relay_bytes_total = c.data_queue_bytes - 1; },
       "max_buffered_relay_bytes_total must fit one data queue and not exceed 536870912"},
      {[](BrokerConfig& c) { c.max_buffered_relay_bytes_total = 536870913; },
       "max_buffered_relay_bytes_total must fit one data queue and not exceed 536870912"},
      {[](BrokerConfig& c) { c.max_connections_per_source = 0; },
       "max_connections_per_source must be between 1 and 4096"},
      {[](BrokerConfig& c) { c.max_connections_per_source = 4096; }, ""},
      {[](BrokerConfig& c) { c.http_connection_timeout_seconds = 301; },
       "http_connection_timeout_seconds must be between 1 and 300"},
      {[](BrokerConfig& c) {
         // Exactly at the cap; 121 in the next case is one past it.
         c.open_rate = {120, 30};
       },
       ""},
      {[](BrokerConfig& c) {
         c.open_rate = {121, 10};
       },
       "open rate exceeds its hard cap or is zero"},
      {[](BrokerConfig& c) {
         // A zero burst is reported by the cap rule, not by the rule that compares burst with
         // rate.
         c.open_rate = {10, 0};
       },
       "open rate exceeds its hard cap or is zero"},
      {[](BrokerConfig& c) {
         // Both numbers are within the cap, so only their relation is at fault.
         c.open_rate = {10, 11};
       },
       "rate burst must not exceed its per-minute rate"},
      {[](BrokerConfig& c) {
         c.failed_join_rate = {61, 5};
       },
       "failed join rate exceeds its hard cap or is zero"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // A fresh record for each case, so that changes do not add up.
    BrokerConfig config = loopback_config();
    cases[i].change(config);
    // The index identifies the case, since a lambda cannot be printed and several cases share a
    // message.
    EXPECT_EQ(failure(config), cases[i].message) << "case " << i;
  }
}

// Breaks a number and the URL together; the URL message shows that the URL rules run before the
// numeric ones.
TEST(BrokerConfig, FirstFaultWinsAndTextsRead) {
  BrokerConfig config = loopback_config();
  config.max_connections = 0;
  config.public_ws_url = "::";
  auto result = validate_broker_config(config);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text(), "invalid broker configuration: public_ws_url must be an absolute URL");
  EXPECT_EQ(result.error().debug_text(), "Invalid(\"public_ws_url must be an absolute URL\")");
  EXPECT_EQ(result.error().source(), "");
  // The third field does not show up in text(). The outer parentheses are needed because the
  // preprocessor would otherwise split the macro's arguments at the commas inside the braces.
  EXPECT_EQ((BrokerConfigError{BrokerConfigError::Kind::Parse, {}, "bad"}).text(),
            "broker configuration is not valid TOML");
}

}  // namespace
}  // namespace velbrin::broker
