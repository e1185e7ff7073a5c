#pragma once

// The system clipboard through Qt, for the pane's copy and paste. GUI thread only.

#include "clipboard/clipboard.h"

namespace velbrin::app_qt {

class QtClipboard final : public clipboard::Clipboard {
 public:
  expected<void, std::string> set_text(std::string_view text) override;
  expected<std::optional<std::string>, std::string> text() override;
  expected<std::optional<clipboard::ClipboardImage>, std::string> image() override;
  // Only local files: a URL another program put there is not a file of ours to attach.
  expected<std::vector<std::filesystem::path>, clipboard::FileListError> file_list() override;
  expected<void, std::string> set_primary_text(std::string_view text) override;
  expected<std::optional<std::string>, std::string> primary_text() override;
};

}  // namespace velbrin::app_qt
