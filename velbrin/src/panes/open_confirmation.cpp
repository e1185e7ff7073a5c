/*
 * Decides whether a file needs a question before it opens, words that question and holds the file
 * until the answer. open_question judges the size and the kind of the file behind any links;
 * ask_before_opening stores the result in panes.pending_open_file; open_pending_file takes it out
 * again and opens it locally or remotely. That one slot is the only state shared between asking
 * and opening.
 */
#include "panes/open_confirmation.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "desktop/open_safety.h"
#include "panes/desktop_hand_over.h"
#include "panes/remote_file_open.h"
#include "pathlink/link_target.h"
#include "runtime/status_notice.h"
#include "textutil/utf32.h"

namespace velbrin::panes {

namespace {

// Pages the desktop hands to a browser, which runs the scripts they hold.
constexpr std::array<std::string_view, 8> kBrowserExtensions = {".html",  ".htm",   ".xhtml", ".xht",
                                                                ".shtml", ".mhtml", ".mht",   ".svg"};

// Compares exactly, so the extension must already be in lower case and keep its dot: ".html"
// matches, "html" and ".HTML" do not.
bool opens_in_a_browser(std::string_view extension) {
  return std::find(kBrowserExtensions.begin(), kBrowserExtensions.end(), extension) !=
         kBrowserExtensions.end();
}

// The desktop tells an extensionless file's kind from its contents, so it may well run it.
bool kind_needs_asking(const std::filesystem::path& path) {
  // A kind not known as a document asks at once. The tests below are for known documents that can
  // still run something when opened.
  if (!pathlink::document_kind_for_path(path.string())) return true;
  const std::string extension = textutil::ascii_lower(path.extension().string());
  if (extension.empty()) return true;
  return opens_in_a_browser(extension);
}

// The kind as a user names it, with its article.
std::string kind_phrase(std::string_view extension) {
  if (extension.empty()) return "a file without an extension";
  // These endings are in the browser list too, so they must be tested before it or they would be
  // called HTML pages.
  if (extension == ".svg") return "an SVG image";
  if (extension == ".mhtml" || extension == ".mht") return "a saved web page";
  if (opens_in_a_browser(extension)) return "an HTML page";
  // The extension keeps its dot, so ".bin" reads "a .bin file".
  return fmt::format("a {} file", extension);
}

// Why a file of this kind is worth a second thought.
std::string kind_reason(std::string_view extension) {
  const std::string kind = kind_phrase(extension);
  if (extension.empty())
    return fmt::format("This is {}: the desktop tells what opens it from its contents, and may run it.",
                       kind);
  if (opens_in_a_browser(extension))
    return fmt::format("This is {}: the browser that opens it runs the scripts it holds.", kind);
  return fmt::format("This is {}, a kind not known as a text document.", kind);
}

// A link whose name promises another kind than the file it leads to.
bool name_misleads(const std::filesystem::path& path, const std::filesystem::path& target) {
  // Case is ignored: "A.TXT" leading to "b.txt" is no mismatch, while "notes.txt" leading to
  // "page.html" is one.
  return textutil::ascii_lower(path.extension().string()) !=
         textutil::ascii_lower(target.extension().string());
}

}  // namespace

std::string open_confirmation_text(std::string_view name, bool large, std::uint64_t size, bool unknown_type) {
  // Whole units of 1,048,576 bytes, rounded down: 5,767,168 bytes, five and a half units, show as
  // 5.
  const std::uint64_t mib = size / 1'048'576;
  const std::string extension = textutil::ascii_lower(std::filesystem::path(name).extension().string());
  if (large && unknown_type)
    return fmt::format("This file is large ({} MB) and is {}.", mib, kind_phrase(extension));
  if (large) return fmt::format("This file is large ({} MB).", mib);
  // Reached whenever the file is not large, without looking at unknown_type, so a caller should
  // first know that there is something to ask.
  return kind_reason(extension);
}

OpenQuestion open_question(const std::filesystem::path& path, std::uint64_t size) {
  // A file of exactly kLargeFileBytes already counts as large.
  const bool large = size >= kLargeFileBytes;
  const std::filesystem::path target = desktop::link_free_path(path);
  // The kind is taken from the target, so a harmless name on a link can't hide a page with
  // scripts. The name is compared as well, because the user chose by it.
  const bool unknown = kind_needs_asking(target) || name_misleads(path, target);
  if (!large && !unknown) return {};
  // Here the target's own kind needs no question, so the differing name is the only reason left
  // and the text sets the two kinds side by side.
  if (!large && !kind_needs_asking(target))
    return {true, fmt::format("This link's name says {}, but it leads to {}.",
                              kind_phrase(textutil::ascii_lower(path.extension().string())),
                              kind_phrase(textutil::ascii_lower(target.extension().string())))};
  // The text names the target and not the link, so the kind shown is that of the file that would
  // open.
  return {true, open_confirmation_text(target.filename().string(), large, size, unknown)};
}

void ask_before_opening(runtime::PanesState& panes, const std::filesystem::path& path,
                        const OpenQuestion& question, runtime::WindowId window) {
  // A relative path is tied to the current directory now, since that directory could differ by the
  // time of the answer. If this fails, the path is kept as given.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // There is one slot, so a new question replaces one still waiting.
  panes.pending_open_file = runtime::PendingOpenFile{.title = file_display_name(path),
                                                     .message = question.reason,
                                                     .path = (error ? path : absolute).string(),
                                                     .window = window};
}

runtime::Task open_pending_file(runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                                desktop::DesktopOpener* desktop) {
  // The slot is emptied before anything opens, so a second confirmation finds nothing and the file
  // is not opened twice.
  std::optional<runtime::PendingOpenFile> pending = std::exchange(panes.pending_open_file, std::nullopt);
  if (!pending) return {};
  // The flag sends a file from an SSH host back to the remote code with the whole pending record;
  // a local file needs only its path.
  if ((pending->flags & runtime::kOpenFileRemote) != 0)
    return open_confirmed_remote_file(notice, *pending, desktop);
  return hand_file_to_desktop(notice, pending->path, desktop);
}

}  // namespace velbrin::panes
