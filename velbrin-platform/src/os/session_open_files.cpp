#include "os/session_open_files.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "base/file_read.h"

namespace velbrin::os {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxOpenFiles = 4096;
// A process's stat line is a few hundred bytes.
constexpr std::uint64_t kStatLimit = 4096;

std::optional<pid_t> number(std::string_view text) {
  pid_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

// The session of a process, from /proc/<pid>/stat: the sixth field, counted after the program
// name, which may hold spaces and parentheses of its own. None for a process that ended during
// the scan: its file may still open, and then reads as an error.
std::optional<pid_t> session_of(const fs::path& process) {
  const auto read = read_small_file(process / "stat", kStatLimit);
  if (!read || !*read) return std::nullopt;
  const std::string& stat = **read;
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  std::string_view rest = std::string_view(stat).substr(name_end + 1);
  // state, parent, group, session
  for (int field = 0; field < 4; ++field) {
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    if (field == 3) return number(rest.substr(0, rest.find(' ')));
    rest.remove_prefix(std::min(rest.find(' '), rest.size()));
  }
  return std::nullopt;
}

}  // namespace

std::vector<fs::path> session_open_files(pid_t leader) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::directory_iterator process("/proc", error), end; !error && process != end;
       process.increment(error)) {
    if (!number(process->path().filename().string()) || session_of(process->path()) != leader) continue;
    std::error_code listing;
    for (fs::directory_iterator fd(process->path() / "fd", listing); !listing && fd != end;
         fd.increment(listing)) {
      std::error_code unreadable;
      fs::path target = fs::read_symlink(fd->path(), unreadable);
      if (unreadable || !target.is_absolute()) continue;
      files.push_back(std::move(target));
      if (files.size() >= kMaxOpenFiles) return files;
    }
  }
  return files;
}

}  // namespace velbrin::os
