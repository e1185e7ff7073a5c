/*
 * Sorts a clicked link by kind and passes it to the desktop or leaves a notice saying why not. Web
 * addresses go straight to the opener, while file addresses and local paths share one route that
 * checks existence and file type before building an absolute file address.
 */
#include "handlers/link_open.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "desktop/file_url.h"

namespace velbrin::handlers {
namespace {

void notice(app::App& app, std::string text) {
  app.status_notice = app::StatusNotice{std::move(text), std::chrono::steady_clock::now()};
}

bool has_scheme(std::string_view url, std::string_view scheme) {
  if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
  // Only the link's characters are lowered, so the wanted scheme must be given in lower case;
  // "HTTP:" then matches "http". The cast is needed because std::tolower is undefined for negative
  // char values.
  return std::equal(scheme.begin(), scheme.end(), url.begin(), [](char wanted, char seen) {
    return wanted == std::tolower(static_cast<unsigned char>(seen));
  });
}

void hand_over(app::App& app, const std::string& url, desktop::DesktopOpener* desktop) {
  if (!desktop || !desktop->open_url(url)) notice(app, "open failed: " + url);
}

void open_local(app::App& app, const std::filesystem::path& path, desktop::DesktopOpener* desktop) {
  std::error_code error;
  // With the error code form, a failed lookup gives false instead of throwing, so it too ends in
  // the "not found" notice.
  if (!std::filesystem::exists(path, error)) {
    notice(app, "not found: " + path.string());
    return;
  }
  if (!pathlink::local_file_open_allowed(path)) {
    notice(app, "This is an unknown or executable/binary file type.");
    return;
  }
  hand_over(app, desktop::file_url(std::filesystem::absolute(path, error)), desktop);
}

}  // namespace

app::Task open_clicked_link(app::App& app, const pathlink::LinkTarget& link,
                            desktop::DesktopOpener* desktop) {
  if (const auto* url = std::get_if<pathlink::Url>(&link)) {
    if (has_scheme(url->url, "http") || has_scheme(url->url, "https")) {
      hand_over(app, url->url, desktop);
    } else if (has_scheme(url->url, "file")) {
      std::string_view rest = std::string_view(url->url).substr(5);
      while (rest.starts_with('/')) rest.remove_prefix(1);
      open_local(app, std::filesystem::path("/" + std::string(rest)), desktop);
    } else {
      notice(app, "can't open for this target");
    }
  } else if (const auto* local = std::get_if<pathlink::LocalPath>(&link)) {
    open_local(app, local->path, desktop);
  } else {
    notice(app, "can't open for this target");
  }
  return {};
}

}  // namespace velbrin::handlers
