#pragma once
// Catalog tickets: the project catalog as "bootstrap" read it, held so that later commands act on
// exactly the projects the user was shown. The newest 64 are kept.

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "base/expected.h"
#include "manager_storage/catalog_snapshot.h"

namespace velbrin::orchestrator_web {

class CatalogTickets {
 public:
  static constexpr std::size_t kCapacity = 64;

  // Stores the snapshot under a fresh ticket and returns the ticket text.
  std::string issue(manager::CatalogSnapshot catalog);
  // A copy of the snapshot held under exactly this ticket, or "catalog_changed".
  expected<manager::CatalogSnapshot, std::string> check(std::string_view ticket) const;

 private:
  mutable std::mutex lock_;
  std::deque<std::pair<std::string, manager::CatalogSnapshot>> entries_;  // oldest first
};

}  // namespace velbrin::orchestrator_web
