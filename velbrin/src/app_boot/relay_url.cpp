/*
 * Turns the broker URL of the settings into a parsed address or a refusal text, both carried in
 * one RelayUrl, so that none is left to mean a missing setting.
 */
#include "app_boot/relay_url.h"

#include <fmt/format.h>

#include "base/unicode_text.h"

namespace velbrin::app_boot {

expected<relay::BrokerUrl, std::string> read_broker_url(std::string_view text, bool allow_insecure_loopback) {
  const std::string_view trimmed = trim_unicode_white_space(text);
  auto parsed = relay::parse_broker_url(trimmed, allow_insecure_loopback);
  if (parsed) return std::move(*parsed);
  std::string refusal = fmt::format("Live Share server URL is invalid: {}", parsed.error().text());
  // Parsed again with loopback allowed to learn whether the setting alone caused the refusal: text
  // that fails both times gets no hint about a switch that would not help it.
  if (!allow_insecure_loopback && relay::parse_broker_url(trimmed, true))
    refusal +=
        ". Turn on \"Allow insecure loopback broker\" in Settings to use ws:// with a broker on this machine";
  return fail(std::move(refusal));
}

std::optional<RelayUrl> relay_url_from_settings(const std::optional<std::string>& broker_url,
                                                bool allow_insecure_loopback) {
  if (!broker_url) return std::nullopt;
  auto url = read_broker_url(*broker_url, allow_insecure_loopback);
  if (!url) return RelayUrl(std::move(url.error()));
  return RelayUrl(std::move(*url));
}

}  // namespace velbrin::app_boot
