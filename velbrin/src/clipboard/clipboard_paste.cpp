/*
 * Asks the clipboard for files, then text, then an image, and returns at the first that has
 * content. A failed text read is kept aside instead of returned, so that an image can still be
 * pasted.
 */
#include "clipboard/clipboard_paste.h"

#include <optional>

#include "base/log.h"
#include "clipboard/paste_image.h"

namespace velbrin::clipboard {

ClipboardPaste read_clipboard_paste(Clipboard& clipboard, std::uint32_t& image_counter,
                                    std::uint64_t unix_ms) {
  if (auto files = read_clipboard_files(clipboard)) return PasteFiles{std::move(*files)};

  std::optional<std::string> text_error;
  auto text = clipboard.text();
  if (!text) {
    text_error = std::move(text.error());
  } else if (*text && !(*text)->empty()) {
    return PasteText{std::move(**text)};
  }

  auto image = clipboard.image();
  if (image && *image) {
    const std::uint32_t counter = image_counter++;
    auto png = encode_clipboard_image_png((*image)->width, (*image)->height, (*image)->rgba);
    if (!png) return PasteFailed{"paste image failed: " + png.error()};
    return PasteImage{paste_image_name(unix_ms, counter), std::move(*png)};
  }
  // An image read that failed also gets here, and its error is not reported: the answer depends on
  // the text error alone.
  if (!text_error) return PasteNothing{};
  log::info(log::kApp, "clipboard get_text error: {}", *text_error);
  return PasteFailed{"paste failed: " + *text_error};
}

}  // namespace velbrin::clipboard
