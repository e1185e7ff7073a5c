#pragma once

// Whether a Match line of an SSH client configuration applies to a host, as the client decides
// it in its one reading of the file. A command is never run: "exec" never matches, and neither do
// the criteria that need the client's second reading or its network ("canonical", "final",
// "localnetwork", "tagged"), nor anything unknown.

#include <span>
#include <string>
#include <string_view>

namespace velbrin::ssh_config {

struct MatchSubject {
  std::string_view host;           // the host name so far: HostName if given, else the alias
  std::string_view original_host;  // the alias as typed
  std::string_view user;           // the remote user so far: User if given, else the local user
  std::string_view local_user;
};

bool match_applies(std::span<const std::string> words, const MatchSubject& subject);

}  // namespace velbrin::ssh_config
