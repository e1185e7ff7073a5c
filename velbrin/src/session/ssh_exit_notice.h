#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velbrin::session {

// The notice shown in an SSH pane when its output ends, naming user@host (or the host alone when
// the user is blank). Absent without an SSH host. The notice is fed through the terminal parser,
// so control characters in the catalog's values are dropped rather than interpreted.
std::optional<std::string> ssh_connection_closed_message(std::optional<std::string_view> host,
                                                         std::optional<std::string_view> user);

// The same notice for a pane started from a launch profile, naming the profile's host.
std::string ssh_profile_closed_message(std::string_view host);

// The text without C0 and C1 control characters and DEL; ill-formed UTF-8 becomes U+FFFD.
std::string strip_control_characters(std::string_view text);

}  // namespace velbrin::session
