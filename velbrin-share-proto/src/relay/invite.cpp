#include "relay/invite.h"

#include <arpa/inet.h>

#include <array>

#include "base/utf8.h"
#include "relay/url_parse.h"

namespace velbrin::relay {
namespace {

using Kind = InviteError::Kind;

InviteError error(Kind kind, std::string_view field = {}) { return InviteError{kind, field}; }

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

bool percent_encoding_valid(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 2 >= text.size()) return false;
    if (!is_hex(text[i + 1]) || !is_hex(text[i + 2])) return false;
  }
  return true;
}

void form_encode(WipedString& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
        c == '.' || c == '_') {
      out.push_back(ch);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
}

void form_pair(WipedString& out, std::string_view name, std::string_view value) {
  if (!out.empty()) out.push_back('&');
  form_encode(out, name);
  out.push_back('=');
  form_encode(out, value);
}

WipedString form_decode(std::string_view text) {
  WipedString out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size() && is_hex(text[i + 1]) && is_hex(text[i + 2])) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

struct FormPair {
  WipedString name;
  WipedString value;
};

// application/x-www-form-urlencoded parsing: pairs in order, empty sequences skipped.
std::vector<FormPair> form_pairs(std::string_view text) {
  std::vector<FormPair> pairs;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('&', start), text.size());
    const std::string_view sequence = text.substr(start, end - start);
    if (!sequence.empty()) {
      const std::size_t eq = sequence.find('=');
      pairs.push_back(
          FormPair{form_decode(sequence.substr(0, eq)),
                   eq == std::string_view::npos ? WipedString() : form_decode(sequence.substr(eq + 1))});
    }
    start = end + 1;
  }
  return pairs;
}

std::string_view view(const WipedString& s) { return {s.data(), s.size()}; }

BrokerUrl broker_url_from(const url::ParsedUrl& parsed) {
  BrokerUrl out;
  out.text = parsed.serialized;
  out.scheme = parsed.scheme;
  out.host = parsed.host;
  out.has_username = !parsed.username.empty();
  out.has_password = parsed.password && !parsed.password->empty();
  out.has_fragment = parsed.fragment.has_value();
  return out;
}

