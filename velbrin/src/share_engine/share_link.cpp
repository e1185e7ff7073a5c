/*
 * Turns a running room's invite into the text a user copies. A wss broker gives an https link with
 * the encoded invite in its fragment, which browsers do not send to the web server; other schemes
 * give the bare invite. The wording function tests the same scheme, so both must change together.
 */
#include "share_engine/share_link.h"

#include <optional>

#include "relay/invite.h"

namespace velbrin::share_engine {
namespace {

bool kept_as_is(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '_';
}

}  // namespace

relay::SecretText form_urlencode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  relay::SecretText out;
  // Three bytes per input byte is the worst case, so the buffer need not grow while the secret is
  // written.
  out.reserve(text.size() * 3);
  for (const char c : text) {
    if (kept_as_is(c)) {
      out.push_back(c);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      // The unsigned cast keeps bytes above 0x7F from becoming negative table indexes. A slash,
      // 0x2F, becomes "%2F".
      const auto byte = static_cast<unsigned char>(c);
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0f]);
    }
  }
  return out;
}

expected<relay::SecretText, std::string> build_share_browser_link(
    const share_state::SharedSharingState& state) {
  // The invite is copied out under the guard, so building the link does not hold it.
  auto invite = state->record.with([](const share_state::SharingState& s) { return s.invite; });
  if (!invite) return fail(std::string("sharing state is unavailable"));
  if (!*invite) return fail(std::string("sharing invite is unavailable"));
  relay::SecretText text = relay::build_invite(**invite);
  if ((*invite)->broker.scheme != "wss") return text;
  relay::SecretText link;
  link.append("https://");
  link.append(kShareWebHost);
  link.append("/#invite=");
  link.append(form_urlencode(text.view()).view());
  return link;
}

std::string_view share_link_word(const share_state::SharedSharingState& state) {
  const auto scheme =
      state->record.with([](const share_state::SharingState& s) -> std::optional<std::string> {
        if (!s.invite) return std::nullopt;
        return s.invite->broker.scheme;
      });
  return scheme && *scheme && **scheme != "wss" ? "invite" : "browser link";
}

}  // namespace velbrin::share_engine
