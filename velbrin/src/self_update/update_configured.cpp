#include "self_update/update_configured.h"

#include "release_channel/release_channel.h"
#include "self_update/update_client.h"

namespace velbrin::self_update {

bool update_client_configured(std::string_view endpoint_template, std::string_view public_key) {
  return self_update::online_updates_available(endpoint_template, public_key);
}

bool update_client_configured() {
  const release_channel::ReleaseChannel channel = release_channel::release_channel();
  return update_client_configured(channel.endpoint_template, channel.public_key);
}

}  // namespace velbrin::self_update
