#include "relay/url_parse.h"

#include <arpa/inet.h>

#include <array>
#include <cstdint>
#include <vector>

// Boost.URL is compiled into this library from this one file.
#include <boost/url/parse.hpp>
#include <boost/url/src.hpp>
#include <boost/url/url_view.hpp>

namespace velbrin::relay::url {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "ws" || scheme == "http") return 80;
  if (scheme == "wss" || scheme == "https") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool is_special(std::string_view scheme) { return default_port(scheme).has_value() || scheme == "file"; }

// One part of a WHATWG IPv4 address: decimal, 0x hexadecimal or 0-prefixed octal.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  if (part.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : part) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (radix == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (radix == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0 || digit >= radix) return std::nullopt;
    value = value * radix + digit;
    if (value > 0xFFFFFFFFull) value = 0x100000000ull;  // saturate; refused below
  }
  return value;
}

std::vector<std::string_view> split_dots(std::string_view host) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = host.find('.', start);
    parts.push_back(host.substr(start, dot == std::string_view::npos ? host.npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

bool ends_in_number(std::string_view host) {
  auto parts = split_dots(host);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return ipv4_number(last).has_value() && last.size() >= 2 && last[0] == '0' &&
         (last[1] == 'x' || last[1] == 'X');
}

// WHATWG IPv4 parsing of a host that ends in a number; none when it is not a valid address.
std::optional<std::string> parse_ipv4(std::string_view host) {
  auto parts = split_dots(host);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto n = ipv4_number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  const std::size_t rest = 5 - numbers.size();
  if (numbers.back() >= (1ull << (8 * rest))) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return std::to_string((address >> 24) & 0xFF) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::optional<std::string> normalise_ipv6(std::string_view literal) {
  std::string text(literal);
  std::array<unsigned char, 16> bytes{};
  if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return std::nullopt;
  // RFC 5952 form: lower-case, longest run (of two or more) of zero groups compressed.
  std::array<std::uint16_t, 8> groups{};
  for (int i = 0; i < 8; ++i) groups[i] = static_cast<std::uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
  int best = -1, best_len = 0;
  for (int i = 0; i < 8;) {
    if (groups[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && groups[j] == 0) ++j;
    if (j - i > best_len && j - i >= 2) {
      best = i;
      best_len = j - i;
    }
    i = j;
  }
  std::string out = "[";
  for (int i = 0; i < 8; ++i) {
    if (i == best) {
      out += "::";
      i += best_len - 1;
      continue;
    }
    if (!out.empty() && out.back() != '[' && out.back() != ':') out.push_back(':');
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%x", groups[i]);
    out += buffer;
  }
  out.push_back(']');
  return out;
}

std::optional<std::string> normalise_special_host(const boost::urls::url_view& u) {
  switch (u.host_type()) {
    case boost::urls::host_type::ipv6:
      return normalise_ipv6(std::string_view(u.encoded_host_address()));
    case boost::urls::host_type::ipvfuture:
      return std::nullopt;
    default:
      break;
  }
  const std::string decoded = u.host();  // percent-decoded
  if (decoded.empty()) return std::nullopt;
  for (unsigned char c : decoded) {
    // Forbidden domain code points and non-ASCII (no IDNA processing here).
    if (c <= 0x20 || c >= 0x7F ||
        std::string_view("#%/:<>?@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos) {
      return std::nullopt;
    }
  }
  std::string host = lower(decoded);
  if (ends_in_number(host)) return parse_ipv4(host);
  return host;
}

// The input clean-up of the URL Standard before parsing: leading and trailing C0 controls and
// spaces are dropped, tabs and line breaks removed, and bytes that a URL cannot hold literally
// are percent-encoded (as the Standard does in paths, queries and fragments; in a host they
// make the address invalid).
std::string prepare_input(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\t' || c == '\n' || c == '\r') continue;
    if (c <= 0x20 || c >= 0x7F || std::string_view("\"<>`{}|^").find(ch) != std::string_view::npos) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

bool is_path_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("-._~!$&'()*+,;=:@/%").find(c) != std::string_view::npos;
}

}  // namespace

std::optional<ParsedUrl> parse_absolute_url(std::string_view raw) {
  std::string text = prepare_input(raw);
  // Boost.URL 1.81 asserts on "scheme:" followed by exactly one character that cannot start a
  // path ("a:?", "a:#", "a:["). Those texts are an empty path with an empty query or fragment,
  // or not a URL at all; parse the scheme alone and add the empty part here.
  std::optional<char> lone_delimiter;
  if (const std::size_t colon = text.find(':');
      colon != std::string::npos && text.size() == colon + 2 && !is_path_char(text.back())) {
    if (text.back() != '?' && text.back() != '#') return std::nullopt;
    lone_delimiter = text.back();
    text.pop_back();
  }
  auto parsed = boost::urls::parse_uri(boost::core::string_view(text.data(), text.size()));
  if (!parsed) return std::nullopt;
  const boost::urls::url_view& u = *parsed;
  ParsedUrl out;
  out.scheme = lower(std::string_view(u.scheme()));
  out.has_authority = u.has_authority();
  const bool special = is_special(out.scheme);
  if (out.has_authority) {
    if (special) {
      out.host = normalise_special_host(u);
      if (!out.host) return std::nullopt;
    } else {
      out.host = std::string(std::string_view(u.encoded_host()));
      if (out.host->empty()) out.host.reset();
    }
    out.username = std::string(std::string_view(u.encoded_user()));
    if (u.has_password()) out.password = std::string(std::string_view(u.encoded_password()));
    if (u.has_port() && !std::string_view(u.port()).empty()) {
      const std::string_view port(u.port());
      if (port.size() > 5) return std::nullopt;
      const unsigned long number = std::stoul(std::string(port));
      if (number > 65535) return std::nullopt;
      if (default_port(out.scheme) != number) out.port = std::to_string(number);
    }
  } else if (special) {
    return std::nullopt;
  }
  out.path = std::string(std::string_view(u.encoded_path()));
  // Boost.URL 1.81 also takes "//host:x" as an empty port followed by the path "x"; after an
  // authority a path must be empty or start with "/".
  if (out.has_authority && !out.path.empty() && out.path.front() != '/') return std::nullopt;
  if (special && out.path.empty()) out.path = "/";
  if (u.has_query()) out.query = std::string(std::string_view(u.encoded_query()));
  if (u.has_fragment()) out.fragment = std::string(std::string_view(u.encoded_fragment()));
  if (lone_delimiter == '?') out.query = std::string();
  if (lone_delimiter == '#') out.fragment = std::string();

  std::string& s = out.serialized;
  s = out.scheme + ":";
  if (out.has_authority) {
    s += "//";
    if (!out.username.empty() || (out.password && !out.password->empty())) {
      s += out.username;
      if (out.password && !out.password->empty()) s += ":" + *out.password;
      s += "@";
    }
    if (out.host) s += *out.host;
    if (out.port) s += ":" + *out.port;
  }
  s += out.path;
  if (out.query) s += "?" + *out.query;
  if (out.fragment) s += "#" + *out.fragment;
  return out;
}

}  // namespace velbrin::relay::url
