#include "cli/broker_url.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>
#include <cctype>

namespace velbrin::cli {
namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool is_loopback_host(const boost::urls::url_view& url) {
  const std::string host(url.encoded_host_address());
  if (equals_ignoring_case(host, "localhost")) return true;
  switch (url.host_type()) {
    case boost::urls::host_type::ipv4:
      return url.host_ipv4_address().is_loopback();
    case boost::urls::host_type::ipv6:
      return url.host_ipv6_address().is_loopback();
    default:
      return false;
  }
}

}  // namespace

expected<std::string, std::string> parse_broker_url(std::string_view text, bool allow_loopback) {
  const auto parsed = boost::urls::parse_absolute_uri(text);
  if (!parsed) return fail(std::string(kBrokerUrlInvalidError));
  const boost::urls::url_view& url = *parsed;
  if (!url.has_authority() || url.encoded_host().empty() || url.has_userinfo() || url.has_fragment()) {
    return fail(std::string(kBrokerUrlInvalidError));
  }
  const std::string scheme(url.scheme());
  if (equals_ignoring_case(scheme, "wss")) return std::string(text);
  if (!equals_ignoring_case(scheme, "ws")) return fail(std::string(kBrokerUrlInvalidError));
  if (!allow_loopback || !is_loopback_host(url)) return fail(std::string(kBrokerUrlPolicyError));
  return std::string(text);
}

}  // namespace velbrin::cli
