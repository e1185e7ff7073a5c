#include "panes/open_confirmation.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "app_runtime/status_notice.h"
#include "desktop/open_safety.h"
#include "panes/desktop_hand_over.h"
#include "panes/remote_file_open.h"
#include "pathlink/link_target.h"
#include "textutil/utf32.h"

namespace velbrin::handlers {

std::string open_confirmation_text(bool large, std::uint64_t size, bool unknown_type) {
  const std::uint64_t mib = size / 1'048'576;
  if (large && unknown_type)
    return fmt::format("This file is large ({} MB) and is an unknown/binary type.", mib);
  if (large) return fmt::format("This file is large ({} MB).", mib);
  return "This is an unknown or executable/binary file type.";
}

namespace {

// Pages the desktop hands to a browser, which runs the scripts they hold.
constexpr std::array<std::string_view, 8> kBrowserExtensions = {".html",  ".htm",   ".xhtml", ".xht",
                                                                ".shtml", ".mhtml", ".mht",   ".svg"};

// The desktop tells an extensionless file's kind from its contents, so it may well run it.
bool kind_needs_asking(const std::filesystem::path& path) {
  if (!pathlink::document_kind_for_path(path.string())) return true;
  const std::string extension = textutil::ascii_lower(path.extension().string());
  if (extension.empty()) return true;
  return std::find(kBrowserExtensions.begin(), kBrowserExtensions.end(), extension) !=
         kBrowserExtensions.end();
}

// A link whose name promises another kind than the file it leads to.
bool name_misleads(const std::filesystem::path& path, const std::filesystem::path& target) {
  return textutil::ascii_lower(path.extension().string()) !=
         textutil::ascii_lower(target.extension().string());
}

}  // namespace

OpenQuestion open_question(const std::filesystem::path& path, std::uint64_t size) {
  const bool large = size >= kLargeFileBytes;
  const std::filesystem::path target = desktop::link_free_path(path);
  const bool unknown = kind_needs_asking(target) || name_misleads(path, target);
  if (!large && !unknown) return {};
  return {true, open_confirmation_text(large, size, unknown)};
}

void ask_before_opening(app::PanesState& panes, const std::filesystem::path& path,
                        const OpenQuestion& question, app::WindowId window) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  panes.pending_open_file = app::PendingOpenFile{.title = file_display_name(path),
                                                 .message = question.reason,
                                                 .path = (error ? path : absolute).string(),
                                                 .window = window};
}

app::Task open_pending_file(app::PanesState& panes, app::StatusNoticeState& notice,
                            desktop::DesktopOpener* desktop) {
  std::optional<app::PendingOpenFile> pending = std::exchange(panes.pending_open_file, std::nullopt);
  if (!pending) return {};
  if ((pending->flags & app::kOpenFileRemote) != 0)
    return open_confirmed_remote_file(notice, *pending, desktop);
  return hand_file_to_desktop(notice, pending->path, desktop);
}

}  // namespace velbrin::handlers
