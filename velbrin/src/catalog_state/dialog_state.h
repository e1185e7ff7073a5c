#pragma once

// The state behind the Projects panel's dialogs: the SSH host editor, the project editor and the
// add-project target chooser, with the folded groups and the hosts' connection tests.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "projects/catalog_store.h"
#include "projects/project_form.h"
#include "projects/project_groups.h"
#include "projects/ssh_host_form.h"
#include "ssh_config/ssh_config_aliases.h"

namespace velbrin::catalog_state {

// What the last connection test of a host said; the sidebar shows it beside the host.
enum class HostConnectionState : std::uint8_t {
  Untested = 0,
  Testing = 1,
  Connected = 2,
  Unreachable = 3,
  AuthRequired = 4
};

struct HostConnection {
  HostConnectionState state = HostConnectionState::Untested;
  std::string message;  // what the test said; empty while it runs
  friend bool operator==(const HostConnection&, const HostConnection&) = default;
};

// A host's mark as it stood before the editor tested values that are not saved under its id.
struct HostMarkBeforeTest {
  std::string host_id;
  std::optional<HostConnection> mark;  // none: the host had no mark
  friend bool operator==(const HostMarkBeforeTest&, const HostMarkBeforeTest&) = default;
};

struct SshHostEditor {
  projects::SshHostForm form;
  // Present while the dialog asks to delete the host with this many configured projects.
  std::optional<std::uint64_t> delete_confirmation;
  projects::LoadedCatalog snapshot;  // projects.toml as read when the editor opened
  // Put back when the editor closes unsaved: a test of values the user then drops says nothing
  // about the saved host.
  std::optional<HostMarkBeforeTest> mark_before_test;
};

// The catalog-wide part of the Projects panel and its dialogs.
struct ProjectDialogs {
  std::unordered_set<projects::ProjectGroupKey, projects::ProjectGroupKeyHash> expanded_groups;
  std::unordered_map<std::string, HostConnection> host_states;
  std::unordered_set<std::string> hosts_rechecking;  // tested again on their own, answer pending
  std::optional<SshHostEditor> ssh_host_editor;
  std::optional<projects::ProjectForm> project_editor;
  // The "Choose a target" list of WSL distributions; absent while the chooser is closed.
  std::optional<std::vector<std::string>> add_project_chooser;
  bool add_project_chooser_loading = false;
  // Shared so the App stays movable; one counter serves every SSH host editor.
  std::shared_ptr<projects::FormGenerations> host_test_generations =
      std::make_shared<projects::FormGenerations>();
  std::uint64_t folder_browse_requests = 0;  // the last project folder listing id taken
  // The SSH configuration the project editor's folder listings use: read once per opening.
  std::shared_ptr<ssh_config::SshConfigReadOnce> browse_ssh_config =
      std::make_shared<ssh_config::SshConfigReadOnce>();
};

}  // namespace velbrin::catalog_state
