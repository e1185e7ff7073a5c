#pragma once

// The one rule for what a local path may become once it is handed to the desktop, asked by every
// way a file opens (a clicked path, "Open anyway", a downloaded Live Share file), each with its
// own notice. Programs are never started: a desktop runs an executable file, and through its
// file associations also launchers, installers and scripts of other systems, so those are refused
// whatever their permissions.

#include <filesystem>

namespace velbrin::desktop {

enum class LocalOpenKind {
  missing,
  folder,
  document,    // a regular file of a known document kind (pathlink::document_kind_for_path)
  other_file,  // a regular file of another kind that is no program: opened only when asked
  program,     // any execute permission, or the extension of a program, launcher or script
  special,     // a pipe, device or socket: nothing to hand over
};

// The file `path` names, every link followed; the path itself when it cannot be resolved. A link
// is judged by what it leads to, whatever its own name says.
std::filesystem::path link_free_path(const std::filesystem::path& path);

// Links followed; read right before the hand-over. A program by either the clicked name or the
// name of the file it resolves to counts as a program.
LocalOpenKind local_open_kind(const std::filesystem::path& path);

}  // namespace velbrin::desktop
