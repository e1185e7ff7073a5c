#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ledger/ledger_error.h"
#include "ledger/ledger_state.h"
#include "manager_records/creation_receipt.h"
#include "manager_records/manager_settings.h"

namespace velbrin::manager {

namespace launch_budget {
struct Unspecified {
  friend bool operator==(const Unspecified&, const Unspecified&) = default;
};
struct Limited {
  std::uint64_t limit = 0;
  friend bool operator==(const Limited&, const Limited&) = default;
};
}  // namespace launch_budget
using NativeLaunchBudget = std::variant<launch_budget::Unspecified, launch_budget::Limited>;

// A Manager record in memory: its configuration and its ledger state.
struct WorkspaceSnapshot {
  std::uint32_t version = 3;
  std::optional<CreationReceipt> creation_receipt;
  // Absent only in a version-1 record as read, before the version and budget check.
  std::optional<NativeLaunchBudget> native_launch_budget = NativeLaunchBudget{};
  std::string id;
  ManagerSettings settings;
  std::uint64_t revision = 0;
  ManagerProjectMap projects;
  ManagerLedgerState ledger;
};

bool workspace_snapshot_equals(const WorkspaceSnapshot& a, const WorkspaceSnapshot& b);

// What the Manager core needs of the project catalog: its format version, the error of its own
// consistency check (rendered), and whether it holds a project.
class ProjectCatalogView {
 public:
  virtual ~ProjectCatalogView() = default;
  virtual std::uint32_t version() const = 0;
  virtual std::optional<std::string> validation_error() const = 0;
  virtual bool has_project(std::string_view project_id) const = 0;
};

ManagerResult<> find_linkable_project(const ProjectCatalogView& catalog, std::string_view project_id);
ManagerResult<> check_project_link(const WorkspaceSnapshot& record, std::string_view project_id,
                                   const ProjectCatalogView& catalog);

ManagerResult<std::string> parse_manager_id(std::string text);

ManagerResult<> validate_creation_request(const CreationReceipt& receipt);
ManagerResult<> validate_workspace_snapshot(const WorkspaceSnapshot& record);
// The same checks for a record whose ledger state was just rebuilt from its own decisions, without
// replaying them once more to prove that state.
ManagerResult<> validate_replayed_workspace_snapshot(const WorkspaceSnapshot& record);
ManagerResult<WorkspaceSnapshot> build_manager_record(std::string manager_id, CreationReceipt receipt,
                                                      const ProjectCatalogView* catalog);
enum class LedgerOrigin { unverified, replayed };
ManagerResult<WorkspaceSnapshot> check_workspace_version_budget(
    WorkspaceSnapshot record, LedgerOrigin origin = LedgerOrigin::unverified);
LedgerResult<> verify_ledger_replay(const ManagerLedgerState& state);
// The same proof for a state whose decisions begin with those of `proven`, a state already proven
// by replay: only the further decisions are replayed, on a copy of `proven`. Any other state is
// replayed whole.
LedgerResult<> verify_ledger_extension(const ManagerLedgerState& proven, const ManagerLedgerState& state);
// `validate_workspace_snapshot` for a record grown from `proven`, a record that passed it already.
ManagerResult<> validate_extended_workspace_snapshot(const WorkspaceSnapshot& proven,
                                                     const WorkspaceSnapshot& record);

namespace config_edit {
struct SetNativeLaunchBudget {
  NativeLaunchBudget budget;
};
struct SetNameAndAgent {
  std::string name;
  ManagerAgentKind agent = ManagerAgentKind::ClaudeCode;
};
struct LinkProject {
  std::string project_id;
  std::optional<ManagerAgentKind> agent;
};
struct UnlinkProject {
  std::string project_id;
};
}  // namespace config_edit
using ConfigurationEdit = std::variant<config_edit::SetNativeLaunchBudget, config_edit::SetNameAndAgent,
                                       config_edit::LinkProject, config_edit::UnlinkProject>;

// Applies all edits or none; the configuration revision rises by one only when something changed.
ManagerResult<> apply_configuration_change(WorkspaceSnapshot& record, std::uint64_t expected_revision,
                                           const std::vector<ConfigurationEdit>& edits,
                                           const ProjectCatalogView& catalog);

}  // namespace velbrin::manager
