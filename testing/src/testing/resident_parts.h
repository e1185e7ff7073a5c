#pragma once

// Where a running process's resident memory lies, read from /proc/<pid>/smaps: the code of the
// software renderer's compiler, of the GL driver and of Qt, the program's own code, other mapped
// files, the allocator's heaps and other private memory, thread stacks, and memory shared with the
// X server.

#include <sys/types.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <string>
#include <string_view>

namespace velbrin::testing_support {

enum class ResidentPart { compiler, gl_driver, qt, own_code, other_files, heaps, stacks, shared, count };

inline constexpr std::array<std::string_view, static_cast<std::size_t>(ResidentPart::count)>
    kResidentPartNames = {"llvm", "gl driver", "qt", "own code", "other files", "heaps", "stacks", "shared"};

struct ResidentParts {
  std::array<long, static_cast<std::size_t>(ResidentPart::count)> kib{};
  long of(ResidentPart part) const { return kib[static_cast<std::size_t>(part)]; }
  long total() const {
    long sum = 0;
    for (const long part : kib) sum += part;
    return sum;
  }
};

// The part a mapping belongs to, from its path (empty for anonymous memory) and whether it is
// shared; `executable` is the process's own program.
inline ResidentPart resident_part(std::string_view path, bool shared, std::string_view executable) {
  if (path.starts_with("/SYSV") || path.starts_with("/memfd:") || path.starts_with("/dev/shm/"))
    return ResidentPart::shared;
  if (path == "[stack]") return ResidentPart::stacks;
  if (path.empty() || path.starts_with("[")) return shared ? ResidentPart::shared : ResidentPart::heaps;
  if (path.find("/libLLVM") != std::string_view::npos) return ResidentPart::compiler;
  if (path.find("/dri/") != std::string_view::npos || path.find("/libgallium") != std::string_view::npos ||
      path.find("/libGL") != std::string_view::npos || path.find("/libEGL") != std::string_view::npos ||
      path.find("/libglapi") != std::string_view::npos)
    return ResidentPart::gl_driver;
  if (path.find("/libQt6") != std::string_view::npos) return ResidentPart::qt;
  if (path == executable) return ResidentPart::own_code;
  return ResidentPart::other_files;
}

// Sums the `Rss:` of each mapping of an smaps text by part. Thread stacks other than the main
// one are anonymous memory like the heaps: smaps does not tell them apart.
inline ResidentParts resident_parts(std::istream& smaps, std::string_view executable) {
  ResidentParts parts;
  ResidentPart current = ResidentPart::heaps;
  std::string line;
  while (std::getline(smaps, line)) {
    if (line.starts_with("Rss:")) {
      parts.kib[static_cast<std::size_t>(current)] += std::strtol(line.c_str() + 4, nullptr, 10);
      continue;
    }
    // A mapping's header: "start-end perms offset device inode [path]"; field lines start with a
    // capitalised name and a colon, which no header does.
    const std::size_t dash = line.find('-');
    const std::size_t space = line.find(' ');
    if (dash == std::string::npos || space == std::string::npos || dash > space) continue;
    std::string_view rest(line);
    std::size_t fields = 0, at = 0;
    while (fields < 5 && at < rest.size()) {
      at = rest.find(' ', at);
      if (at == std::string_view::npos) break;
      while (at < rest.size() && rest[at] == ' ') ++at;
      ++fields;
    }
    const bool shared = space + 4 < line.size() && line[space + 4] == 's';
    std::string_view path = fields == 5 && at < rest.size() ? rest.substr(at) : std::string_view{};
    if (path.ends_with(" (deleted)")) path.remove_suffix(10);
    current = resident_part(path, shared, executable);
  }
  return parts;
}

inline ResidentParts resident_parts(pid_t pid) {
  const std::filesystem::path process = std::filesystem::path("/proc") / std::to_string(pid);
  std::error_code ignored;
  const std::string executable = std::filesystem::read_symlink(process / "exe", ignored).string();
  std::ifstream smaps(process / "smaps");
  return resident_parts(smaps, executable);
}

}  // namespace velbrin::testing_support
