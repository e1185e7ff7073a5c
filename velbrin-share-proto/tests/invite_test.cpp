#include "relay/invite.h"

#include <gtest/gtest.h>

#include "text_helpers.h"

namespace velbrin::relay {
namespace {

using Kind = InviteError::Kind;

ShareId id_of(std::uint8_t fill) {
  ShareId id;
  id.bytes.fill(fill);
  return id;
}
// A template because ShareToken and RoomKey are separate types that are both built from 32 bytes.
template <class Secret>
Secret secret_of(std::uint8_t fill) {
  std::array<std::uint8_t, 32> bytes{};
  bytes.fill(fill);
  return Secret(bytes);
}

// The fills 1, 2 and 3 differ, so swapping sid, token and rk in an invite would show.
const std::string kSid = id_of(1).to_text();
// view() looks into a temporary SecretText that is gone at the end of the statement, so the text
// is copied into a string.
const std::string kTok = std::string(secret_of<ShareToken>(2).to_text().view());
const std::string kRk = std::string(secret_of<RoomKey>(3).to_text().view());
const std::string kBroker = "wss%3A%2F%2Frelay.example.com%2Fws";

std::string invite_text(std::string query, std::string fragment) {
  return "velbrin://join?" + query + "#" + fragment;
}
std::string good_query() { return "broker=" + kBroker + "&sid=" + kSid + "&token=" + kTok; }
std::string good_fragment() { return "v=9&rk=" + kRk; }

std::optional<InviteError> parse_error(const std::string& text, bool loopback = false) {
  auto r = parse_invite(text, loopback);
  if (r) return std::nullopt;
  return r.error();
}

TEST(Invite, BuildAndParseRoundTrip) {
  auto broker = parse_broker_url("wss://Relay.Example.com:443/ws?x=1", false);
  ASSERT_TRUE(broker);
  // The host is put in lower case and port 443, the default for wss, is dropped; path and query
  // stay.
  EXPECT_EQ(broker->text, "wss://relay.example.com/ws?x=1");
  auto invite = new_invite(*broker, id_of(1), secret_of<ShareToken>(2), secret_of<RoomKey>(3),
                           std::string("pair session \xc3\xa9t\xc3\xa9 & more"), false);
  ASSERT_TRUE(invite);
  SecretText text = build_invite(*invite);
  EXPECT_EQ(text.view().substr(0, 15), "velbrin://join?");
  // The label is form-encoded: a space becomes +, each byte of a non-ASCII character is escaped,
  // and & becomes %26 so that it does not end the field.
  EXPECT_NE(text.view().find("&label=pair+session+%C3%A9t%C3%A9+%26+more#v=9&rk=" + kRk), std::string::npos);
  EXPECT_NE(
      text.view().find("broker=wss%3A%2F%2Frelay.example.com%2Fws%3Fx%3D1&sid=" + kSid + "&token=" + kTok),
      std::string::npos);
  auto back = parse_invite(text.view(), false);
  ASSERT_TRUE(back) << back.error().text();
  EXPECT_EQ(*back, *invite);
}

TEST(Invite, ExactTextOfAnInvite) {
  auto broker = parse_broker_url("ws://127.0.0.1:8787/ws", true);
  ASSERT_TRUE(broker);
  auto invite =
      new_invite(*broker, id_of(1), secret_of<ShareToken>(2), secret_of<RoomKey>(3), std::nullopt, true);
  ASSERT_TRUE(invite);
  EXPECT_EQ(build_invite(*invite).view(), "velbrin://join?broker=ws%3A%2F%2F127.0.0.1%3A8787%2Fws&sid=" +
                                              kSid + "&token=" + kTok + "#v=9&rk=" + kRk);
}

TEST(Invite, ReadingSteps) {
  struct Case {
    std::string text;
    Kind kind;
    // Set in the cases for repeated and missing fields; the other kinds expect it empty.
    std::string_view field;
  };
  const std::string q = good_query();
  const std::string f = good_fragment();
  // Some inputs break two rules and pin which check comes first. "v=x" with two rk fields is
  // UnsupportedVersion, not RepeatedField. An empty fragment lacks v first, but an invite with no
  // # at all is reported as lacking rk. Fields are also tied to their place: rk or v in the query
  // and sid in the fragment are UnsupportedField.
  const std::vector<Case> cases = {
      {invite_text(q + "&x=%G1", f), Kind::InvalidPercentEncoding, {}},
      {invite_text(q, f + "%4"), Kind::InvalidPercentEncoding, {}},
      {invite_text(q, f + "&x=%"), Kind::InvalidPercentEncoding, {}},
      {"not a url", Kind::NotVelbrinUrl, {}},
      {"https://join?" + q + "#" + f, Kind::UnsupportedScheme, {}},
      {"velbrin://JOIN?" + q + "#" + f, Kind::NotJoinAction, {}},
      {"velbrin:join?" + q + "#" + f, Kind::NotJoinAction, {}},
      {"velbrin://join/x?" + q + "#" + f, Kind::NotJoinAction, {}},
      {"velbrin://user@join?" + q + "#" + f, Kind::NotVelbrinUrl, {}},
      {"velbrin://:pw@join?" + q + "#" + f, Kind::NotVelbrinUrl, {}},
      {"velbrin://join:80?" + q + "#" + f, Kind::NotVelbrinUrl, {}},
      {invite_text(q + "&rk=" + kRk, f), Kind::UnsupportedField, {}},
      {invite_text(q + "&v=9", f), Kind::UnsupportedField, {}},
      {invite_text(q + "&sid=" + kSid, f), Kind::RepeatedField, "sid"},
      {invite_text(q + "&token=" + kTok, f), Kind::RepeatedField, "token"},
      {invite_text("sid=" + kSid + "&token=" + kTok, f), Kind::MissingField, "broker"},
      {invite_text("broker=" + kBroker, f), Kind::MissingField, "sid"},
      {invite_text("broker=" + kBroker + "&sid=" + kSid, f), Kind::MissingField, "token"},
      {"velbrin://join?" + q, Kind::MissingField, "rk"},
      {"velbrin://join?" + q + "#", Kind::MissingField, "v"},
      {invite_text(q, "rk=" + kRk), Kind::MissingField, "v"},
      {invite_text(q, "v=9"), Kind::MissingField, "rk"},
      {invite_text(q, "v=8&rk=" + kRk), Kind::UnsupportedVersion, {}},
      {invite_text(q, "v=x&rk=" + kRk + "&rk=" + kRk), Kind::UnsupportedVersion, {}},
      {invite_text(q, "v=9&v=9&rk=" + kRk), Kind::RepeatedField, "v"},
      {invite_text(q, f + "&rk=" + kRk), Kind::RepeatedField, "rk"},
      {invite_text(q, f + "&sid=" + kSid), Kind::UnsupportedField, {}},
      {invite_text("broker=https%3A%2F%2Fx&sid=" + kSid + "&token=" + kTok, f), Kind::InvalidBrokerUrl, {}},
      {invite_text("broker=ws%3A%2F%2Fx&sid=" + kSid + "&token=" + kTok, f), Kind::TransportPolicy, {}},
      {invite_text("broker=" + kBroker + "&sid=" + kTok + "&token=" + kTok, f), Kind::InvalidSessionId, {}},
      {invite_text("broker=" + kBroker + "&sid=" + kSid + "&token=" + kSid, f), Kind::InvalidJoinToken, {}},
      {invite_text(q, "v=9&rk=" + kSid), Kind::InvalidRoomKey, {}},
      {invite_text(q + "&label=" + std::string(129, 'l'), f), Kind::LabelTooLarge, {}},
      {invite_text(
           q + "&label=" +
               [] {
                 std::string s;
                 // Each round adds one character of three bytes. 43 of them are 129 bytes, one
                 // over the limit, so the limit counts decoded bytes and neither the 43 characters
                 // nor the 387 of the escaped text.
                 for (int i = 0; i < 43; ++i) s += "%E4%B8%AD";
                 return s;
               }(),
           f),
       Kind::LabelTooLarge,
       {}},
  };
  for (const auto& c : cases) {
    auto e = parse_error(c.text);
    ASSERT_TRUE(e) << c.text;
    EXPECT_EQ(e->kind, c.kind) << c.text << " -> " << e->text();
    EXPECT_EQ(e->field, c.field) << c.text;
  }
  // A scheme in capitals, a lone slash after join and a label of exactly 128 bytes are accepted,
  // whereas JOIN in capitals is refused above. The helper's last argument adds the # that starts
  // the fragment.
  EXPECT_FALSE(parse_error("VELBRIN://join/?" + q + "&label=" + testing::repeated(128, 'l', "#") + f));
  EXPECT_FALSE(parse_error("velbrin://join?" + q + "&label=#" + f));
  // An empty user name and password, or an empty port, are no user name, password or port.
  EXPECT_FALSE(parse_error("velbrin://:@join:?" + q + "#" + f));
  EXPECT_EQ(parse_error(invite_text("sid=" + kSid + "&token=" + kTok, f))->text(),
            "invite is missing required field broker");
}

TEST(Invite, SizeLimit) {
  std::string text = invite_text(good_query() + "&label=", good_fragment());
  // Fills the text up to exactly kMaxInviteBytes. The next check asks only that size is not the
  // reason for a refusal; one more byte then must be.
  std::string padded = text + std::string(kMaxInviteBytes - text.size(), '&');
  auto e = parse_error(padded);
  EXPECT_FALSE(e && e->kind == Kind::TooLarge);
  EXPECT_EQ(parse_error(padded + "&")->kind, Kind::TooLarge);
}

TEST(Invite, BrokerAddressPolicy) {
  struct Case {
    std::string url;
    bool loopback;
    std::optional<Kind> kind;
  };
  const std::vector<Case> cases = {
      {"wss://relay.example.com/ws", false, std::nullopt},
      {"ws://127.0.0.1:8787/ws", true, std::nullopt},
      {"ws://127.0.0.1:8787/ws", false, Kind::TransportPolicy},
      {"ws://10.0.0.1/ws", true, Kind::TransportPolicy},
      {"ws://LOCALHOST:1/", true, std::nullopt},
      {"ws://127.9.8.7/", true, std::nullopt},
      {"ws://[::1]:9/", true, std::nullopt},
      {"ws://[::ffff:127.0.0.1]/", true, Kind::TransportPolicy},
      {"ws://localhost./", true, Kind::TransportPolicy},
      {"ws://127.1/", true, std::nullopt},
      {"https://relay.example.com/", false, Kind::InvalidBrokerUrl},
      {"wss://relay.example.com/#frag", false, Kind::InvalidBrokerUrl},
      {"wss://user@relay.example.com/", false, Kind::InvalidBrokerUrl},
      {"wss://:pw@relay.example.com/", false, Kind::InvalidBrokerUrl},
      {"relay.example.com", false, Kind::InvalidBrokerUrl},
      {"", false, Kind::InvalidBrokerUrl},
  };
  for (const auto& c : cases) {
    auto r = parse_broker_url(c.url, c.loopback);
    if (c.kind) {
      ASSERT_FALSE(r) << c.url;
      EXPECT_EQ(r.error().kind, *c.kind) << c.url;
    } else {
      // The message is evaluated only when the check fails, so r.error() is not called on a good
      // result.
      EXPECT_TRUE(r) << c.url << " -> " << r.error().text();
    }
  }
  // 127.1 is a short form of 127.0.0.1. The stored text has the full address, and a slash where
  // the path was empty.
  EXPECT_EQ(parse_broker_url("ws://127.1", true)->text, "ws://127.0.0.1/");
  EXPECT_EQ(parse_broker_url("wss://[0:0:0:0:0:0:0:1]:443", false)->text, "wss://[::1]/");
}

TEST(Invite, InputCleanUpAndDegenerateUrls) {
  // Pasted invites often carry surrounding blanks or a line break.
  const std::string text = invite_text(good_query(), good_fragment());
  EXPECT_FALSE(parse_error("  " + text + "\n"));
  EXPECT_FALSE(parse_error(text.substr(0, 20) + "\n" + text.substr(20)));
  // A scheme followed by one delimiter: an URL without a host, or no URL at all.
  EXPECT_EQ(parse_error("velbrin:?")->kind, Kind::NotJoinAction);
  EXPECT_EQ(parse_error("velbrin:#")->kind, Kind::NotJoinAction);
  EXPECT_EQ(parse_error("AAnAr:?")->kind, Kind::UnsupportedScheme);
  EXPECT_EQ(parse_error("a:[")->kind, Kind::NotVelbrinUrl);
  EXPECT_EQ(parse_error("vve:\xa9")->kind, Kind::UnsupportedScheme);
  EXPECT_EQ(parse_broker_url("ws:?", true).error().kind, Kind::InvalidBrokerUrl);
  // A port must be a number.
  EXPECT_EQ(parse_broker_url("wss://relay.example.:port", false).error().kind, Kind::InvalidBrokerUrl);
  EXPECT_EQ(parse_broker_url("wss://relay.example.com/p\xc3\xa4th", false)->text,
            "wss://relay.example.com/p%C3%A4th");
}

TEST(Invite, LabelLimitWhenBuilding) {
  auto broker = *parse_broker_url("wss://relay.example.com/", false);
  EXPECT_TRUE(new_invite(broker, id_of(1), secret_of<ShareToken>(2), secret_of<RoomKey>(3),
                         std::string(128, 'l'), false));
  auto too_long = new_invite(broker, id_of(1), secret_of<ShareToken>(2), secret_of<RoomKey>(3),
                             std::string(129, 'l'), false);
  EXPECT_EQ(too_long.error().text(), "invite label exceeds the protocol limit");
  std::string wide;
  for (int i = 0; i < 43; ++i) wide += "\xe4\xb8\xad";
  // The 43 characters take 129 bytes. Cutting at 128 would split the last one, so the label
  // shrinks to 42 whole characters, 126 bytes.
  EXPECT_EQ(truncate_label(wide).size(), 126u);
  EXPECT_EQ(truncate_label("short"), "short");
}

}  // namespace
}  // namespace velbrin::relay
