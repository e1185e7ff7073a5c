/*
 * Builds, validates and changes workspace records. Validation comes in layers: the field rules in
 * validate_replayed_workspace_snapshot cover version, budget, receipt and links, and the ledger is
 * then proven either by replaying its decisions from the start or by extending a state that was
 * proven before. New records come from build_manager_record, records that were read pass through
 * check_workspace_version_budget, and later edits go through apply_configuration_change, which
 * leaves the ledger alone. Failures are returned as results, and the first broken rule decides the
 * message.
 */
#include "ledger/workspace_record.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <set>

#include "ledger/decision.h"
#include "ledger/ledger_text.h"
#include "ledger/replay.h"
#include "manager_records/home_location.h"

namespace velbrin::manager {
namespace {

// A missing budget and an explicit Unspecified count as the same here;
// check_workspace_version_budget is where the difference matters.
bool is_unspecified(const std::optional<NativeLaunchBudget>& budget) {
  return !budget || std::holds_alternative<launch_budget::Unspecified>(*budget);
}

bool platform_absolute(const std::filesystem::path& path) { return path.is_absolute(); }

// Accepts 1 to 128 ASCII letters, digits, underscores and hyphens. The ranges are spelled out, so
// the locale has no influence.
bool is_request_id(std::string_view id) {
  return !id.empty() && id.size() <= 128 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// Exactly 64 hexadecimal digits, lower case only: the same digits with an upper-case A are
// refused.
bool is_fingerprint(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// A repeated project id would let the last agent win, but both callers run
// validate_creation_request first, which refuses repeats.
ManagerProjectMap initial_project_map(const CreationReceipt& receipt) {
  ManagerProjectMap map;
  for (const CreationProject& project : receipt.request.initial_projects)
    map.insert_or_assign(project.project_id, ManagerProject{project.agent});
  return map;
}

ManagerResult<> validate_receipt_fields(const WorkspaceSnapshot& m, const CreationReceipt& receipt) {
  if (auto ok = validate_creation_request(receipt); !ok) return ok;
  // The workspace must equal the resolved one at any revision, not just the first, and
  // apply_configuration_change accordingly offers no edit for it.
  if (m.revision < receipt.initial_configuration_revision ||
      !paths_equal(m.settings.workspace.native(), receipt.resolved_workspace.native()))
    return manager_invalid("Manager configuration differs from creation result");
  // While the record is still at its initial revision, name, agent, projects and budget must be
  // exactly what creation produced. Once an edit has raised the revision from 0 to 1 they may
  // differ, and this comparison no longer applies.
  if (m.revision == receipt.initial_configuration_revision) {
    const CreationSettings& requested = receipt.request.settings;
    if (m.settings.name != requested.name || m.settings.agent != requested.agent ||
        m.projects != initial_project_map(receipt) || !is_unspecified(m.native_launch_budget))
      return manager_invalid("initial Manager configuration differs from creation receipt");
  }
  return {};
}

}  // namespace

bool workspace_snapshot_equals(const WorkspaceSnapshot& a, const WorkspaceSnapshot& b) {
  return a.version == b.version && a.creation_receipt == b.creation_receipt &&
         a.native_launch_budget == b.native_launch_budget && a.id == b.id && a.settings == b.settings &&
         a.revision == b.revision && a.projects == b.projects && ledger_state_equals(a.ledger, b.ledger);
}

ManagerResult<> find_linkable_project(const ProjectCatalogView& catalog, std::string_view project_id) {
  // The order decides the message: an old catalog version is reported before a validation error,
  // and both before a missing project, so the id is looked up only in a catalog that passed its
  // own validation.
  if (catalog.version() != 2) return manager_invalid("save the project catalog as v2 before linking");
  if (auto error = catalog.validation_error())
    return fail(ManagerError(manager_error::Catalog{std::move(*error)}));
  if (!catalog.has_project(project_id))
    return fail(ManagerError(manager_error::MissingProject{std::string(project_id)}));
  return {};
}

ManagerResult<> check_project_link(const WorkspaceSnapshot& record, std::string_view project_id,
                                   const ProjectCatalogView& catalog) {
  // The record is asked first, so a project that is not linked is reported as such even when the
  // catalog has problems of its own.
  if (!record.projects.contains(std::string(project_id)))
    return fail(ManagerError(manager_error::UnlinkedProject{std::string(project_id)}));
  return find_linkable_project(catalog, project_id);
}

ManagerResult<std::string> parse_manager_id(std::string text) {
  if (!is_manager_id(text)) return manager_invalid("invalid Manager ID");
  return text;
}

// Checks the receipt by itself, without a record or a catalog at hand. Both workspace paths, the
// requested and the resolved one, must be absolute, and the initial revision must be 0.
ManagerResult<> validate_creation_request(const CreationReceipt& receipt) {
  if (!is_request_id(receipt.request_id)) return manager_invalid("invalid Manager creation request ID");
  if (is_blank(receipt.request.settings.name)) return manager_invalid("empty Manager field");
  if (!platform_absolute(receipt.request.settings.workspace))
    return manager_invalid("Manager workspace must be absolute");
  if (!platform_absolute(receipt.resolved_workspace) || receipt.initial_configuration_revision != 0)
    return manager_invalid("invalid Manager creation result");
  if (!receipt.request.initial_projects.empty()) {
    // The set holds views into the receipt's own strings, which stay alive and unchanged during
    // the loop.
    std::set<std::string_view> seen;
    for (const CreationProject& project : receipt.request.initial_projects) {
      if (is_blank(project.project_id)) return manager_invalid("empty Manager field");
      if (!seen.insert(project.project_id).second)
        return manager_invalid("duplicate initial Manager project");
    }
    if (!receipt.catalog) return manager_invalid("initial Manager projects require a catalog source");
  }
  // A catalog source may be present without any initial projects, and its path and fingerprint are
  // checked then too.
  if (receipt.catalog &&
      (!platform_absolute(receipt.catalog->path) || !is_fingerprint(receipt.catalog->fingerprint)))
    return manager_invalid("invalid creation catalog source");
  return {};
}

// Checks everything except whether the ledger state follows from its decisions. Call it alone only
// when that is already established, as it is for a state just rebuilt from those decisions.
ManagerResult<> validate_replayed_workspace_snapshot(const WorkspaceSnapshot& m) {
  if (m.version < 1 || m.version > 3) return manager_invalid("invalid Manager workspace schema/budget");
  // Version 1 has no place for a limit. An explicit Unspecified passes, because
  // check_workspace_version_budget fills that value in for version 1 records.
  if (m.version == 1 && !is_unspecified(m.native_launch_budget))
    return manager_invalid("invalid Manager workspace schema/budget");
  // Together with the next test this ties the two both ways: a version 3 record must have a
  // receipt, and versions 1 and 2 must not.
  if (m.version < 3 && m.creation_receipt)
    return manager_invalid("Manager creation receipt requires workspace version three");
  if (m.version == 3) {
    if (!m.creation_receipt)
      return manager_invalid("Manager creation receipt requires workspace version three");
    if (auto ok = validate_receipt_fields(m, *m.creation_receipt); !ok) return ok;
  }
  if (is_blank(m.settings.name)) return manager_invalid("empty Manager field");
  if (!platform_absolute(m.settings.workspace)) return manager_invalid("Manager workspace must be absolute");
  for (const auto& [id, project] : m.projects)
    if (is_blank(id)) return manager_invalid("empty Manager field");
  // Runs without a protocol are skipped; where there is one, it must name this very record as its
  // manager.
  for (const auto& [id, run] : m.ledger.runs)
    if (run.protocol && run.protocol->manager_id != m.id)
      return manager_invalid("Worker protocol belongs to another Manager");
  return {};
}

ManagerResult<> validate_workspace_snapshot(const WorkspaceSnapshot& m) {
  if (auto ok = validate_replayed_workspace_snapshot(m); !ok) return ok;
  if (auto ok = verify_ledger_replay(m.ledger); !ok)
    return fail(ManagerError(manager_error::Ledger{ok.error()}));
  return {};
}

// Takes proven as a correct starting point and does not check it again. A caller must pass a
// record whose ledger was verified earlier, or a wrong state would be carried over into the
// result.
ManagerResult<> validate_extended_workspace_snapshot(const WorkspaceSnapshot& proven,
                                                     const WorkspaceSnapshot& m) {
  if (auto ok = validate_replayed_workspace_snapshot(m); !ok) return ok;
  if (auto ok = verify_ledger_extension(proven.ledger, m.ledger); !ok)
    return fail(ManagerError(manager_error::Ledger{ok.error()}));
  return {};
}

ManagerResult<WorkspaceSnapshot> build_manager_record(std::string manager_id, CreationReceipt receipt,
                                                      const ProjectCatalogView* catalog) {
  if (auto ok = validate_creation_request(receipt); !ok) return fail(std::move(ok.error()));
  if (receipt.catalog) {
    // The receipt's catalog source and the catalog argument must be given together or not at all;
    // either one alone is refused.
    if (!catalog || catalog->version() != 2)
      return manager_invalid("creation catalog does not match receipt source");
    if (auto error = catalog->validation_error())
      return fail(ManagerError(manager_error::Catalog{std::move(*error)}));
    for (const CreationProject& project : receipt.request.initial_projects)
      if (auto ok = find_linkable_project(*catalog, project.project_id); !ok)
        return fail(std::move(ok.error()));
  } else if (catalog) {
    return manager_invalid("creation catalog does not match receipt source");
  }
  WorkspaceSnapshot record;
  record.version = 3;
  record.native_launch_budget = launch_budget::Unspecified{};
  record.id = std::move(manager_id);
  // The settings take the resolved workspace, not the requested path, because
  // validate_receipt_fields later compares the record with the resolved one.
  record.settings = ManagerSettings{receipt.request.settings.name, receipt.resolved_workspace,
                                    receipt.request.settings.agent};
  record.revision = receipt.initial_configuration_revision;
  record.projects = initial_project_map(receipt);
  // Moved last, since the settings, revision and projects above are still read from the receipt.
  record.creation_receipt = std::move(receipt);
  if (auto ok = validate_workspace_snapshot(record); !ok) return fail(std::move(ok.error()));
  return record;
}

// Expects the budget as it was stored. A version 1 record must have none, not even Unspecified,
// and leaves with Unspecified filled in, so passing the result through a second time would be
// refused.
ManagerResult<WorkspaceSnapshot> check_workspace_version_budget(WorkspaceSnapshot record,
                                                                LedgerOrigin origin) {
  if (record.version == 1) {
    if (record.native_launch_budget)
      return manager_invalid("version-one workspace cannot contain a native launch budget");
    record.native_launch_budget = launch_budget::Unspecified{};
  } else if (record.version == 2 || record.version == 3) {
    if (!record.native_launch_budget)
      return manager_invalid("workspace versions two and three require an explicit native launch budget");
  } else {
    return manager_invalid("unsupported Manager workspace version");
  }
  // A replayed ledger was just built from its decisions, so replaying it again would add nothing;
  // with another origin the full check runs.
  auto ok = origin == LedgerOrigin::replayed ? validate_replayed_workspace_snapshot(record)
                                             : validate_workspace_snapshot(record);
  if (!ok) return fail(std::move(ok.error()));
  return record;
}

// Rebuilds a state from a copy of the decisions alone and compares it with the given one, so a
// state edited without a matching decision is detected. The format version is derived from the
// decisions because the state supplies none here.
LedgerResult<> verify_ledger_replay(const ManagerLedgerState& state) {
  LedgerSnapshot snapshot;
  snapshot.decisions = state.decisions;
  snapshot.version = required_ledger_format(snapshot.decisions);
  auto replayed = replay_ledger(std::move(snapshot));
  if (!replayed) return fail(std::move(replayed.error()));
  if (!ledger_state_equals(*replayed, state))
    return invalid("ledger state disagrees with committed decisions");
  return {};
}

LedgerResult<> verify_ledger_extension(const ManagerLedgerState& proven, const ManagerLedgerState& state) {
  const auto& held = proven.decisions;
  const auto& now = state.decisions;
  // The size test must come first, as std::equal would otherwise read past the end of now. If the
  // proven decisions are not an exact prefix, the shortcut does not hold and the whole ledger is
  // replayed.
  if (now.size() < held.size() || !std::equal(held.begin(), held.end(), now.begin()))
    return verify_ledger_replay(state);
  // Works on a clone so that proven stays as it was. With 3 proven decisions and 5 now, only those
  // at indexes 3 and 4 are applied.
  ManagerLedgerState replayed = clone_ledger_state(proven);
  for (std::size_t i = held.size(); i < now.size(); ++i) {
    // An event that already has an outcome may not be decided twice; this also catches a repeat
    // among the new decisions, provided applying one records its outcome.
    if (replayed.outcomes.contains(now[i].source_event)) return invalid("duplicate journal event");
    if (auto applied = apply_decision_rebuilding(replayed, now[i]); !applied)
      return fail(std::move(applied.error()));
  }
  // The first held.size() decisions were compared above, and that count is handed to the
  // comparison.
  if (!ledger_state_equals(replayed, state, held.size()))
    return invalid("ledger state disagrees with committed decisions");
  return {};
}

ManagerResult<> apply_configuration_change(WorkspaceSnapshot& record, std::uint64_t expected_revision,
                                           const std::vector<ConfigurationEdit>& edits,
                                           const ProjectCatalogView& catalog) {
  // The caller states which revision its edits were based on; if the record has moved on, nothing
  // is applied and both numbers are reported.
  if (record.revision != expected_revision)
    return fail(ManagerError(manager_error::StaleRevision{expected_revision, record.revision}));
  // Only the configuration changes here; the ledger is never copied.
  std::optional<NativeLaunchBudget> budget = record.native_launch_budget;
  // Edits work on copies, so an error halfway through the list leaves the record untouched.
  ManagerSettings settings = record.settings;
  ManagerProjectMap projects = record.projects;
  // Edits take effect in order and see the earlier ones: linking a project and then unlinking it
  // in the same list works, and the last budget set wins.
  for (const ConfigurationEdit& edit : edits) {
    if (const auto* e = std::get_if<config_edit::SetNativeLaunchBudget>(&edit)) {
      budget = e->budget;
    } else if (const auto* e = std::get_if<config_edit::SetNameAndAgent>(&edit)) {
      if (is_blank(e->name)) return manager_invalid("empty Manager field");
      settings.name = e->name;
      settings.agent = e->agent;
    } else if (const auto* e = std::get_if<config_edit::LinkProject>(&edit)) {
      if (auto ok = find_linkable_project(catalog, e->project_id); !ok) return ok;
      projects.insert_or_assign(e->project_id, ManagerProject{e->agent});
    } else {
      const auto& unlink = std::get<config_edit::UnlinkProject>(edit);
      // Unlinking does not consult the catalog, so a project that has vanished from it can still
      // be removed.
      if (projects.erase(unlink.project_id) == 0)
        return fail(ManagerError(manager_error::UnlinkedProject{unlink.project_id}));
    }
  }
  const NativeLaunchBudget settled = budget.value_or(NativeLaunchBudget{});
  const NativeLaunchBudget current = record.native_launch_budget.value_or(NativeLaunchBudget{});
  // Edits that change nothing in the end succeed without a new revision. This comes before the
  // overflow test, so they succeed even at the highest revision.
  if (settled == current && settings == record.settings && projects == record.projects) return {};
  if (record.revision == std::numeric_limits<std::uint64_t>::max())
    return manager_invalid("Manager configuration revision overflow");
  // Versions 1 and 2 end up as 2, the first version that stores a budget. Version 3 stays, since
  // lowering it would clash with its creation receipt.
  if (record.version < 3) record.version = 2;
  record.native_launch_budget = settled;
  record.settings = std::move(settings);
  record.projects = std::move(projects);
  record.revision += 1;
  return {};
}

}  // namespace velbrin::manager
