#pragma once

// The descriptor file orchestrator-session-host.json: how a start finds a host already there,
// how the new descriptor is installed and how a stopping host removes its own.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "session_host/session_host_records.h"

namespace velbrin::session_host {

std::uint32_t this_process_id();

// The descriptor at the path; none when nothing readable and valid is there.
std::optional<Descriptor> load_descriptor(const std::filesystem::path& path);

// Whatever is at the path: a descriptor whose port answers on 127.0.0.1 belongs to a live host
// and refuses the start; anything else is stale and removed. `own_port` is the new host's port:
// a stale descriptor naming it cannot belong to another host, whatever answers there.
expected<void, std::string> clear_old_descriptor(const std::filesystem::path& path, std::uint16_t own_port);

// Writes the descriptor through the atomic-write helper, readable by its owner only.
expected<void, std::string> install_descriptor(const std::filesystem::path& path,
                                               const Descriptor& descriptor);

// Removes the descriptor when it still holds this token and names this process; a descriptor
// written since by another host is left alone. Failures are ignored.
void remove_own_descriptor(const std::filesystem::path& path, std::string_view token);

}  // namespace velbrin::session_host
