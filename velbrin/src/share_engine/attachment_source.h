#pragma once

// What a joined pane sends its host: a dropped or pasted file by its path, or bytes pasted under
// a name (a clipboard image), which never touch this machine's disk.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace velbrin::share_engine {

struct PastedAttachment {
  std::string name;
  std::vector<std::uint8_t> data;
  bool operator==(const PastedAttachment&) const = default;
};

using AttachmentSource = std::variant<std::filesystem::path, PastedAttachment>;

}  // namespace velbrin::share_engine
