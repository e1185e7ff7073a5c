#include "wsl/wsl_folder.h"

#include <algorithm>

#include "base/utf8.h"
#include "textutil/utf32.h"

namespace velbrin::wsl {
namespace {

using namespace remote_browse;

std::vector<std::string> folder_names(std::string_view listing) {
  std::vector<std::string> names;
  while (!listing.empty()) {
    const auto end = listing.find('\n');
    std::string_view line = listing.substr(0, end);
    listing = end == std::string_view::npos ? std::string_view() : listing.substr(end + 1);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // ls -p marks folders with a trailing "/"; everything else is a file.
    if (!line.empty() && line.back() == '/') names.emplace_back(line.substr(0, line.size() - 1));
  }
  std::sort(names.begin(), names.end());
  return names;
}

RemoteBrowseError failure_from(std::string_view distribution, std::string_view stderr_text) {
  const std::string lower = textutil::ascii_lower(stderr_text);
  const auto contains = [&](std::string_view needle) { return lower.find(needle) != std::string::npos; };
  if (contains("no such file")) return PathNotFound{};
  if (contains("permission denied")) return PermissionDenied{};
  if (contains("there is no distribution") || (contains("distribution") && contains("not"))) {
    return WslDistroUnavailable{std::string(distribution)};
  }
  return Other{std::string(textutil::trim_ascii_white_space(stderr_text))};
}

}  // namespace

expected<std::vector<std::string>, RemoteBrowseError> list_wsl_folder(std::string_view distribution,
                                                                      std::string_view path,
                                                                      os::CommandRunner& runner) {
  // ls runs without the distribution's shell, so no folder name is ever read as shell syntax; the
  // home folder is reached through the start folder instead of a "~" the shell would expand. The
  // "--" keeps a path starting with "-" from being read as an option of ls.
  std::vector<std::string> args = {"-d", std::string(distribution)};
  std::string folder(path);
  if (folder == "~" || folder.starts_with("~/")) {
    args.insert(args.end(), {"--cd", "~"});
    folder = folder.size() > 2 ? folder.substr(2) : ".";
  }
  args.insert(args.end(), {"--exec", "ls", "-1", "-A", "--color=never", "-p", "--", std::move(folder)});
  auto output = runner.run("wsl.exe", args);
  if (!output) {
    if (output.error().kind == IoErrorKind::not_found) return fail(RemoteBrowseError(WslNotInstalled{}));
    return fail(RemoteBrowseError(Other{output.error().message}));
  }
  if (!output->success) return fail(failure_from(distribution, output->stderr_text));
  return folder_names(utf8_lossy(output->stdout_bytes));
}

}  // namespace velbrin::wsl
