#pragma once

// The host patterns of an SSH client configuration's Host lines.

#include <span>
#include <string>
#include <string_view>

namespace velbrin::ssh_config {

// True when the pattern names one host: no "*" or "?" wildcard and no "!" negation in it.
bool is_concrete_host(std::string_view pattern);

// Whether a Host line with these patterns applies to `host`: one pattern matches it and no
// negated ("!") one does. "*" stands for any run of characters, "?" for one; case counts.
bool host_patterns_match(std::span<const std::string> patterns, std::string_view host);

}  // namespace velbrin::ssh_config
