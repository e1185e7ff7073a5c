/*
 * Keeps prepared creations in a map keyed by their request identifier, under one lock; lookups
 * return copies and no entry is ever removed, so a full store stays full.
 */
#include "orchestrator_web/creation_tickets.h"

namespace velbrin::orchestrator_web {

std::optional<std::string> CreationTickets::insert(manager::PreparedCreation request) {
  const std::lock_guard guard(lock_);
  // Once 64 are held every insert is refused, even one whose identifier is already present.
  if (entries_.size() >= kCapacity) return std::nullopt;
  std::string ticket = request.request_id;
  entries_.insert_or_assign(ticket, std::move(request));
  return ticket;
}

std::optional<manager::PreparedCreation> CreationTickets::find(std::string_view ticket) const {
  const std::lock_guard guard(lock_);
  const auto it = entries_.find(ticket);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

}  // namespace velbrin::orchestrator_web
