/*
 * Keeps catalog snapshots in a queue under one lock; check searches it and hands out a copy, so a
 * later eviction cannot touch a snapshot in use.
 */
#include "orchestrator_web/catalog_tickets.h"

#include "os/unique_id.h"

namespace velbrin::orchestrator_web {

std::string CatalogTickets::issue(manager::CatalogSnapshot catalog) {
  std::string ticket = os::unique_id("web-catalog");
  const std::lock_guard guard(lock_);
  // With 64 held, the next issue drops the oldest, whose ticket then answers catalog_changed.
  if (entries_.size() == kCapacity) entries_.pop_front();
  entries_.emplace_back(ticket, std::move(catalog));
  return ticket;
}

expected<manager::CatalogSnapshot, std::string> CatalogTickets::check(std::string_view ticket) const {
  const std::lock_guard guard(lock_);
  for (const auto& [held, catalog] : entries_) {
    if (held == ticket) return catalog;
  }
  return fail(std::string("catalog_changed"));
}

}  // namespace velbrin::orchestrator_web
