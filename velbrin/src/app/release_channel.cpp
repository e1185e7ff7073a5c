/*
 * Tests each string for a character that is not white space; the overload without arguments
 * applies the same test to the build constants.
 */
#include "app/release_channel.h"

namespace velbrin::app {
namespace {

// Empty text counts as blank, since the search finds nothing in it.
bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos; }

}  // namespace

bool update_client_configured(std::string_view endpoint_template, std::string_view public_key) {
  return !blank(endpoint_template) && !blank(public_key);
}

bool update_client_configured() {
  return update_client_configured(kReleaseEndpointTemplate, kReleasePublicKey);
}

}  // namespace velbrin::app
