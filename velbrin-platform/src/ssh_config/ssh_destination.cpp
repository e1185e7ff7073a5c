/*
 * Turns typed text into an SSH destination in stages. The whole text is first refused for a URL or
 * shell syntax, then cut at white space, then walked token by token to collect a port option, a
 * user option and one destination. After the walk the destination is split into user, host and
 * port, and these are merged with the options. The first problem ends the parse with its sentence.
 * The port and user checks are shared by both spellings, so "-p 22" and "host:22" obey the same
 * rules.
 */
#include "ssh_config/ssh_destination.h"

#include <algorithm>
#include <vector>

#include "base/unicode_text.h"

namespace velbrin::ssh_config {
namespace {

// Square brackets are not in this set, since "[::1]:22" needs them. Line breaks are, so a text of
// several lines is refused before it could be split into tokens. The equals sign is too, so
// "-p=22" is refused as shell syntax, not as a bad port.
constexpr std::string_view kShellCharacters = "\n\r\"$&'();<=>\\`{|}";

// The pieces are views into the given text, so that text must outlive them. Runs of white space
// give no empty pieces: "a  b" gives "a" and "b".
std::vector<std::string_view> white_space_tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t index = 0;
  std::size_t start = std::string_view::npos;
  while (index < text.size()) {
    // Reading a character moves index past it, so its start is kept here; a piece must end before
    // the white space, which may be several bytes long.
    const std::size_t at = index;
    const bool white = is_unicode_white_space(next_utf8_character(text, index));
    if (white && start != std::string_view::npos) {
      tokens.push_back(text.substr(start, at - start));
      start = std::string_view::npos;
    } else if (!white && start == std::string_view::npos) {
      start = at;
    }
  }
  // A last piece that runs to the end of the text has no white space after it to close it.
  if (start != std::string_view::npos) tokens.push_back(text.substr(start));
  return tokens;
}

expected<std::string, std::string> checked_user(std::string_view user) {
  if (std::optional<std::string> problem = check_destination_user(user)) return fail(std::move(*problem));
  return std::string(user);
}

struct HostPart {
  std::string host;
  std::optional<std::uint16_t> port;
};

// Reads "host", "host:port", "[address]" or "[address]:port". For "[::1]:22" the bracket closes at
// 4, the host is the first five characters with both brackets, and the port text starts at 6.
expected<HostPart, std::string> read_host_part(std::string_view part) {
  if (part.empty()) return fail(std::string("Host is required"));
  if (part.front() == '[') {
    const std::size_t close = part.find(']');
    if (close == std::string_view::npos) return fail(std::string("IPv6 addresses must end with ]"));
    const std::string host(part.substr(0, close + 1));
    if (close + 1 == part.size()) return HostPart{host, std::nullopt};
    if (part[close + 1] != ':') return fail(std::string("Unexpected text after IPv6 address"));
    auto port = check_destination_port(part.substr(close + 2));
    if (!port) return fail(std::move(port.error()));
    return HostPart{host, *port};
  }
  const auto colons = std::count(part.begin(), part.end(), ':');
  if (colons == 0) return HostPart{std::string(part), std::nullopt};
  // Without brackets nothing tells the last group of an address from a port: "::1:22" could mean
  // either, so it is refused and not guessed at.
  if (colons > 1) return fail(std::string("IPv6 addresses must be enclosed in [brackets]"));
  const std::size_t colon = part.find(':');
  if (colon == 0) return fail(std::string("Host is required"));
  auto port = check_destination_port(part.substr(colon + 1));
  if (!port) return fail(std::move(port.error()));
  return HostPart{std::string(part.substr(0, colon)), *port};
}

}  // namespace

expected<std::uint16_t, std::string> check_destination_port(std::string_view text) {
  const std::string kBad = "Port must be between 1 and 65535";
  // Just one plus sign is dropped; a second one fails the digit test below. A lone "+" leaves
  // nothing and is refused.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return fail(kBad);
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return fail(kBad);
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Testing after each digit keeps value at 65535 or less before the next step, so value * 10 +
    // 9 is at most 655359 and cannot overflow, however long the text. Leading zeros pass: "0022"
    // gives 22.
    if (value > 65535) return fail(kBad);
  }
  if (value == 0) return fail(kBad);
  return static_cast<std::uint16_t>(value);
}

