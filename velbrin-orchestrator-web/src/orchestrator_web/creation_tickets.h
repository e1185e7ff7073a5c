#pragma once
// Creation tickets: Orchestrator creation requests validated by "prepare_create", carried out by
// "create". At most 64 per host run; a ticket stays usable until the host stops, so repeating
// "create" repeats the identical request.

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "manager_storage/manager_creation.h"

namespace velbrin::orchestrator_web {

class CreationTickets {
 public:
  static constexpr std::size_t kCapacity = 64;

  // The ticket (the request's own identifier), or none when the store is full.
  std::optional<std::string> insert(manager::PreparedCreation request);
  std::optional<manager::PreparedCreation> find(std::string_view ticket) const;

 private:
  mutable std::mutex lock_;
  std::map<std::string, manager::PreparedCreation, std::less<>> entries_;
};

}  // namespace velbrin::orchestrator_web
