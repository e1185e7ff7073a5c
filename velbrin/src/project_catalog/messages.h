/*
 * Defines the plain value messages that drive the sidebar's projects, the SSH host form and the
 * project editor. User actions carry just what the handler can't read from the open dialog, so
 * many are empty. Work done elsewhere reports back with a second message, such as SaveProject
 * followed by ProjectSaved, whose Outcome holds either the new catalogue or the error.
 * ProjectMessages gathers the types into one family, so a new message needs its own unused kNumber
 * and an entry in that list.
 */
#pragma once

// Projects: the sidebar's project list, SSH hosts, the add-project chooser and the project editor.
// Each variant keeps its catalogue number (message_catalogue.h).

#include "agent_state/launch_records.h"
#include "project_catalog/project_folder_listing.h"
#include "projects/catalog.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"

namespace velbrin::project_catalog {

struct ToggleSidebarSearch {
  static constexpr std::uint16_t kNumber = 107;
  // The defaulted comparison covers the data members only, not the static kNumber, so two messages
  // without fields are equal whenever their types match.
  friend bool operator==(const ToggleSidebarSearch&, const ToggleSidebarSearch&) = default;
};
struct SidebarSearchChanged {
  static constexpr std::uint16_t kNumber = 108;
  std::string text;
  friend bool operator==(const SidebarSearchChanged&, const SidebarSearchChanged&) = default;
};
struct ToggleSidebarGroup {
  static constexpr std::uint16_t kNumber = 109;
  // Compared together with id, so the same id under the other flag value is a different group.
  bool ssh = false;
  std::string id;
  friend bool operator==(const ToggleSidebarGroup&, const ToggleSidebarGroup&) = default;
};
struct OpenProjectRow {
  static constexpr std::uint16_t kNumber = 110;
  std::string project_id;
  friend bool operator==(const OpenProjectRow&, const OpenProjectRow&) = default;
};
struct ToggleProjectAgentMenu {
  static constexpr std::uint16_t kNumber = 111;
  std::string project_id;
  friend bool operator==(const ToggleProjectAgentMenu&, const ToggleProjectAgentMenu&) = default;
};
struct LaunchProjectAgent {
  static constexpr std::uint16_t kNumber = 112;
  std::string project_id;
  // Default for a message built without naming an agent; agent_chooser_row passes the agent
  // explicitly for each chip.
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  friend bool operator==(const LaunchProjectAgent&, const LaunchProjectAgent&) = default;
};
struct AddSshHost {
  static constexpr std::uint16_t kNumber = 221;
  friend bool operator==(const AddSshHost&, const AddSshHost&) = default;
};
struct EditSshHost {
  static constexpr std::uint16_t kNumber = 222;
  std::string host_id;
  friend bool operator==(const EditSshHost&, const EditSshHost&) = default;
};
struct CloseSshHostForm {
  static constexpr std::uint16_t kNumber = 223;
  friend bool operator==(const CloseSshHostForm&, const CloseSshHostForm&) = default;
};
struct SetSshHostFormMode {
  static constexpr std::uint16_t kNumber = 224;
  bool manual = false;
  friend bool operator==(const SetSshHostFormMode&, const SetSshHostFormMode&) = default;
};
struct ChooseSshHostAlias {
  static constexpr std::uint16_t kNumber = 225;
  std::string alias;
  friend bool operator==(const ChooseSshHostAlias&, const ChooseSshHostAlias&) = default;
};
// Text comes before field, the order a positional initialiser has to follow.
struct SshHostFieldChanged {
  static constexpr std::uint16_t kNumber = 226;
  std::string text;
  std::uint8_t field = 0;
  friend bool operator==(const SshHostFieldChanged&, const SshHostFieldChanged&) = default;
};
struct TestSshHost {
  static constexpr std::uint16_t kNumber = 227;
  friend bool operator==(const TestSshHost&, const TestSshHost&) = default;
};
struct SshHostTestFinished {
  static constexpr std::uint16_t kNumber = 228;
  std::string host_id;
  std::string message;
  // A raw byte, not an enum, so the sender and the handler must agree on its values.
  std::uint8_t state = 0;
  // Part of the comparison, so two otherwise equal results from different generations are not
  // equal.
  std::uint64_t generation = 0;
  friend bool operator==(const SshHostTestFinished&, const SshHostTestFinished&) = default;
};
struct SaveSshHost {
  static constexpr std::uint16_t kNumber = 229;
  friend bool operator==(const SaveSshHost&, const SaveSshHost&) = default;
};
struct SshHostSaved {
  static constexpr std::uint16_t kNumber = 230;
  // On success this is the whole catalogue, not just the changed host. The defaulted comparison
  // needs == on the catalogue too; without it the operator would be deleted.
  runtime::Outcome<projects::ProjectCatalog> result;
  friend bool operator==(const SshHostSaved&, const SshHostSaved&) = default;
};
struct AskDeleteSshHost {
  static constexpr std::uint16_t kNumber = 231;
  friend bool operator==(const AskDeleteSshHost&, const AskDeleteSshHost&) = default;
};
struct ConfirmDeleteSshHost {
  static constexpr std::uint16_t kNumber = 232;
  friend bool operator==(const ConfirmDeleteSshHost&, const ConfirmDeleteSshHost&) = default;
};
// Has the same payload as SshHostSaved but is a type of its own, so a handler can tell which write
// has finished without a flag.
struct SshHostDeleted {
  static constexpr std::uint16_t kNumber = 233;
  runtime::Outcome<projects::ProjectCatalog> result;
  friend bool operator==(const SshHostDeleted&, const SshHostDeleted&) = default;
};
struct OpenAddProjectChooser {
  static constexpr std::uint16_t kNumber = 234;
  friend bool operator==(const OpenAddProjectChooser&, const OpenAddProjectChooser&) = default;
};
struct CloseAddProjectChooser {
  static constexpr std::uint16_t kNumber = 235;
  friend bool operator==(const CloseAddProjectChooser&, const CloseAddProjectChooser&) = default;
};
struct ChooserDistributionsLoaded {
  static constexpr std::uint16_t kNumber = 236;
  std::vector<std::string> names;
  friend bool operator==(const ChooserDistributionsLoaded&, const ChooserDistributionsLoaded&) = default;
};
struct ChooseNewProjectTarget {
  static constexpr std::uint16_t kNumber = 237;
  agent_state::NewProjectTarget target;
  friend bool operator==(const ChooseNewProjectTarget&, const ChooseNewProjectTarget&) = default;
};
struct AddProjectForTarget {
  static constexpr std::uint16_t kNumber = 238;
  bool ssh = false;
  std::string name;
  friend bool operator==(const AddProjectForTarget&, const AddProjectForTarget&) = default;
};
struct EditProject {
  static constexpr std::uint16_t kNumber = 239;
  std::string project_id;
  friend bool operator==(const EditProject&, const EditProject&) = default;
};
struct CloseProjectEditor {
  static constexpr std::uint16_t kNumber = 240;
  friend bool operator==(const CloseProjectEditor&, const CloseProjectEditor&) = default;
};
// One message serves both text fields of the editor. With directory true the text replaces the
// folder, otherwise the name; see change_project_editor_text.
struct ProjectEditorTextChanged {
  static constexpr std::uint16_t kNumber = 241;
  std::string text;
  bool directory = false;
  friend bool operator==(const ProjectEditorTextChanged&, const ProjectEditorTextChanged&) = default;
};
// Carries no folder, because browse_project_folder starts from the directory and target held in
// the open editor.
struct BrowseProjectFolder {
  static constexpr std::uint16_t kNumber = 242;
  friend bool operator==(const BrowseProjectFolder&, const BrowseProjectFolder&) = default;
};
struct ProjectFolderPicked {
  static constexpr std::uint16_t kNumber = 243;
  // Empty when the folder dialog gave no path. take_picked_project_folder then leaves the editor's
  // directory as it was.
  std::optional<std::string> folder;
  friend bool operator==(const ProjectFolderPicked&, const ProjectFolderPicked&) = default;
};
// Holds one folder name, not a path. It is joined to the editor's current directory, so what it
// means depends on where the editor stands when it is handled.
struct OpenProjectSubfolder {
  static constexpr std::uint16_t kNumber = 244;
  std::string folder_name;
  friend bool operator==(const OpenProjectSubfolder&, const OpenProjectSubfolder&) = default;
};
// The parent is worked out from the editor's directory at handling time, so two of these in a row
// go up two levels.
struct ProjectFolderUp {
  static constexpr std::uint16_t kNumber = 245;
  friend bool operator==(const ProjectFolderUp&, const ProjectFolderUp&) = default;
};
struct ProjectFolderListed {
  static constexpr std::uint16_t kNumber = 246;
  runtime::Outcome<ProjectFolderListing> result;
  // The number browse_project_folder drew for this listing. It is handed to the form when the
  // browse begins and comes back with the result, so an answer can be tied to its request.
  std::uint64_t request_id = 0;
  friend bool operator==(const ProjectFolderListed&, const ProjectFolderListed&) = default;
};
// The form is read from the editor when this is handled, so text changed before then is included
// in the save.
struct SaveProject {
  static constexpr std::uint16_t kNumber = 247;
  friend bool operator==(const SaveProject&, const SaveProject&) = default;
};
struct ProjectSaved {
  static constexpr std::uint16_t kNumber = 248;
  runtime::Outcome<projects::ProjectCatalog> result;
  friend bool operator==(const ProjectSaved&, const ProjectSaved&) = default;
};
// Only raises the editor's confirm_remove flag. Nothing is written until ConfirmRemoveProject.
struct AskRemoveProject {
  static constexpr std::uint16_t kNumber = 249;
  friend bool operator==(const AskRemoveProject&, const AskRemoveProject&) = default;
};
struct ConfirmRemoveProject {
  static constexpr std::uint16_t kNumber = 250;
  friend bool operator==(const ConfirmRemoveProject&, const ConfirmRemoveProject&) = default;
};
// Kept apart from ProjectSaved because a failed removal also has to clear the confirmation;
// finish_project_write takes a removal flag for this.
struct ProjectRemoved {
  static constexpr std::uint16_t kNumber = 251;
  runtime::Outcome<projects::ProjectCatalog> result;
  friend bool operator==(const ProjectRemoved&, const ProjectRemoved&) = default;
};
// The Host aliases of the user's SSH configuration, read off the window's thread for the SSH
// host editor, whose alias list fills when they come.
struct SshHostAliasesRead {
  // Numbers in this family are not one unbroken run: they go from 251 to 337 here. Don't derive a
  // number from a type's place in the list.
  static constexpr std::uint16_t kNumber = 337;
  std::vector<std::string> names;
  friend bool operator==(const SshHostAliasesRead&, const SshHostAliasesRead&) = default;
};
// A marked host tested again on its own, with the host as it was tested.
struct SshHostRechecked {
  static constexpr std::uint16_t kNumber = 338;
  // A full copy of the host, not an id, so the result still says what was tested if the
  // catalogue's entry has changed since.
  projects::CatalogHost host;
  std::string message;
  std::uint8_t state = 0;
  friend bool operator==(const SshHostRechecked&, const SshHostRechecked&) = default;
};

// The family's variants, in catalogue order.
using ProjectMessages = runtime::MessageTypeList<
    ToggleSidebarSearch, SidebarSearchChanged, ToggleSidebarGroup, OpenProjectRow, ToggleProjectAgentMenu,
    LaunchProjectAgent, AddSshHost, EditSshHost, CloseSshHostForm, SetSshHostFormMode, ChooseSshHostAlias,
    SshHostFieldChanged, TestSshHost, SshHostTestFinished, SaveSshHost, SshHostSaved, AskDeleteSshHost,
    ConfirmDeleteSshHost, SshHostDeleted, OpenAddProjectChooser, CloseAddProjectChooser,
    ChooserDistributionsLoaded, ChooseNewProjectTarget, AddProjectForTarget, EditProject, CloseProjectEditor,
    ProjectEditorTextChanged, BrowseProjectFolder, ProjectFolderPicked, OpenProjectSubfolder, ProjectFolderUp,
    ProjectFolderListed, SaveProject, ProjectSaved, AskRemoveProject, ConfirmRemoveProject, ProjectRemoved,
    SshHostAliasesRead, SshHostRechecked>;

}  // namespace velbrin::project_catalog