std::optional<std::string> check_destination_user(std::string_view user) {
  if (user.empty()) return "Username cannot be empty";
  if (user.front() == '-') return "Username cannot begin with '-'";
  if (user.find('@') != std::string_view::npos) return "Username cannot contain '@'";
  return std::nullopt;
}

expected<SshDestination, std::string> parse_ssh_destination(std::string_view text) {
  if (text.find("://") != std::string_view::npos) return fail(std::string("Enter an SSH host, not a URL"));
  if (text.find_first_of(kShellCharacters) != std::string_view::npos)
    return fail(std::string("Shell syntax and quoting are not supported; use an SSH config alias"));
  std::vector<std::string_view> tokens = white_space_tokens(text);
  // Skips one leading "ssh" word, as in a pasted command. In "ssh ssh" the second word is the
  // host.
  std::size_t index = !tokens.empty() && tokens.front() == "ssh" ? 1 : 0;

  std::optional<std::uint16_t> option_port;
  std::optional<std::string> option_user;
  std::optional<std::string_view> destination;
  // Options may stand before or after the destination. "ssh -l root -p 2222 box" skips the first
  // word, takes two option pairs and then "box", giving host box, user root and port 2222.
  for (; index < tokens.size(); ++index) {
    const std::string_view token = tokens[index];
    if (token == "-p" || (token.size() >= 3 && token.starts_with("-p"))) {
      std::string_view value = token.substr(2);
      if (token == "-p") {
        if (index + 1 == tokens.size()) return fail(std::string("Port is required after -p"));
        // The next token is the value whatever it looks like, and the increment keeps the loop
        // from reading it again as an option or a destination.
        value = tokens[++index];
      }
      // Repetition is tested before the value, so a second -p is refused as a repeat even when its
      // number is bad or the same.
      if (option_port) return fail(std::string("Port was provided more than once"));
      auto port = check_destination_port(value);
      if (!port) return fail(std::move(port.error()));
      option_port = *port;
    } else if (token == "-l" || (token.size() >= 3 && token.starts_with("-l"))) {
      std::string_view value = token.substr(2);
      if (token == "-l") {
        if (index + 1 == tokens.size()) return fail(std::string("Username is required after -l"));
        value = tokens[++index];
      }
      if (option_user) return fail(std::string("Username was provided more than once"));
      auto user = checked_user(value);
      if (!user) return fail(std::move(user.error()));
      option_user = std::move(*user);
    } else if (token.starts_with('-')) {
      return fail(std::string(token) +
                  " is not supported by the folder browser; enter only a host, user, and port");
    } else {
      if (destination) return fail(std::string("Enter one SSH destination"));
      destination = token;
    }
  }
  if (!destination) return fail(std::string("Enter a hostname or SSH destination"));

  std::string_view host_part = *destination;
  std::string at_user;
  // The last "@" divides user from host. "a@b@box" then gives the user "a@b", which the user check
  // refuses; dividing at the first would pass "b@box" on as a host.
  if (const std::size_t at = destination->rfind('@'); at != std::string_view::npos) {
    auto user = checked_user(destination->substr(0, at));
    if (!user) return fail(std::move(user.error()));
    at_user = std::move(*user);
    host_part = destination->substr(at + 1);
  }
  auto host = read_host_part(host_part);
  if (!host) return fail(std::move(host.error()));
  // A token that starts with "-" never becomes the destination, but in "bob@-x" the dash only
  // comes to the front once the user is cut off.
  if (host->host.starts_with('-')) return fail(std::string("Host cannot begin with '-'"));
  if (option_port && host->port) return fail(std::string("Port was provided more than once"));
  // A user given with -l wins over one before the "@", though both must be valid: "-l root
  // bob@box" gives root. A port given both ways was refused above, so at most one of the two is
  // set here.
  return SshDestination{std::move(host->host), option_user.value_or(at_user),
                        option_port ? option_port : host->port};
}

}  // namespace velbrin::ssh_config
