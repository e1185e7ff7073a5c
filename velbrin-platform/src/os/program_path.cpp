#include "os/program_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace velbrin::os {
namespace {

bool is_executable_file(const std::filesystem::path& candidate) {
  struct stat info {};
  if (::stat(candidate.c_str(), &info) != 0) return false;
  return S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0;
}

}  // namespace

IoResult<std::filesystem::path> resolve_program(std::string_view program, std::string_view search_path,
                                                const std::optional<std::string>& working_folder) {
  if (program.empty()) {
    return fail(IoError{IoErrorKind::invalid_input, "no program given"});
  }
  if (program.find('\0') != std::string_view::npos) {
    return fail(IoError{IoErrorKind::invalid_input, "program name contains a NUL byte"});
  }
  if (program.find('/') != std::string_view::npos) {
    std::filesystem::path candidate(program);
    if (candidate.is_relative() && working_folder)
      candidate = std::filesystem::path(*working_folder) / candidate;
    // The child changes folder before it starts the program, so hand it an absolute path.
    std::error_code ignored;
    candidate = std::filesystem::absolute(candidate, ignored);
    struct stat info {};
    if (::stat(candidate.c_str(), &info) != 0) {
      return fail(IoError{IoErrorKind::not_found, fmt::format("program not found: {}", program)});
    }
    if (!is_executable_file(candidate)) {
      return fail(
          IoError{IoErrorKind::permission_denied, fmt::format("program is not executable: {}", program)});
    }
    return candidate;
  }
  std::string_view rest = search_path;
  while (true) {
    const auto colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    if (!folder.empty()) {
      std::filesystem::path candidate = std::filesystem::path(folder) / program;
      std::error_code ignored;
      if (is_executable_file(candidate)) return std::filesystem::absolute(candidate, ignored);
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return fail(IoError{IoErrorKind::not_found, fmt::format("program not found on PATH: {}", program)});
}

}  // namespace velbrin::os
