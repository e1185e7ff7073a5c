#pragma once

// The Orchestrator setup form of a window's Orchestrators panel: what it works on, the elements a
// click, an edit or a key submits, the requests it hands to its background job and what the job
// answers, and the form's own state. The rules that change the state are in
// orchestrator/setup_form.h.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "manager_records/creation_receipt.h"

namespace velbrin::orchestrator_setup {

// The preferred agent choices of the form, in their drawn order.
inline constexpr std::uint8_t kSetupAgentCount = 3;
// Projects the form lists at most.
inline constexpr std::size_t kSetupProjectLimit = 128;

// What a form element submits; the variant's index is the element's code.
namespace setup_element {
struct Close {  // the "Back" button; Escape sends it too
  friend bool operator==(const Close&, const Close&) = default;
};
struct Focus {  // a press anywhere in the form: the panel takes the keyboard
  friend bool operator==(const Focus&, const Focus&) = default;
};
struct Name {
  std::string text;
  friend bool operator==(const Name&, const Name&) = default;
};
struct Directory {
  std::string text;
  friend bool operator==(const Directory&, const Directory&) = default;
};
struct ChooseDirectory {
  friend bool operator==(const ChooseDirectory&, const ChooseDirectory&) = default;
};
struct Agent {
  std::uint8_t agent = 0;  // 0 Claude Code, 1 Codex, 2 OpenCode
  friend bool operator==(const Agent&, const Agent&) = default;
};
struct Project {
  std::string id;
  friend bool operator==(const Project&, const Project&) = default;
};
struct Reload {
  friend bool operator==(const Reload&, const Reload&) = default;
};
struct Save {
  friend bool operator==(const Save&, const Save&) = default;
};
struct Retry {
  friend bool operator==(const Retry&, const Retry&) = default;
};
// The two text fields as keyboard focus targets.
struct NameField {
  friend bool operator==(const NameField&, const NameField&) = default;
};
struct DirectoryField {
  friend bool operator==(const DirectoryField&, const DirectoryField&) = default;
};
}  // namespace setup_element
using SetupElement =
    std::variant<setup_element::Close, setup_element::Focus, setup_element::Name, setup_element::Directory,
                 setup_element::ChooseDirectory, setup_element::Agent, setup_element::Project,
                 setup_element::Reload, setup_element::Save, setup_element::Retry, setup_element::NameField,
                 setup_element::DirectoryField>;

// What the form works on: the Orchestrator directory the panel shows (the registry of
// Orchestrators), the project catalog when it is the default one, and in add-projects mode the
// Orchestrator that gains projects.
struct SetupTarget {
  std::filesystem::path registry;
  std::string registry_label;
  std::optional<std::filesystem::path> catalog;
  std::optional<std::string> manager_id;
  friend bool operator==(const SetupTarget&, const SetupTarget&) = default;
};

// A new Orchestrator; its request ID makes a retried save find the first one's result.
struct SetupCreation {
  std::string request_id;
  manager::CreationSettings settings;
  std::vector<std::string> project_ids;
  std::optional<manager::CreationCatalogSource> catalog;
  friend bool operator==(const SetupCreation&, const SetupCreation&) = default;
};
// More projects linked to an existing Orchestrator at the configuration revision the form loaded.
struct SetupLinks {
  std::string manager_id;
  std::uint64_t expected_revision = 0;
  std::vector<std::string> project_ids;
  manager::CreationCatalogSource catalog;
  friend bool operator==(const SetupLinks&, const SetupLinks&) = default;
};
struct SetupSave {
  SetupTarget target;
  std::variant<SetupCreation, SetupLinks> change;
  friend bool operator==(const SetupSave&, const SetupSave&) = default;
};

enum class SetupRequestKind : std::uint8_t { Load = 0, Save = 1, ChooseDirectory = 2 };

// One piece of work of the form; an answer counts only for the very request it was made for.
struct SetupRequest {
  SetupTarget target;
  std::uint64_t stamp = 0;
  std::uint64_t generation = 0;
  SetupRequestKind kind = SetupRequestKind::Load;
  bool retry = false;
  std::optional<SetupSave> save;
  friend bool operator==(const SetupRequest&, const SetupRequest&) = default;
};

// A project of the catalog as the form lists it.
struct SetupCatalogProject {
  std::string id;
  std::string name;
  std::string location;
  friend bool operator==(const SetupCatalogProject&, const SetupCatalogProject&) = default;
};

// What a load found. The Orchestrator's own values come only when the form adds projects to one.
struct SetupLoaded {
  std::optional<std::string> name;
  std::optional<std::string> directory;  // display form
  std::optional<std::uint8_t> agent;
  std::vector<std::string> linked;  // project IDs the Orchestrator links
  std::uint64_t configuration_revision = 0;
  // The catalog's projects, present only when it was read; then its source too.
  std::optional<std::vector<SetupCatalogProject>> catalog;
  std::optional<manager::CreationCatalogSource> catalog_source;
  // Why the catalog is missing: 0 without a catalog, 6 when it lists too many projects, or the
  // form's code for the read failure; none when it was read.
  std::optional<std::uint8_t> catalog_code;
  friend bool operator==(const SetupLoaded&, const SetupLoaded&) = default;
};

// A save that went through.
struct SetupSaved {
  std::filesystem::path registry;
  std::string manager_id;
  bool links_only = false;
  friend bool operator==(const SetupSaved&, const SetupSaved&) = default;
};

// A failure of the job, by the storage's setup failure kind (0..11).
struct SetupFailure {
  std::uint8_t kind = 0;
  friend bool operator==(const SetupFailure&, const SetupFailure&) = default;
};
// The job ended without telling what happened.
struct SetupNoResult {
  friend bool operator==(const SetupNoResult&, const SetupNoResult&) = default;
};
using SetupResult = std::variant<SetupNoResult, SetupLoaded, SetupSaved, SetupFailure>;

// The setup job's answer to one request.
struct SetupJobAnswer {
  SetupRequest request;
  SetupResult result;
  friend bool operator==(const SetupJobAnswer&, const SetupJobAnswer&) = default;
};

// How the keyboard moves through the form; the focus query's answer names it.
enum class SetupFocusMove : std::uint8_t { Forward = 0, Backward = 1, Activate = 2 };

enum class SetupStatus : std::uint8_t { Loading = 0, Ready = 1, Saving = 2, SaveUnknown = 3 };

struct SetupProject {
  std::string id;
  std::string name;
  std::string location;
  bool linked = false;    // the Orchestrator links it already
  bool selected = false;  // its check box
  friend bool operator==(const SetupProject&, const SetupProject&) = default;
};

struct SetupFormState {
  bool open = false;
  std::uint64_t setup_generation = 1;
  bool setup_exhausted = false;  // the generation cannot rise any more: no element is accepted
  std::uint64_t setup_stamp = 0;
  bool add_projects_mode = false;
  std::string name_text;
  std::string directory_text;
  std::uint8_t preferred_agent = 0;
  std::vector<SetupProject> projects;
  bool catalog_ready = false;
  SetupStatus setup_status = SetupStatus::Ready;
  std::optional<std::uint8_t> setup_error;  // code 0..8 of the shown failure
  bool reload_required = false;
  std::optional<std::uint64_t> expected_revision;
  std::optional<SetupTarget> setup_target;
  std::optional<manager::CreationCatalogSource> catalog_source;
  std::optional<SetupElement> highlight;
  std::optional<SetupRequest> current_request;
  std::optional<SetupRequest> queued_request;
  std::optional<SetupRequest> in_flight_request;
  std::optional<SetupRequest> dialog_request;
  std::optional<SetupSave> pending_save;  // kept while its result is unknown; Retry sends it again
};

// Follow-up work of a form rule.
namespace setup_outcome {
struct None {
  friend bool operator==(const None&, const None&) = default;
};
struct RunJob {
  SetupRequest request;
  friend bool operator==(const RunJob&, const RunJob&) = default;
};
struct ChooseDirectory {
  SetupRequest request;
  friend bool operator==(const ChooseDirectory&, const ChooseDirectory&) = default;
};
struct Saved {
  SetupSaved saved;
  friend bool operator==(const Saved&, const Saved&) = default;
};
struct Closed {
  friend bool operator==(const Closed&, const Closed&) = default;
};
}  // namespace setup_outcome
using SetupOutcome = std::variant<setup_outcome::None, setup_outcome::RunJob, setup_outcome::ChooseDirectory,
                                  setup_outcome::Saved, setup_outcome::Closed>;

}  // namespace velbrin::orchestrator_setup
