#include "ledger/ledger_error.h"

#include <fmt/format.h>

namespace velbrin::manager {

std::string ledger_error_text(const LedgerError& error) {
  if (const auto* stale = std::get_if<ledger_error::StaleRevision>(&error))
    return fmt::format("ledger revision {} does not match expected {}", stale->actual, stale->expected);
  return std::string(std::get<ledger_error::Invalid>(error).sentence);
}

std::string manager_error_text(const ManagerError& error) {
  struct Visitor {
    std::string operator()(const manager_error::Invalid& e) const { return std::string(e.sentence); }
    std::string operator()(const manager_error::StaleRevision& e) const {
      return fmt::format("Manager configuration revision {} does not match expected {}", e.actual,
                         e.expected);
    }
    std::string operator()(const manager_error::Catalog& e) const {
      return fmt::format("invalid project catalog: {}", e.message);
    }
    std::string operator()(const manager_error::UnlinkedProject& e) const {
      return fmt::format("project '{}' is not linked to this Manager", e.project_id);
    }
    std::string operator()(const manager_error::MissingProject& e) const {
      return fmt::format("linked project '{}' is missing from the catalog", e.project_id);
    }
    std::string operator()(const manager_error::LocalNativeLaunchBudgetExceeded& e) const {
      return fmt::format("local native launch budget {} exceeded: {} attempts already recorded, {} requested",
                         e.limit, e.attempted, e.requested);
    }
    std::string operator()(const manager_error::Ledger& e) const { return ledger_error_text(e.error); }
  };
  return std::visit(Visitor{}, error);
}

std::string_view invalid_sentence(const LedgerError& error) {
  const auto* invalid = std::get_if<ledger_error::Invalid>(&error);
  return invalid ? invalid->sentence : std::string_view();
}

std::string_view invalid_sentence(const ManagerError& error) {
  if (const auto* invalid = std::get_if<manager_error::Invalid>(&error)) return invalid->sentence;
  if (const auto* ledger = std::get_if<manager_error::Ledger>(&error)) return invalid_sentence(ledger->error);
  return {};
}

}  // namespace velbrin::manager
