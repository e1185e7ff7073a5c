#pragma once

// After a successful join: the invite goes to the secret store and the session to the recent
// sessions list; rooms that fall off the list lose their saved invites.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "relay/secure_memory.h"
#include "secrets/secret_store.h"
#include "share_state/state.h"
#include "stores/recent_live_shares.h"

namespace velbrin::share_engine {

// "host" or "host:port" of the broker URL in `invite_text`; "Live Share server" when it has none.
std::string broker_host_label(std::string_view invite_text);

stores::RecentLiveShare recent_share_record(const std::string& room_id,
                                            const share_state::JoinedSessionMetadata& metadata,
                                            std::string_view invite_text,
                                            std::chrono::system_clock::time_point now);

// None on success, else the error text.
std::optional<std::string> persist_recent_share(const stores::RecentLiveShare& record,
                                                const relay::SecretText& invite, secrets::SecretStore& store,
                                                const std::optional<std::filesystem::path>& list_path);

}  // namespace velbrin::share_engine
