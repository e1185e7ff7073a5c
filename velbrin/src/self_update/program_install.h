#pragma once

// Installing a verified program file over the installed one and starting it. The new file is
// written beside the old one, made executable and synced before it is renamed over it, so the
// installed program is always either the old file or the whole new one.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace velbrin::self_update {

// The file this program was started from: the AppImage it runs from, else its own executable.
expected<std::filesystem::path, std::string> installed_program();

expected<void, std::string> replace_program(const std::filesystem::path& target, std::string_view bytes);

// Starts `program` with `arguments` after it in a session of its own; it outlives this process.
expected<void, std::string> start_detached(const std::filesystem::path& program,
                                           const std::vector<std::string>& arguments);

}  // namespace velbrin::self_update
