#include "share_engine/invite_input.h"

#include <optional>

#include "relay/secure_memory.h"
#include "share_engine/share_link.h"

namespace velbrin::share_engine {
namespace {

std::optional<int> hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// application/x-www-form-urlencoded decoding: '+' is a space, a valid %XX a byte, anything else
// as it is.
relay::SecretText form_urldecode(std::string_view text) {
  relay::SecretText out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) && hex_digit(text[i + 2])) {
      out.push_back(static_cast<char>(*hex_digit(text[i + 1]) * 16 + *hex_digit(text[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// The value of the fragment's one "invite" pair; none for any other shape.
std::optional<std::string_view> invite_pair_value(std::string_view fragment) {
  std::optional<std::string_view> value;
  while (!fragment.empty()) {
    const std::size_t end = fragment.find('&');
    const std::string_view pair = fragment.substr(0, end);
    fragment = end == std::string_view::npos ? std::string_view() : fragment.substr(end + 1);
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    if (pair.substr(0, equals) != "invite" || value) return std::nullopt;
    value = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
  }
  if (!value || value->empty()) return std::nullopt;
  return value;
}

}  // namespace

expected<relay::Invite, std::string> read_invite_input(std::string_view text, bool allow_insecure_loopback) {
  if (text.size() > kMaxInviteInputBytes)
    return fail(std::string("Live Share invite or browser link is too long."));
  auto invite = relay::parse_invite(text, allow_insecure_loopback);
  if (invite) return std::move(*invite);
  if (text.starts_with("velbrin:")) return fail("Live Share invite is invalid: " + invite.error().text());

  // A browser link exactly as share links are written: https, the share page's host, no port,
  // no user, path "/", no query, and the invite in the fragment.
  const std::string prefix = "https://" + std::string(kShareWebHost) + "/#";
  const std::string bad_link = "Live Share browser link is invalid or incomplete.";
  if (!text.starts_with(prefix)) return fail(bad_link);
  const std::optional<std::string_view> value = invite_pair_value(text.substr(prefix.size()));
  if (!value) return fail(bad_link);
  const relay::SecretText decoded = form_urldecode(*value);
  auto linked = relay::parse_invite(decoded.view(), false);
  if (!linked) return fail(std::string("Live Share browser link contains an invalid invite."));
  return std::move(*linked);
}

}  // namespace velbrin::share_engine
