#pragma once
// The page file the desktop hands to the browser: it sends the browser on to the workbench's
// address with a one-time start code, so the code never stands on a command line (which every
// local user can read), only in a file that the user alone can read.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace velbrin::orchestrator_web {

// One written page, removed from disk when this goes away.
class LaunchPage {
 public:
  explicit LaunchPage(std::filesystem::path path) : path_(std::move(path)) {}
  LaunchPage(LaunchPage&& other) noexcept;
  LaunchPage& operator=(LaunchPage&& other) noexcept;
  LaunchPage(const LaunchPage&) = delete;
  LaunchPage& operator=(const LaunchPage&) = delete;
  ~LaunchPage();

  const std::filesystem::path& path() const { return path_; }

 private:
  void remove();

  std::filesystem::path path_;
};

// Writes a fresh page (0600) that opens `address` into `folder`, which is made (0700) when
// missing and must be the user's own folder that nobody else may enter; without a folder there
// is no page. `address` is one of the host's own addresses: plain ASCII with nothing to escape.
expected<LaunchPage, std::string> write_launch_page(const std::optional<std::filesystem::path>& folder,
                                                    std::string_view address);

}  // namespace velbrin::orchestrator_web
