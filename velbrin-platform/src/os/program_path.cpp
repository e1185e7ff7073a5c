#include "os/program_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace velbrin::os {
namespace {

bool is_executable_file(const std::filesystem::path& candidate, int folder_fd = AT_FDCWD) {
  struct stat info {};
  if (::fstatat(folder_fd, candidate.c_str(), &info, 0) != 0) return false;
  return S_ISREG(info.st_mode) && ::faccessat(folder_fd, candidate.c_str(), X_OK, 0) == 0;
}

IoResult<std::filesystem::path> checked_program_path(std::filesystem::path candidate,
                                                     std::string_view program, int folder_fd = AT_FDCWD) {
  struct stat info {};
  if (::fstatat(folder_fd, candidate.c_str(), &info, 0) != 0) {
    return fail(IoError{IoErrorKind::not_found, fmt::format("program not found: {}", program)});
  }
  if (!is_executable_file(candidate, folder_fd)) {
    return fail(
        IoError{IoErrorKind::permission_denied, fmt::format("program is not executable: {}", program)});
  }
  return candidate;
}

bool is_relative_path(std::string_view program) {
  return program.find('/') != std::string_view::npos && !program.starts_with('/');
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
    return checked_program_path(std::filesystem::absolute(candidate, ignored), program);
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

IoResult<std::filesystem::path> resolve_program_in_folder(std::string_view program,
                                                          std::string_view search_path, int folder_fd) {
  if (!is_relative_path(program) || program.find('\0') != std::string_view::npos)
    return resolve_program(program, search_path, std::nullopt);
  // Left relative: the child resolves it after entering the folder, where it was checked.
  return checked_program_path(std::filesystem::path(program), program, folder_fd);
}

}  // namespace velbrin::os
