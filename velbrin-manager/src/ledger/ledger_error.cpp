/*
 * Turns ledger and Manager errors into text in two forms: plain sentences for users, and a
 * structural form with variant and field names, on one line or indented. In both forms a Manager
 * error that wraps a ledger error passes it on to the matching ledger function. The structural
 * form hands down a depth so that nested lines are indented correctly.
 */
#include "ledger/ledger_error.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "base/debug_literal.h"

namespace velbrin::manager {

std::string ledger_error_text(const LedgerError& error) {
  if (const auto* stale = std::get_if<ledger_error::StaleRevision>(&error))
    return fmt::format("ledger revision {} does not match expected {}", stale->actual, stale->expected);
  // With two alternatives in the variant, `std::get` cannot throw here. The view is copied into a
  // string the caller owns.
  return std::string(std::get<ledger_error::Invalid>(error).sentence);
}

std::string manager_error_text(const ManagerError& error) {
  // `std::visit` needs an overload for every alternative, so a new `ManagerError` variant does not
  // compile until it has a text here.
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
  // The returned view points at the sentence's own storage, not into `error`, so it stays usable
  // after the error object is gone.
  return invalid ? invalid->sentence : std::string_view();
}

std::string_view invalid_sentence(const ManagerError& error) {
  if (const auto* invalid = std::get_if<manager_error::Invalid>(&error)) return invalid->sentence;
  // Looks through the wrapper, so an `Invalid` from a ledger rule yields its sentence here too,
  // while a wrapped stale revision yields an empty view.
  if (const auto* ledger = std::get_if<manager_error::Ledger>(&error)) return invalid_sentence(ledger->error);
  return {};
}

namespace {

// The alternate form puts the literal on its own line with a trailing comma. Its indentation is
// fixed for the outermost level, so nested errors cannot use it.
std::string tuple(std::string_view name, std::string_view text, bool alternate) {
  if (alternate) return fmt::format("{}(\n    {},\n)", name, debug_literal(text));
  return fmt::format("{}({})", name, debug_literal(text));
}

// Expected 3 and actual 5 give "StaleRevision { expected: 3, actual: 5 }" on one line.
std::string fields(std::string_view name,
                   const std::vector<std::pair<std::string_view, std::string>>& members, bool alternate,
                   int depth = 0) {
  // Applies to the members and the closing brace but not to the name, whose place on the line the
  // caller has already set. At depth 1 members stand 8 spaces in and the brace 4.
  const std::string indent(static_cast<std::size_t>(depth) * 4, ' ');
  std::string out = std::string(name) + " {";
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (alternate) {
      out += fmt::format("\n{}    {}: {},", indent, members[i].first, members[i].second);
    } else {
      out += fmt::format("{} {}: {}", i == 0 ? "" : ",", members[i].first, members[i].second);
    }
  }
  return out + (alternate ? "\n" + indent + "}" : " }");
}

std::string fmt_ledger_error(const LedgerError& error, bool alternate, int depth) {
  if (const auto* stale = std::get_if<ledger_error::StaleRevision>(&error))
    return fields("StaleRevision",
                  {{"expected", std::to_string(stale->expected)}, {"actual", std::to_string(stale->actual)}},
                  alternate, depth);
  const std::string_view sentence = std::get<ledger_error::Invalid>(error).sentence;
  if (!alternate) return tuple("Invalid", sentence, false);
  // Follows the layout of `tuple` but shifts it by `depth`: at depth 1 the sentence is 8 spaces in
  // and the closing parenthesis 4.
  const std::string indent(static_cast<std::size_t>(depth) * 4, ' ');
  return fmt::format("Invalid(\n{}    {},\n{})", indent, debug_literal(sentence), indent);
}

}  // namespace

std::string fmt_manager_error(const ManagerError& error, bool alternate) {
  using namespace manager_error;
  if (const auto* e = std::get_if<Invalid>(&error)) return tuple("Invalid", e->sentence, alternate);
  if (const auto* e = std::get_if<StaleRevision>(&error))
    return fields("StaleRevision",
                  {{"expected", std::to_string(e->expected)}, {"actual", std::to_string(e->actual)}},
                  alternate);
  if (const auto* e = std::get_if<Catalog>(&error)) return tuple("Catalog", e->message, alternate);
  if (const auto* e = std::get_if<UnlinkedProject>(&error))
    return tuple("UnlinkedProject", e->project_id, alternate);
  if (const auto* e = std::get_if<MissingProject>(&error))
    return tuple("MissingProject", e->project_id, alternate);
  if (const auto* e = std::get_if<LocalNativeLaunchBudgetExceeded>(&error))
    return fields("LocalNativeLaunchBudgetExceeded",
                  {{"limit", std::to_string(e->limit)},
                   {"attempted", std::to_string(e->attempted)},
                   {"requested", std::to_string(e->requested)}},
                  alternate);
  // The last alternative is taken without a test, so a new variant needs its own branch above or
  // `std::get` throws at run time.
  const LedgerError& ledger = std::get<manager_error::Ledger>(error).error;
  if (!alternate) return "Ledger(" + fmt_ledger_error(ledger, false, 0) + ")";
  // The four spaces written here indent the first line of the inner error; depth 1 makes its other
  // lines match.
  return "Ledger(\n    " + fmt_ledger_error(ledger, true, 1) + ",\n)";
}

}  // namespace velbrin::manager
