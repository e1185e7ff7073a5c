/*
 * Builds the notice an SSH pane shows once its connection has closed. Both public builders pass
 * the host, and the user if there is one, through the control character filter before joining them
 * into the shared wording.
 */
#include "session/ssh_exit_notice.h"

#include <cstdint>

#include "base/utf8.h"

namespace velbrin::session {

std::string strip_control_characters(std::string_view text) {
  const std::string valid = utf8_lossy(text);
  std::string kept;
  kept.reserve(valid.size());
  for (std::size_t index = 0; index < valid.size();) {
    const auto lead = static_cast<unsigned char>(valid[index]);
    // The first byte gives the character's length. utf8_lossy has left only whole characters, so
    // neither this step nor the look at the next byte below can run past the end.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const bool c0_or_delete = lead < 0x20 || lead == 0x7F;
    // U+0085 is C2 85 and goes as a pair, while U+00A0 is C2 A0 and stays.
    const bool c1 = lead == 0xC2 && static_cast<unsigned char>(valid[index + 1]) < 0xA0;  // U+0080..U+009F
    if (!c0_or_delete && !c1) kept.append(valid, index, length);
    index += length;
  }
  return kept;
}

namespace {

std::string closed_message(const std::string& destination, std::string_view reopened) {
  return "[velbrin] SSH connection to " + destination + " closed. Reopen this " + std::string(reopened) +
         " to reconnect.";
}

}  // namespace

std::optional<std::string> ssh_connection_closed_message(std::optional<std::string_view> host,
                                                         std::optional<std::string_view> user) {
  if (!host) return std::nullopt;
  const std::string clean_host = strip_control_characters(*host);
  const std::string clean_user = user ? strip_control_characters(*user) : std::string();
  // Tested after stripping, so a user made only of control characters counts as blank too.
  const bool blank_user = clean_user.find_first_not_of(" \t\n\r\f\v") == std::string::npos;
  return closed_message(blank_user ? clean_host : clean_user + "@" + clean_host, "session");
}

std::string ssh_profile_closed_message(std::string_view host) {
  return closed_message(strip_control_characters(host), "profile");
}

}  // namespace velbrin::session
