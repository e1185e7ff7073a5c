#pragma once

// The system clipboard as the pane's copy and paste commands see it. The Qt host implements it
// on the GUI thread; tests use an in-memory one. Reads report "nothing there" as none and keep
// errors for a failing clipboard.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace velbrin::clipboard {

// 8-bit RGBA, rows top to bottom without gaps; well formed when rgba holds width x height x 4.
struct ClipboardImage {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::vector<std::uint8_t> rgba;
};

enum class FileListError : std::uint8_t {
  Busy,    // another program holds the clipboard; worth another try
  Failed,  // no file list can be read
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual expected<void, std::string> set_text(std::string_view text) = 0;
  virtual expected<std::optional<std::string>, std::string> text() = 0;
  virtual expected<std::optional<ClipboardImage>, std::string> image() = 0;
  // The files a file manager put on the clipboard, in clipboard order (empty when none).
  virtual expected<std::vector<std::filesystem::path>, FileListError> file_list() = 0;
  // The primary selection: what was last selected anywhere on the desktop, pasted with the middle
  // button. Where the platform has none, setting does nothing and reading gives none.
  virtual expected<void, std::string> set_primary_text(std::string_view text) = 0;
  virtual expected<std::optional<std::string>, std::string> primary_text() = 0;
};

inline constexpr int kFileListAttempts = 11;

// False (with one line on standard error) when the clipboard refuses the text.
bool set_clipboard_text(Clipboard& clipboard, std::string_view text);
bool set_primary_selection_text(Clipboard& clipboard, std::string_view text);

// Retries a busy clipboard, yielding the processor between attempts; none when it stays busy,
// fails or holds no files.
std::optional<std::vector<std::filesystem::path>> read_clipboard_files(Clipboard& clipboard);

}  // namespace velbrin::clipboard
