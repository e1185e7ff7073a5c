#include "desktop/open_safety.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "pathlink/link_target.h"
#include "textutil/utf32.h"

namespace velbrin::desktop {
namespace {

constexpr std::string_view kProgramExtensions[] = {
    "appimage", "apk", "app",     "bash", "bat", "bin",  "cmd",  "com",     "command",    "cpl",
    "csh",      "deb", "desktop", "dll",  "elf", "exe",  "fish", "flatpak", "flatpakref", "flatpakrepo",
    "hta",      "jar", "ksh",     "lnk",  "msc", "msi",  "msix", "out",     "pif",        "ps1",
    "reg",      "rpm", "run",     "scr",  "sh",  "snap", "so",   "vbs",     "wsf",        "zsh"};

bool program_extension(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  if (extension.size() < 2) return false;
  const std::string lower = textutil::ascii_lower(std::string_view(extension).substr(1));
  return std::ranges::find(kProgramExtensions, lower) != std::end(kProgramExtensions);
}

}  // namespace

std::filesystem::path link_free_path(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::canonical(path, error);
  return error ? path : resolved;
}

LocalOpenKind local_open_kind(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return LocalOpenKind::missing;
  if (S_ISDIR(info.st_mode)) return LocalOpenKind::folder;
  if (!S_ISREG(info.st_mode)) return LocalOpenKind::special;
  const std::filesystem::path target = link_free_path(path);
  if ((info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 || program_extension(path) ||
      program_extension(target))
    return LocalOpenKind::program;
  return pathlink::document_kind_for_path(target.string()) ? LocalOpenKind::document
                                                           : LocalOpenKind::other_file;
}

}  // namespace velbrin::desktop
