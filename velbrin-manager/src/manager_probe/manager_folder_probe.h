#pragma once

// Tells a folder chosen for the records browser apart: the home of one Manager, a registry
// folder holding the entry files of several Managers, or neither. Nothing is changed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/expected.h"

namespace velbrin::manager_probe {

inline constexpr std::size_t kMaxProbedEntries = 128;
inline constexpr std::size_t kMaxRegistryIds = 32;

// What the Manager registration lookup found in a folder's ".velbrin" folder.
struct ManagerRegistration {
  std::filesystem::path path;
  friend bool operator==(const ManagerRegistration&, const ManagerRegistration&) = default;
};

// The registration lookup of Manager storage: a failure, nothing, or the Manager found.
using RegistrationLookup = std::function<expected<std::optional<ManagerRegistration>, std::string>(
    const std::filesystem::path& folder)>;

struct RegistryIds {
  std::filesystem::path folder;  // canonical
  std::vector<std::string> ids;  // ascending
  friend bool operator==(const RegistryIds&, const RegistryIds&) = default;
};

using ManagerFolderProbe = std::variant<ManagerRegistration, RegistryIds>;

enum class ManagerFolderProbeError : std::uint8_t { Unreadable = 0, TooMany = 2, Invalid = 4 };

expected<ManagerFolderProbe, ManagerFolderProbeError> probe_manager_folder(const std::filesystem::path& path,
                                                                           const RegistrationLookup& locate);

}  // namespace velbrin::manager_probe
