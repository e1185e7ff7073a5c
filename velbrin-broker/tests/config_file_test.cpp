// The broker configuration file: keys onto the record, and clear errors for a bad file.

#include "broker/config_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/temp_folder.h"

namespace velbrin::broker {
namespace {

constexpr char kLoopback[] = "listen = \"127.0.0.1:8787\"\npublic_ws_url = \"ws://127.0.0.1:8787/ws\"\n";

// Compares the whole record with the defaults plus the changed fields, so a key that lands in the
// wrong field or disturbs another default fails the test too.
TEST(BrokerConfigFile, KeysFillTheRecordAndTheRestKeepsItsDefaults) {
  // The join_rate table has to come last: in TOML, keys after a table header belong to that table.
  const auto config = parse_broker_config(
      "listen = \"[::1]:9000\"\n"
      "public_ws_url = \"wss://relay.example.org/ws\"\n"
      "metrics_listen = \"127.0.0.1:9100\"\n"
      "trust_forwarded_for = true\n"
      "max_rooms = 12\n"
      "attachment_credit_chunks = 16\n"
      "join_token_ttl_seconds = 60\n"
      "[join_rate]\nper_minute = 200\nburst = 40\n");
  // Stops the test here on failure, since the comparison below dereferences the result.
  ASSERT_TRUE(config) << config.error().debug_text();
  BrokerConfig expected = default_broker_config();
  expected.listen = *parse_socket_address("[::1]:9000");
  expected.public_ws_url = "wss://relay.example.org/ws";
  expected.metrics_listen = parse_socket_address("127.0.0.1:9100");
  expected.trust_forwarded_for = true;
  expected.max_rooms = 12;
  expected.attachment_credit_chunks = 16;
  expected.join_token_ttl_seconds = 60;
  // In the order per_minute, burst.
  expected.join_rate = {200, 40};
  EXPECT_EQ(*config, expected);
}

// Covers both ways to fail: Parse for text that does not map onto the record, and Invalid for a
// document that maps well but breaks a configuration rule.
TEST(BrokerConfigFile, BadDocumentsAreRefusedWithTheirReason) {
  struct Case {
    std::string text;
    BrokerConfigError::Kind kind;
    std::string shown;  // text(), then ": " and source() when there is one
  };
  const std::string loopback = kLoopback;
  const std::vector<Case> cases = {
      {"listen = ", BrokerConfigError::Kind::Parse, "broker configuration is not valid TOML: line 1 column "},
      {"public_ws_url = \"ws://127.0.0.1:8787/ws\"\n", BrokerConfigError::Kind::Parse,
       "broker configuration is not valid TOML: listen is missing: the address with a port the broker "
       "listens on"},
      {loopback + "max_room = 3\n", BrokerConfigError::Kind::Parse,
       "broker configuration is not valid TOML: line 3: unknown key max_room"},
      {loopback + "max_rooms = \"3\"\n", BrokerConfigError::Kind::Parse,
       "broker configuration is not valid TOML: line 3: max_rooms must be an unsigned integer of at most "
       "18446744073709551615"},
      {loopback + "max_rooms = -1\n", BrokerConfigError::Kind::Parse,
       "broker configuration is not valid TOML: line 3: max_rooms must be an unsigned integer of at most "
       "18446744073709551615"},
      {loopback + "attachment_credit_chunks = 4294967296\n", BrokerConfigError::Kind::Parse,
       "broker configuration is not valid TOML: line 3: attachment_credit_chunks must be an unsigned integer "
       "of "
       "at most 4294967295"},
      {"listen = \"localhost:8787\"\n", BrokerConfigError::Kind::Parse,
       "broker configuration is not valid TOML: line 1: listen must be an address with a port, such as "
       "\"127.0.0.1:8787\" or \"[::1]:8787\""},
      {loopback + "trust_forwarded_for = 1\n", BrokerConfigError::Kind::Parse,
       "broker configuration is not valid TOML: line 3: trust_forwarded_for must be true or false"},
      {loopback + "open_rate = 5\n", BrokerConfigError::Kind::Parse,
       "broker configuration is not valid TOML: line 3: open_rate must be a table with per_minute and burst"},
      {loopback + "[open_rate]\nper_minut = 5\n", BrokerConfigError::Kind::Parse,
       "broker configuration is not valid TOML: line 4: unknown key open_rate.per_minut"},
      {"listen = \"0.0.0.0:8787\"\npublic_ws_url = \"ws://relay.example.org/ws\"\n",
       BrokerConfigError::Kind::Invalid,
       "invalid broker configuration: public_ws_url must use wss, except ws is allowed for loopback "
       "development"},
      {loopback + "[open_rate]\nper_minute = 10\nburst = 11\n", BrokerConfigError::Kind::Invalid,
       "invalid broker configuration: rate burst must not exceed its per-minute rate"},
  };
  for (const Case& c : cases) {
    const auto config = parse_broker_config(c.text);
    // The input text is printed because the loop gives no other hint of which case failed.
    ASSERT_FALSE(config) << c.text;
    EXPECT_EQ(config.error().kind, c.kind) << c.text;
    const std::string source = config.error().source();
    // Some errors have no source and carry the full reason in text(), so the separator is added
    // only when there is something to follow it.
    const std::string shown = source.empty() ? config.error().text() : config.error().text() + ": " + source;
    // A TOML syntax error ends in the parser's own wording.
    EXPECT_EQ(shown.substr(0, c.shown.size()), c.shown) << c.text;
  }
}

TEST(BrokerConfigFile, AFileThatCannotBeReadIsAnIoError) {
  testing_support::TempFolder folder;
  const auto missing = read_broker_config_file(folder.path() / "absent.toml");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, BrokerConfigError::Kind::Io);
  EXPECT_EQ(missing.error().text(), "failed to read broker configuration");
  // The fixed sentence is in text(), while the system's own reason is kept in source(); the
  // wording looked for is the POSIX one for a missing file.
  EXPECT_NE(missing.error().source().find("No such file or directory"), std::string::npos);
  // On Linux a folder can be opened for reading but not read, so this covers a failure that comes
  // after a successful open.
  const auto folder_itself = read_broker_config_file(folder.path());
  ASSERT_FALSE(folder_itself);
  EXPECT_EQ(folder_itself.error().kind, BrokerConfigError::Kind::Io);

  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read back.
  std::ofstream(folder.path() / "broker.toml") << kLoopback;
  const auto read = read_broker_config_file(folder.path() / "broker.toml");
  ASSERT_TRUE(read) << read.error().debug_text();
  EXPECT_EQ(read->listen, *parse_socket_address("127.0.0.1:8787"));
}

}  // namespace
}  // namespace velbrin::broker
