#pragma once

// The location picker's SSH aliases, folder listings of the location picker and the project editor, the
// remote Claude Code transcripts of the launcher and the font families of the settings editor.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "remote_hosts/remote_claude_files.h"
#include "ssh_config/ssh_config_aliases.h"

namespace velbrin::app {

// An alias of the user's SSH configuration with what the configuration gives for it.
using SshAlias = ssh_config::SshConfigAlias;

// The location picker's listing; `unmatched` is the typed last component that named no folder, and
// `links` gives, for the names that are links to folders, where each link points as it is written.
struct PickerFolderListing {
  std::string folder;
  std::optional<std::string> unmatched;
  std::vector<std::string> names;
  std::map<std::string, std::string> links;
  friend bool operator==(const PickerFolderListing&, const PickerFolderListing&) = default;
};

// The project editor's listing of a WSL or SSH folder.
struct ProjectFolderListing {
  std::string path;
  std::vector<std::string> names;
  friend bool operator==(const ProjectFolderListing&, const ProjectFolderListing&) = default;
};

// Per project folder on an SSH host, the transcript file names found in its Claude Code folder.
using RemoteTranscriptListing = remote_hosts::RemoteTranscriptListing;

struct FontFamily {
  std::string name;
  bool monospace = false;
  friend bool operator==(const FontFamily&, const FontFamily&) = default;
};

}  // namespace velbrin::app
