#include "app_boot/relay_url.h"

#include <fmt/format.h>

#include "base/unicode_text.h"

namespace velbrin::app_boot {

std::optional<app::RelayUrl> relay_url_from_settings(const std::optional<std::string>& broker_url,
                                                     bool allow_insecure_loopback) {
  if (!broker_url) return std::nullopt;
  auto parsed = relay::parse_broker_url(trim_unicode_white_space(*broker_url), allow_insecure_loopback);
  if (!parsed)
    return app::RelayUrl(fmt::format("Live Share server URL is invalid: {}", parsed.error().text()));
  return app::RelayUrl(std::move(*parsed));
}

}  // namespace velbrin::app_boot
