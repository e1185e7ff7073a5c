/*
 * Wraps the abstract clipboard for callers that need only a plain answer: the writers log a
 * refusal and return false, and the file reader turns its failures into none after retrying a busy
 * clipboard.
 */
#include "clipboard/clipboard.h"

#include <thread>

#include "base/log.h"

namespace velbrin::clipboard {

bool set_clipboard_text(Clipboard& clipboard, std::string_view text) {
  const auto written = clipboard.set_text(text);
  if (!written) log::info(log::kApp, "clipboard set_text error: {}", written.error());
  return written.has_value();
}

bool set_primary_selection_text(Clipboard& clipboard, std::string_view text) {
  const auto written = clipboard.set_primary_text(text);
  if (!written) log::info(log::kApp, "clipboard set_primary_text error: {}", written.error());
  return written.has_value();
}

std::optional<std::vector<std::filesystem::path>> read_clipboard_files(Clipboard& clipboard) {
  for (int attempt = 0; attempt < kFileListAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::yield();
    auto files = clipboard.file_list();
    if (!files && files.error() == FileListError::Busy) continue;
    // An empty list counts as no files, so a returned list holds at least one path.
    if (!files || files->empty()) return std::nullopt;
    return std::move(*files);
  }
  return std::nullopt;
}

}  // namespace velbrin::clipboard
