#pragma once

// Internal: the URL facts invites and broker addresses need, read with Boost.URL and normalised
// the way the WHATWG URL Standard serializes them. Keeps Boost out of every other file.

#include <optional>
#include <string>
#include <string_view>

namespace velbrin::relay::url {

struct ParsedUrl {
  std::string scheme;  // lower-cased
  bool has_authority = false;
  std::optional<std::string> host;  // normalised for special schemes; as written otherwise
  std::string username;
  std::optional<std::string> password;
  std::optional<std::string> port;  // absent when empty or the scheme's default
  std::string path;
  std::optional<std::string> query;     // raw, still percent-encoded
  std::optional<std::string> fragment;  // raw, still percent-encoded
  std::string serialized;
};

// Parses an absolute URL; none when the text is not one.
std::optional<ParsedUrl> parse_absolute_url(std::string_view text);

}  // namespace velbrin::relay::url
