/*
 * Defines the two error variants of the ledger rules and the Manager core, the result types that
 * carry them, and short helpers for failing with a fixed sentence. A ledger error crosses into the
 * Manager whole, wrapped in one of the Manager's alternatives, so its kind and values stay
 * readable.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "base/expected.h"

namespace velbrin::manager {

// The error of every ledger rule.
namespace ledger_error {
struct StaleRevision {
  std::uint64_t expected = 0;
  std::uint64_t actual = 0;
  friend bool operator==(const StaleRevision&, const StaleRevision&) = default;
};
// One fixed English sentence.
struct Invalid {
  // Not owned: the text must outlive every copy of the error, as a string literal does.
  std::string_view sentence;
  friend bool operator==(const Invalid&, const Invalid&) = default;
};
}  // namespace ledger_error
using LedgerError = std::variant<ledger_error::StaleRevision, ledger_error::Invalid>;

// Without an argument the result carries no value on success, only the error on failure.
template <class T = void>
using LedgerResult = expected<T, LedgerError>;

// Names no value type, so the same call can be returned from functions with different
// `LedgerResult` types.
inline auto invalid(std::string_view sentence) { return fail(LedgerError(ledger_error::Invalid{sentence})); }

// The error of the Manager core.
namespace manager_error {
struct Invalid {
  std::string_view sentence;
  friend bool operator==(const Invalid&, const Invalid&) = default;
};
// Concerns the revision of the Manager configuration; a ledger revision mismatch arrives inside
// `Ledger`.
struct StaleRevision {
  std::uint64_t expected = 0;
  std::uint64_t actual = 0;
  friend bool operator==(const StaleRevision&, const StaleRevision&) = default;
};
struct Catalog {
  // Owned, unlike the sentence of `Invalid`, so it can hold text built at run time.
  std::string message;
  friend bool operator==(const Catalog&, const Catalog&) = default;
};
struct UnlinkedProject {
  std::string project_id;
  friend bool operator==(const UnlinkedProject&, const UnlinkedProject&) = default;
};
struct MissingProject {
  std::string project_id;
  friend bool operator==(const MissingProject&, const MissingProject&) = default;
};
struct LocalNativeLaunchBudgetExceeded {
  std::uint64_t limit = 0;
  std::uint64_t attempted = 0;
  std::uint64_t requested = 0;
  friend bool operator==(const LocalNativeLaunchBudgetExceeded&,
                         const LocalNativeLaunchBudgetExceeded&) = default;
};
struct Ledger {
  LedgerError error;
  friend bool operator==(const Ledger&, const Ledger&) = default;
};
}  // namespace manager_error
using ManagerError =
    std::variant<manager_error::Invalid, manager_error::StaleRevision, manager_error::Catalog,
                 manager_error::UnlinkedProject, manager_error::MissingProject,
                 manager_error::LocalNativeLaunchBudgetExceeded, manager_error::Ledger>;

template <class T = void>
using ManagerResult = expected<T, ManagerError>;

inline auto manager_invalid(std::string_view sentence) {
  return fail(ManagerError(manager_error::Invalid{sentence}));
}

// The texts users see.
std::string ledger_error_text(const LedgerError& error);
std::string manager_error_text(const ManagerError& error);

// The sentence of an `Invalid` error, or empty for the other variants.
std::string_view invalid_sentence(const LedgerError& error);
std::string_view invalid_sentence(const ManagerError& error);

}  // namespace velbrin::manager
