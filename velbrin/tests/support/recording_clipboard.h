#pragma once

// A clipboard that keeps the last text put on it and gives it back, with the image and the file
// list a test puts on it (none at first), and a primary selection of its own. It counts the reads
// of its text, and fails them all once a test gives it an error.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard/clipboard.h"

namespace velbrin::test_support {

class RecordingClipboard : public clipboard::Clipboard {
 public:
  expected<void, std::string> set_text(std::string_view text) override {
    copied = text;
    return {};
  }
  expected<std::optional<std::string>, std::string> text() override {
    ++text_reads;
    if (text_error) return fail(*text_error);
    return copied;
  }
  expected<std::optional<clipboard::ClipboardImage>, std::string> image() override { return picture; }
  expected<std::vector<std::filesystem::path>, clipboard::FileListError> file_list() override {
    return files;
  }
  expected<void, std::string> set_primary_text(std::string_view text) override {
    primary = text;
    return {};
  }
  expected<std::optional<std::string>, std::string> primary_text() override { return primary; }
  std::string copied;
  int text_reads = 0;
  std::optional<std::string> text_error;
  std::optional<std::string> primary;
  std::optional<clipboard::ClipboardImage> picture;
  std::vector<std::filesystem::path> files;
};

}  // namespace velbrin::test_support
