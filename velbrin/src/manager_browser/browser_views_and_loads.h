#pragma once

// The records browser's vocabulary: the record views it shows, the actions the side panel offers,
// the requests its background loads answer and the statuses of failed loads.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "manager_json/json_value.h"
#include "manager_read/read_query.h"
#include "manager_read/read_response.h"

namespace velbrin::manager_browser {

using manager::MessageFilter;
// Where the shown page of a list view starts: after an id, or after a message sequence number.
using PageCursor = manager::ReadCursor;

inline constexpr std::uint64_t kPageLimit = 32;
inline constexpr std::size_t kHistoryLimit = 32;

namespace browser_view {
struct Overview {
  friend bool operator==(const Overview&, const Overview&) = default;
};
struct Goals {
  friend bool operator==(const Goals&, const Goals&) = default;
};
struct Goal {
  std::string goal_id;
  friend bool operator==(const Goal&, const Goal&) = default;
};
struct Tasks {
  std::optional<std::string> goal_id;
  friend bool operator==(const Tasks&, const Tasks&) = default;
};
// Without a revision the task's current revision is shown.
struct Task {
  std::string task_id;
  std::optional<std::uint64_t> revision;
  friend bool operator==(const Task&, const Task&) = default;
};
struct Runs {
  std::string task_id;
  friend bool operator==(const Runs&, const Runs&) = default;
};
struct Run {
  std::string run_id;
  friend bool operator==(const Run&, const Run&) = default;
};
struct Messages {
  std::optional<std::string> task_id;
  std::optional<std::string> run_id;
  MessageFilter filter = MessageFilter::all;
  friend bool operator==(const Messages&, const Messages&) = default;
};
struct Message {
  std::string message_id;
  friend bool operator==(const Message&, const Message&) = default;
};
}  // namespace browser_view
using BrowserView = std::variant<browser_view::Overview, browser_view::Goals, browser_view::Goal,
                                 browser_view::Tasks, browser_view::Task, browser_view::Runs,
                                 browser_view::Run, browser_view::Messages, browser_view::Message>;

namespace browser_action {
struct ChooseDirectory {
  friend bool operator==(const ChooseDirectory&, const ChooseDirectory&) = default;
};
struct CreateOrchestrator {
  friend bool operator==(const CreateOrchestrator&, const CreateOrchestrator&) = default;
};
struct AddLinkedProjects {
  friend bool operator==(const AddLinkedProjects&, const AddLinkedProjects&) = default;
};
struct SelectOrchestrator {
  std::string manager_id;
  friend bool operator==(const SelectOrchestrator&, const SelectOrchestrator&) = default;
};
struct OpenView {
  BrowserView view;
  friend bool operator==(const OpenView&, const OpenView&) = default;
};
struct Back {
  friend bool operator==(const Back&, const Back&) = default;
};
struct Refresh {
  friend bool operator==(const Refresh&, const Refresh&) = default;
};
struct NextPage {
  friend bool operator==(const NextPage&, const NextPage&) = default;
};
}  // namespace browser_action
using BrowserAction = std::variant<browser_action::ChooseDirectory, browser_action::CreateOrchestrator,
                                   browser_action::AddLinkedProjects, browser_action::SelectOrchestrator,
                                   browser_action::OpenView, browser_action::Back, browser_action::Refresh,
                                   browser_action::NextPage>;

// Why a load shows no page; the values are the codes the panel's texts are kept under.
enum class BrowserStatus : std::uint8_t {
  ReadFailed = 0,
  OrchestratorNotFound = 1,
  ViewTooLarge = 2,
  StateChanged = 3,
  RecordsDamaged = 4,
};

enum class DirectoryOrigin : std::uint8_t { Unset = 0, DefaultRegistry = 1, Chosen = 2 };

struct OrchestratorEntry {
  std::string id;
  std::string label;  // the Orchestrator's name once known, else its id
  friend bool operator==(const OrchestratorEntry&, const OrchestratorEntry&) = default;
};

struct BrowserPosition {
  std::optional<std::uint64_t> expected_revision;
  std::optional<PageCursor> cursor;
  BrowserView view;
  friend bool operator==(const BrowserPosition&, const BrowserPosition&) = default;
};

namespace browser_query {
// The request's position: its view, from its cursor, at its expected revision.
struct ReadView {
  friend bool operator==(const ReadView&, const ReadView&) = default;
};
struct ListOrchestrators {
  friend bool operator==(const ListOrchestrators&, const ListOrchestrators&) = default;
};
struct OpenDirectory {
  std::filesystem::path path;
  friend bool operator==(const OpenDirectory&, const OpenDirectory&) = default;
};
// The folder picker; never handed to the load job.
struct ChooseDirectory {
  friend bool operator==(const ChooseDirectory&, const ChooseDirectory&) = default;
};
}  // namespace browser_query
using BrowserQuery = std::variant<browser_query::ReadView, browser_query::ListOrchestrators,
                                  browser_query::OpenDirectory, browser_query::ChooseDirectory>;

// Everything one load needs, copied from the browser when it was asked for; an answer is applied
// only while the browser's current request still equals it.
struct BrowserRequest {
  BrowserQuery query;
  std::optional<std::filesystem::path> directory;
  std::optional<std::string> selected_orchestrator;
  BrowserPosition position;
  std::uint64_t request_stamp = 0;
  std::uint64_t request_generation = 0;
  DirectoryOrigin directory_origin = DirectoryOrigin::Unset;
  // The automatic listing of the default registry folder, which may not exist yet.
  bool default_listing = false;
  friend bool operator==(const BrowserRequest&, const BrowserRequest&) = default;
};

namespace load_result {
struct Failed {
  BrowserStatus status = BrowserStatus::ReadFailed;
  friend bool operator==(const Failed&, const Failed&) = default;
};
// The folder is one Orchestrator's own directory.
struct OrchestratorDirectory {
  std::filesystem::path path;
  OrchestratorEntry entry;
  friend bool operator==(const OrchestratorDirectory&, const OrchestratorDirectory&) = default;
};
// The folder holds the registry entries of Orchestrators, sorted by id.
struct Registry {
  std::filesystem::path path;
  std::vector<OrchestratorEntry> entries;
  friend bool operator==(const Registry&, const Registry&) = default;
};
struct RegistryMissing {
  std::filesystem::path path;
  friend bool operator==(const RegistryMissing&, const RegistryMissing&) = default;
};
struct Page {
  std::optional<PageCursor> next_cursor;
  manager_json::Value data;
  std::uint64_t config_revision = 0;
  std::uint64_t ledger_revision = 0;
  std::uint32_t view_version = 0;
  bool snapshot_only = false;
  friend bool operator==(const Page&, const Page&) = default;
};
}  // namespace load_result
using BrowserLoadResult =
    std::variant<load_result::Failed, load_result::OrchestratorDirectory, load_result::Registry,
                 load_result::RegistryMissing, load_result::Page>;

}  // namespace velbrin::manager_browser
