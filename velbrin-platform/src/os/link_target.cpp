#include "os/link_target.h"

#include <system_error>

namespace velbrin::os {
namespace {

// The kernel's own bound on links followed in one lookup.
constexpr int kMaxLinks = 40;

}  // namespace

std::filesystem::path write_destination(const std::filesystem::path& target) {
  std::filesystem::path current = target;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) return current;
    const std::filesystem::path link = std::filesystem::read_symlink(current, error);
    if (error) return target;
    current = link.is_absolute() ? link : current.parent_path() / link;
  }
  return target;
}

}  // namespace velbrin::os
