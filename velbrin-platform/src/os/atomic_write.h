#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "base/io_error.h"

namespace velbrin::os {

// Replaces `target` with `bytes` so that a reader sees either the old file or the new one,
// never a mix: the bytes go to a temporary file beside the target, are flushed, and the
// temporary is renamed over the target; the folder is then synced so the rename survives a
// power cut. On failure the target is untouched and the temporary removed.
// An existing target keeps its permission bits; a new one gets 0666 less the umask.
expected<void, IoError> write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// The same, but the file gets exactly the permission bits `mode` whatever the target had (0600
// for a file that holds a secret); the temporary is never more open than that.
expected<void, IoError> write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                              mode_t mode);

// Creates `target` the same way, but only when no file of that name exists: the final rename
// never replaces, so of two racing creators exactly one succeeds and the other gets
// already_exists with the first one's file untouched.
expected<void, IoError> create_file_atomically(const std::filesystem::path& target, std::string_view bytes);
expected<void, IoError> create_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                               mode_t mode);

}  // namespace velbrin::os
