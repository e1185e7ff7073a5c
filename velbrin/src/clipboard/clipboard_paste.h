#pragma once

// What a paste from the clipboard brings, in the order files, text, image: the first kind the
// clipboard holds wins. The caller turns the answer into attachments or session input.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "clipboard/clipboard.h"

namespace velbrin::clipboard {

struct PasteFiles {
  std::vector<std::filesystem::path> files;
};
struct PasteText {
  std::string text;
};
// An in-memory attachment.
struct PasteImage {
  std::string name;
  std::vector<std::uint8_t> png;
};
// The status notice to show: "paste image failed: " or, when the text could not be read and
// there is no image either, "paste failed: ", and the error.
struct PasteFailed {
  std::string notice;
};
struct PasteNothing {};

using ClipboardPaste = std::variant<PasteFiles, PasteText, PasteImage, PasteFailed, PasteNothing>;

// Every image found takes the counter's value and advances it (wrapping), whether or not it
// encodes. A text read error is logged, and shown, only when no image could be pasted either.
ClipboardPaste read_clipboard_paste(Clipboard& clipboard, std::uint32_t& image_counter,
                                    std::uint64_t unix_ms);

}  // namespace velbrin::clipboard