std::optional<std::uint16_t> parse_u16(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::string InviteError::text() const {
  switch (kind) {
    case Kind::TooLarge:
      return "invite exceeds the protocol limit";
    case Kind::InvalidPercentEncoding:
      return "invite has invalid percent encoding";
    case Kind::NotVelbrinUrl:
      return "invite is not a valid Velbrin URL";
    case Kind::UnsupportedScheme:
      return "invite uses an unsupported URL scheme";
    case Kind::NotJoinAction:
      return "invite does not target the join action";
    case Kind::MissingField:
      return "invite is missing required field " + std::string(field);
    case Kind::RepeatedField:
      return "invite repeats field " + std::string(field);
    case Kind::UnsupportedField:
      return "invite contains an unsupported field";
    case Kind::InvalidBrokerUrl:
      return "invite contains an invalid broker URL";
    case Kind::TransportPolicy:
      return "broker URL violates the transport policy";
    case Kind::InvalidSessionId:
      return "invite contains an invalid session ID";
    case Kind::InvalidJoinToken:
      return "invite contains an invalid join token";
    case Kind::InvalidRoomKey:
      return "invite contains an invalid room key";
    case Kind::UnsupportedVersion:
      return "invite uses an unsupported protocol version";
    case Kind::LabelTooLarge:
      return "invite label exceeds the protocol limit";
  }
  return "invite is not a valid Velbrin URL";
}

bool is_loopback_host(const BrokerUrl& url) {
  if (!url.host) return false;
  std::string_view host = *url.host;
  if (host.size() == 9) {
    bool localhost = true;
    for (std::size_t i = 0; i < 9; ++i) {
      char c = host[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      localhost = localhost && c == "localhost"[i];
    }
    if (localhost) return true;
  }
  while (!host.empty() && (host.front() == '[' || host.front() == ']')) host.remove_prefix(1);
  while (!host.empty() && (host.back() == '[' || host.back() == ']')) host.remove_suffix(1);
  const std::string bare(host);
  std::array<unsigned char, 16> bytes{};
  if (inet_pton(AF_INET, bare.c_str(), bytes.data()) == 1) return bytes[0] == 127;
  if (inet_pton(AF_INET6, bare.c_str(), bytes.data()) == 1) {
    static constexpr std::array<unsigned char, 16> kLoopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return bytes == kLoopback;
  }
  return false;
}

expected<void, InviteError> check_broker_url_policy(const BrokerUrl& url, bool allow_loopback) {
  if (!url.host || url.has_username || url.has_password || url.has_fragment) {
    return fail(error(Kind::InvalidBrokerUrl));
  }
  if (url.scheme == "wss") return {};
  if (url.scheme == "ws") {
    if (allow_loopback && is_loopback_host(url)) return {};
    return fail(error(Kind::TransportPolicy));
  }
  return fail(error(Kind::InvalidBrokerUrl));
}

expected<BrokerUrl, InviteError> parse_broker_url(std::string_view text, bool allow_loopback) {
  auto parsed = url::parse_absolute_url(text);
  if (!parsed) return fail(error(Kind::InvalidBrokerUrl));
  BrokerUrl broker = broker_url_from(*parsed);
  if (auto ok = check_broker_url_policy(broker, allow_loopback); !ok) return fail(ok.error());
  return broker;
}

expected<Invite, InviteError> new_invite(const BrokerUrl& broker, const ShareId& sid, const ShareToken& token,
                                         const RoomKey& room_key, std::optional<std::string> label,
                                         bool allow_loopback) {
  if (auto ok = check_broker_url_policy(broker, allow_loopback); !ok) return fail(ok.error());
  if (label && label->size() > kMaxInviteLabelBytes) return fail(error(Kind::LabelTooLarge));
  return Invite{broker, sid, token, room_key, std::move(label)};
}

SecretText build_invite(const Invite& invite) {
  WipedString query;
  WipedString fragment;
  {
    const SecretText token = invite.token.to_text();
    const SecretText room_key = invite.room_key.to_text();
    form_pair(query, "broker", invite.broker.text);
    form_pair(query, "sid", invite.sid.to_text());
    form_pair(query, "token", token.view());
    if (invite.label) form_pair(query, "label", *invite.label);
    form_pair(fragment, "v", "9");
    form_pair(fragment, "rk", room_key.view());
  }
  SecretText out;
  out.reserve(15 + query.size() + 1 + fragment.size());
  out.append("velbrin://join?");
  out.append(view(query));
  out.push_back('#');
  out.append(view(fragment));
  return out;
}

expected<Invite, InviteError> parse_invite(std::string_view text, bool allow_loopback) {
  if (text.size() > kMaxInviteBytes) return fail(error(Kind::TooLarge));
  if (!percent_encoding_valid(text)) return fail(error(Kind::InvalidPercentEncoding));
  auto parsed = url::parse_absolute_url(text);
  if (!parsed) return fail(error(Kind::NotVelbrinUrl));
  if (parsed->scheme != "velbrin") return fail(error(Kind::UnsupportedScheme));
  if (!parsed->host || *parsed->host != "join") return fail(error(Kind::NotJoinAction));
  if (!parsed->path.empty() && parsed->path != "/") return fail(error(Kind::NotJoinAction));
  const bool has_password = parsed->password && !parsed->password->empty();
  if (!parsed->username.empty() || has_password || parsed->port) return fail(error(Kind::NotVelbrinUrl));

  std::optional<WipedString> broker_text, sid_text, token_text, label_text;
  for (auto& pair : form_pairs(parsed->query.value_or(""))) {
    const std::string_view name = view(pair.name);
    std::optional<WipedString>* slot = name == "broker"  ? &broker_text
                                       : name == "sid"   ? &sid_text
                                       : name == "token" ? &token_text
                                       : name == "label" ? &label_text
                                                         : nullptr;
    if (slot == nullptr) return fail(error(Kind::UnsupportedField));
    if (slot->has_value()) {
      static constexpr std::array<std::string_view, 4> kNames{"broker", "sid", "token", "label"};
      for (auto known : kNames) {
        if (known == name) return fail(error(Kind::RepeatedField, known));
      }
    }
    *slot = std::move(pair.value);
  }

  Invite invite;
  if (!broker_text) return fail(error(Kind::MissingField, "broker"));
  auto broker = parse_broker_url(view(*broker_text), allow_loopback);
  if (!broker) return fail(broker.error());
  invite.broker = std::move(*broker);
  if (!sid_text) return fail(error(Kind::MissingField, "sid"));
  auto sid = parse_share_id(view(*sid_text));
  if (!sid) return fail(error(Kind::InvalidSessionId));
  invite.sid = *sid;
  if (!token_text) return fail(error(Kind::MissingField, "token"));
  auto token = parse_share_token(view(*token_text));
  if (!token) return fail(error(Kind::InvalidJoinToken));
  invite.token = *token;
  if (label_text) {
    if (label_text->size() > kMaxInviteLabelBytes) return fail(error(Kind::LabelTooLarge));
    // A label whose decoded bytes are not UTF-8 is refused with the percent-encoding error.
    if (!is_valid_utf8(view(*label_text))) return fail(error(Kind::InvalidPercentEncoding));
    invite.label = std::string(view(*label_text));
  }

  if (!parsed->fragment) return fail(error(Kind::MissingField, "rk"));
  std::optional<std::uint16_t> version;
  std::optional<WipedString> rk_text;
  for (auto& pair : form_pairs(*parsed->fragment)) {
    const std::string_view name = view(pair.name);
    if (name == "v") {
      if (version) return fail(error(Kind::RepeatedField, "v"));
      version = parse_u16(view(pair.value));
      if (!version) return fail(error(Kind::UnsupportedVersion));
    } else if (name == "rk") {
      if (rk_text) return fail(error(Kind::RepeatedField, "rk"));
      rk_text = std::move(pair.value);
    } else {
      return fail(error(Kind::UnsupportedField));
    }
  }
  if (!version) return fail(error(Kind::MissingField, "v"));
  if (*version != kShareProtocolVersion) return fail(error(Kind::UnsupportedVersion));
  if (!rk_text) return fail(error(Kind::MissingField, "rk"));
  auto room_key = parse_room_key(view(*rk_text));
  if (!room_key) return fail(error(Kind::InvalidRoomKey));
  invite.room_key = *room_key;
  return invite;
}

std::string truncate_label(std::string_view label, std::size_t max_bytes) {
  if (label.size() <= max_bytes) return std::string(label);
  std::size_t end = max_bytes;
  // Step back over continuation bytes to the start of the character that does not fit.
  while (end > 0 && (static_cast<unsigned char>(label[end]) & 0xC0) == 0x80) --end;
  return std::string(label.substr(0, end));
}

}  // namespace velbrin::relay
