#pragma once

// The one rule that turns a transferred file name into a safe file name, and the name under
// which a host stores a received attachment.

#include <string>
#include <string_view>

#include "relay/identifiers.h"

namespace velbrin::share_engine {

std::string safe_transfer_file_name(std::string_view name);

// "{stem}-{first 8 characters of the transfer id}.{extension}", made safe.
std::string stored_attachment_name(std::string_view name, const relay::ShareId& transfer_id);

}  // namespace velbrin::share_engine
