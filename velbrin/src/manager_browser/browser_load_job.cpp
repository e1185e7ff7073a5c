/*
 * Answers one BrowserRequest with one BrowserLoadResult, using blocking reads of the file system
 * and the manager services. The query type picks the path: a view read turns the stored position
 * into a ReadQuery, while listing or opening a folder goes through a probe that tells a registry
 * from a single Orchestrator's own directory. Errors from the called services are mapped to a
 * BrowserStatus and returned as a Failed result. No state is kept between calls, so everything a
 * read depends on has to be in the request.
 */
#include "manager_browser/browser_load_job.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/overloaded.h"
#include "manager_probe/manager_folder_probe.h"
#include "manager_read/read_entry.h"
#include "manager_storage/local_directory.h"
#include "manager_storage/manager_discovery.h"
#include "manager_storage/manager_loading.h"

namespace velbrin::manager_browser {
namespace {

namespace fs = std::filesystem;
using load_result::Failed;

BrowserLoadResult failed(BrowserStatus status) { return Failed{status}; }

// A cursor of the other kind gives nullopt, the same answer as no cursor at all, which means the
// first page. read_view therefore runs cursor_fits before this is called.
std::optional<std::string> after_id(const std::optional<PageCursor>& cursor) {
  if (const auto* id = cursor ? std::get_if<manager::read_cursor::AfterId>(&*cursor) : nullptr)
    return id->after_id;
  return std::nullopt;
}

std::optional<std::uint64_t> after_sequence(const std::optional<PageCursor>& cursor) {
  if (const auto* at = cursor ? std::get_if<manager::read_cursor::AfterSequence>(&*cursor) : nullptr)
    return at->after_sequence;
  return std::nullopt;
}

// A cursor of the other kind than the view's pages cannot come from a page the browser showed.
bool cursor_fits(const BrowserPosition& position) {
  if (!position.cursor) return true;
  const bool sequence = std::holds_alternative<manager::read_cursor::AfterSequence>(*position.cursor);
  // Both sides must agree: AfterSequence with Messages passes, AfterId with Goals passes as false
  // == false, and AfterSequence with Goals is refused.
  return sequence == std::holds_alternative<browser_view::Messages>(position.view);
}

manager::ReadQuery read_query_of(const BrowserPosition& position) {
  // Built for every view but used by the lists paged by id. For Messages after_id yields nullopt
  // here, and the real position goes into the MessagePage below.
  const manager::IdPage ids{kPageLimit, after_id(position.cursor), position.expected_revision};
  namespace q = manager::read_query;
  return std::visit(
      Overloaded{
          [](const browser_view::Overview&) -> manager::ReadQuery { return q::Overview{}; },
          [&](const browser_view::Goals&) -> manager::ReadQuery { return q::Goals{ids}; },
          [](const browser_view::Goal& goal) -> manager::ReadQuery { return q::Goal{goal.goal_id}; },
          [&](const browser_view::Tasks& tasks) -> manager::ReadQuery {
            return q::Tasks{tasks.goal_id, std::nullopt, ids};
          },
          [](const browser_view::Task& task) -> manager::ReadQuery {
            return q::Task{task.task_id, task.revision};
          },
          [&](const browser_view::Runs& runs) -> manager::ReadQuery {
            return q::Runs{runs.task_id, ids};
          },
          [](const browser_view::Run& run) -> manager::ReadQuery { return q::Run{run.run_id}; },
          [&](const browser_view::Messages& messages) -> manager::ReadQuery {
            return q::Messages{messages.task_id, messages.run_id, messages.filter,
                               manager::MessagePage{kPageLimit, after_sequence(position.cursor),
                                                    position.expected_revision}};
          },
          [](const browser_view::Message& message) -> manager::ReadQuery {
            return q::Message{message.message_id};
          },
      },
      position.view);
}

BrowserStatus read_failure_status(manager::ReadErrorKind kind) {
  switch (kind) {
    case manager::ReadErrorKind::too_large:
      return BrowserStatus::ViewTooLarge;
    // A later page asked of a ledger that moved on: the browser starts the view again.
    case manager::ReadErrorKind::stale_revision:
      return BrowserStatus::StateChanged;
    // A refused query or an absent record is reported as damaged records, not as a failed read.
    case manager::ReadErrorKind::invalid_query:
    case manager::ReadErrorKind::not_found:
      return BrowserStatus::RecordsDamaged;
    case manager::ReadErrorKind::unavailable:
      break;
  }
  return BrowserStatus::ReadFailed;
}

// The registry that keeps the Orchestrator: the folder itself, or the one its own directory's
// registration names.
expected<fs::path, BrowserStatus> registry_root_of(const fs::path& directory) {
  // Two levels of answer: an error means the lookup itself failed, while an empty optional means
  // no registration was found and the directory is taken as the registry.
  auto located = manager::locate_manager_registration(directory);
  if (!located) return fail(BrowserStatus::ReadFailed);
  if (*located) return (*located)->registry_root;
  return directory;
}

BrowserLoadResult read_view(const BrowserRequest& request) {
  // Checked before any lookup. Without the cursor check a mismatched cursor would silently read
  // the first page.
  if (!request.directory || !request.selected_orchestrator || !cursor_fits(request.position))
    return failed(BrowserStatus::RecordsDamaged);
  auto root = registry_root_of(*request.directory);
  if (!root) return failed(root.error());
  auto response =
      manager::handle_manager_read(*root, *request.selected_orchestrator, read_query_of(request.position));
  if (!response) return failed(read_failure_status(response.error().kind));
  return load_result::Page{std::move(response->next_cursor), std::move(response->data),
                           response->config_revision,        response->ledger_revision,
                           response->view_version,           response->snapshot_only};
}

BrowserLoadResult named_registry(const manager_probe::RegistryIds& registry) {
  // An empty registry is a failure for a chosen folder, while a plain listing returns it as a
  // Registry with no entries.
  if (registry.ids.empty()) return failed(BrowserStatus::OrchestratorNotFound);
  std::vector<OrchestratorEntry> entries;
  for (const std::string& id : registry.ids) {
    auto manager = manager::open_manager(registry.folder, id);
    // One Orchestrator that cannot be opened fails the whole folder; the entries gathered so far
    // are dropped.
    if (!manager) return failed(BrowserStatus::RecordsDamaged);
    entries.push_back(OrchestratorEntry{id, manager->settings.name});
  }
  return load_result::Registry{registry.folder, std::move(entries)};
}

// What the folder holds. A chosen folder (`named`) needs at least one Orchestrator, each opened
// for its name; a listing takes the registry's ids as they are.
BrowserLoadResult inspect_folder(const fs::path& folder, bool named) {
  // Filled by the lookup below as a side result. The registration handed to the probe carries just
  // the path, but the returned entry also needs the manager's id and name.
  std::optional<manager::LocatedManager> located;
  const manager_probe::RegistrationLookup locate =
      [&located](
          const fs::path& at) -> expected<std::optional<manager_probe::ManagerRegistration>, std::string> {
    auto found = manager::locate_manager_registration(at);
    if (!found) return fail(std::string("unreadable registration"));
    if (!*found) return std::optional<manager_probe::ManagerRegistration>();
    located = std::move(**found);
    return std::optional<manager_probe::ManagerRegistration>(manager_probe::ManagerRegistration{at});
  };
  auto probe = manager_probe::probe_manager_folder(folder, locate);
  // The probe's error is converted by value, so its numbers have to line up with those of
  // BrowserStatus.
  if (!probe) return failed(static_cast<BrowserStatus>(probe.error()));
  if (std::holds_alternative<manager_probe::ManagerRegistration>(*probe) && located) {
    const auto& registration = std::get<manager_probe::ManagerRegistration>(*probe);
    return load_result::OrchestratorDirectory{
        registration.path, OrchestratorEntry{located->summary.manager_id, located->summary.name}};
  }
  // std::get throws on the wrong alternative, so this relies on a registration answer having come
  // through the lookup above, which fills located.
  const auto& registry = std::get<manager_probe::RegistryIds>(*probe);
  if (named) return named_registry(registry);
  std::vector<OrchestratorEntry> entries;
  // The id doubles as the label, which spares opening each Orchestrator. A loaded page that brings
  // a manager name replaces the label later.
  for (const std::string& id : registry.ids) entries.push_back(OrchestratorEntry{id, id});
  return load_result::Registry{registry.folder, std::move(entries)};
}

// The default registry folder may not exist until the first Orchestrator is created; its parent
// is held by identity while the absence is checked, so the reported place is the one looked at.
BrowserLoadResult list_default_registry(const fs::path& folder) {
  if (!folder.is_absolute()) return failed(BrowserStatus::RecordsDamaged);
  auto parent = manager::claim_local_directory_identity(folder.parent_path());
  if (!parent) return failed(BrowserStatus::ReadFailed);
  struct stat info {};
  // lstat does not follow a final symbolic link, so a dangling link counts as present and goes to
  // inspect_folder instead of being reported missing.
  if (::lstat(folder.c_str(), &info) == 0) return inspect_folder(folder, false);
  // Only ENOENT counts as absence; a permission error, for example, is a failed read.
  if (errno != ENOENT) return failed(BrowserStatus::ReadFailed);
  const fs::path rebuilt = fs::path(parent->identity.canonical_at_claim) / folder.filename();
  // Has to follow the lstat: a parent replaced in between would make the observed absence belong
  // to another place.
  if (!manager::verify_local_directory_identity(*parent)) return failed(BrowserStatus::ReadFailed);
  return load_result::RegistryMissing{rebuilt};
}

}  // namespace

BrowserLoadResult browser_load_job(BrowserRequest request) {
  return std::visit(
      Overloaded{
          [&](const browser_query::ReadView&) { return read_view(request); },
          [&](const browser_query::ListOrchestrators&) {
            if (!request.directory) return failed(BrowserStatus::ReadFailed);
            // Only a default listing may answer RegistryMissing; the same folder listed without
            // the flag goes straight to the probe.
            if (request.default_listing) return list_default_registry(*request.directory);
            return inspect_folder(*request.directory, false);
          },
          [](const browser_query::OpenDirectory& open) { return inspect_folder(open.path, true); },
          [](const browser_query::ChooseDirectory&) { return failed(BrowserStatus::RecordsDamaged); },
      },
      request.query);
}

}  // namespace velbrin::manager_browser
